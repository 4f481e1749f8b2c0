// Print statements on the screen: the screen as a print target, and a text printed at a place.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "format/print.h"

namespace ktx {

// The screen: its column is the cursor's, its width 80, its line end the screen's new line.
class ScreenTarget : public PrintTarget {
 public:
  explicit ScreenTarget(Console& con) : con_(con) {}
  int column() const override;
  int line_width() const override { return kScreenColumns; }
  void write(std::string_view bytes) override;
  void line_end() override;

 private:
  Console& con_;
};

// A text as one statement on the screen at row, col, ending its line unless `sep` says otherwise.
void print_at(Console& con, int row, int col, std::string_view text, Sep sep = Sep::kEnd);

}  // namespace ktx
