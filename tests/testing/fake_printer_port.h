// A printer port in memory: the bytes it was given, and a fault on the call a test names.
#pragma once

#include <cerrno>
#include <optional>
#include <string>

#include "platform/os_error.h"
#include "printer/printer_port.h"
#include "terminal/console_host.h"

namespace ktx {

class FakePrinterPort final : public PrinterPort {
 public:
  enum class Call { kOpen, kWrite, kClose };
  std::string bytes;  // everything written while open
  int opens = 0, closes = 0, abandons = 0;
  // The failure to throw on the first such call, as a printer fault would.
  std::optional<Call> fail_on;
  OsAction fail_action = OsAction::kWriteDevice;
  int fail_error = EPIPE;
  // Writes past this many bytes meet an Esc in their wait: OutputStopped (-1: never).
  long stop_after = -1;

  void open() override {
    fail_if(Call::kOpen);
    ++opens;
    open_ = true;
  }
  bool is_open() const override { return open_; }
  void write(std::string_view b) override {
    if (!open_) throw OsError(OsAction::kWriteDevice, EBADF);
    fail_if(Call::kWrite);
    if (stop_after >= 0 && bytes.size() + b.size() > static_cast<std::size_t>(stop_after))
      throw OutputStopped{};
    bytes.append(b);
  }
  void abandon() override {
    if (open_) ++abandons;
    open_ = false;
  }
  void close() override {
    if (!open_) return;
    open_ = false;
    ++closes;
    fail_if(Call::kClose);
  }

 private:
  void fail_if(Call call) {
    if (fail_on != call) return;
    fail_on.reset();
    open_ = false;
    throw OsError(fail_action, fail_error);
  }
  bool open_ = false;
};

}  // namespace ktx
