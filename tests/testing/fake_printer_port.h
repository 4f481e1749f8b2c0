// A printer port in memory: the bytes it was given, and a fault on the call a test names.
#pragma once

#include <optional>
#include <string>

#include "platform/printer_port.h"
#include "platform/run_error.h"

namespace ktx {

class FakePrinterPort final : public PrinterPort {
 public:
  enum class Call { kOpen, kWrite, kClose };
  std::string bytes;  // everything written while open
  int opens = 0, closes = 0, abandons = 0;
  // The run error to throw on the first such call, as a printer fault would.
  std::optional<Call> fail_on;
  // Writes past this many bytes meet an Esc in their wait: OutputStopped (-1: never).
  long stop_after = -1;
  int fail_code = kDeviceFault;

  void open() override {
    fail_if(Call::kOpen, Op::kOpenPrinter);
    ++opens;
    open_ = true;
  }
  bool is_open() const override { return open_; }
  void write(std::string_view b) override {
    if (!open_) throw RunError(kBadFileNameOrNumber, Op::kWritePrinter);
    fail_if(Call::kWrite, Op::kWritePrinter);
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
    fail_if(Call::kClose, Op::kClosePrinter);
  }

 private:
  void fail_if(Call call, Op op) {
    if (fail_on != call) return;
    fail_on.reset();
    open_ = false;
    throw RunError(fail_code, op);
  }
  bool open_ = false;
};

}  // namespace ktx
