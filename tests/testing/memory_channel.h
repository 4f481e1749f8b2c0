// An output channel kept in memory for tests, fuzzing and benchmarks: the column rules of a
// disk file or of the printer device, and no host file behind it.
#pragma once

#include <string>
#include <string_view>

#include "format/print.h"

namespace ktx {

struct MemoryChannel : PrintTarget {
  std::string bytes;
  int col = 0;
  int width = kUnlimitedWidth;
  bool printer = false;
  bool reading = false;

  int column() const override { return col; }
  int line_width() const override { return width; }
  void write(std::string_view b) override {
    bytes.append(b);
    col = advance_column(col, b, printer);
  }
  void line_end() override { write("\r\n"); }
  bool open_for_reading() const override { return reading; }
};

}  // namespace ktx
