// The printer "LPT1:": where KTX_LPT1 says (a device or file, appended to; or "|command" fed on
// its standard input), else /dev/lp0.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

class PrinterDevice {
 public:
  PrinterDevice() = default;
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Opens the printer; throws RunError 68 ("Device unavailable") when it cannot be opened.
  void open();
  bool is_open() const { return fd_ >= 0; }
  // Writes all bytes unchanged; throws RunError (25, 27, 57, ...) on a printer fault.
  void write(std::string_view bytes);
  // Releases the printer; for a command, waits for it and raises 25 when it failed.
  void close();

 private:
  void write_out(const char* data, std::size_t n);
  void release();

  int fd_ = -1;
  int child_ = -1;         // process id of a printer command, or -1
  bool parallel_port_ = false;  // a real lp device, whose "no space" means out of paper
  std::string buffer_;
};

}  // namespace ktx
