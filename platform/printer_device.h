// The printer "LPT1:": where KTX_LPT1 says (a device or file, appended to; or "|command" fed on
// its standard input), else /dev/lp0. Every wait on it can be ended by a signal and is bounded by
// KTX_LPT1_TIMEOUT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printer_command.h"
#include "platform/run_error.h"

namespace ktx {

class PrinterDevice {
 public:
  PrinterDevice() = default;
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Opens the printer, waiting for a FIFO's reader or a file's lock; throws RunError 68 ("Device
  // unavailable") when it cannot be opened, 24 ("Device timeout") when the wait runs out.
  void open();
  bool is_open() const { return fd_ >= 0; }
  // Writes all bytes unchanged; throws RunError (24, 25, 27, 57, ...) on a printer fault.
  void write(std::string_view bytes);
  // Releases the printer; for a command, waits for it and raises 25 when it failed.
  void close();

 private:
  void open_device(const std::string& where, bool configured);
  void write_out(const char* data, std::size_t n);
  [[noreturn]] void fail(int code, Op op, int host_error);
  void release();

  int fd_ = -1;
  std::string where_;  // KTX_LPT1 as given, or /dev/lp0; named by its run errors
  bool parallel_port_ = false;  // a real lp device, whose "no space" means out of paper
  std::int64_t timeout_ms_ = -1;
  PrinterCommand command_;
  std::string buffer_;
};

}  // namespace ktx
