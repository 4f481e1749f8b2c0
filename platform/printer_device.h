// The printer "LPT1:": where KTX_LPT1 says (a device or file, appended to; or "|command" fed on
// its standard input), else /dev/lp0. Every wait on it is one of the Waiter's, which a signal
// ends, bounded by KTX_LPT1_TIMEOUT.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/printer_port.h"
#include "platform/wait.h"

namespace ktx {

// The printer timeout in milliseconds from KTX_LPT1_TIMEOUT (empty when it is unset): whole
// seconds, default 30; 0, or more than 10^9 s, waits for ever (-1). Anything that is not a whole
// number of seconds (a sign, a fraction, a unit, a blank) is ignored: the default applies.
std::int64_t printer_timeout_ms(std::string_view text);

class PrinterDevice final : public PrinterPort {
 public:
  explicit PrinterDevice(Waiter& waiter);
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Opens the printer, waiting for a FIFO's reader or a file's lock; throws RunError 68 ("Device
  // unavailable") when it cannot be opened, 24 ("Device timeout") when the wait runs out.
  void open() override;
  bool is_open() const override;
  // Writes all bytes unchanged; throws RunError (24, 25, 27, 57, ...) on a printer fault.
  void write(std::string_view bytes) override;
  // Releases the printer; for a command, waits for it and raises 25 when it failed.
  void close() override;
  void abandon() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ktx
