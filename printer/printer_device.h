// The printer: a device or file (appended to), or "|command" fed on its standard input. Every
// wait on it is one of the Waiter's, which a signal ends, bounded by the printer's timeout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/wait.h"
#include "printer/printer_port.h"

namespace ktx {

// The printer timeout in milliseconds from its setting's text (empty when it is unset): whole
// seconds, default 30; 0, or more than 10^9 s, waits for ever (-1). Anything that is not a whole
// number of seconds (a sign, a fraction, a unit, a blank) is ignored: the default applies.
std::int64_t printer_timeout_ms(std::string_view text);

// The printer when none is named.
inline constexpr const char* kDefaultPrinter = "/dev/lp0";

// Where the printer is and how long it may keep a report waiting.
struct PrinterSettings {
  std::string target = kDefaultPrinter;  // a device or file, or "|command"; empty: none
  bool named = false;                    // named by the user: a file that is not there is created
  std::int64_t timeout_ms = 30000;       // -1: for ever
  bool utf8_messages = false;            // what a command says is shown on a UTF-8 terminal
};

class PrinterDevice final : public PrinterPort {
 public:
  PrinterDevice(Waiter& waiter, PrinterSettings settings);
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Opens the printer, waiting for a FIFO's reader or a file's lock; throws OsError kOpenDevice or
  // kStartCommand when it cannot be opened (ETIMEDOUT when the wait runs out).
  void open() override;
  bool is_open() const override;
  // Writes all bytes unchanged; throws OsError kWriteDevice or kWritePrinterPort on a fault.
  void write(std::string_view bytes) override;
  // Releases the printer; for a command, waits for it (kFinishCommand, kCommandFailed).
  void close() override;
  void abandon() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ktx
