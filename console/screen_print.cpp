// The screen as a print target: its column is the cursor's, its line end the screen's new line.
#include "console/screen_print.h"

namespace ktx {

int ScreenTarget::column() const { return cursor_column(con_) - 1; }

void ScreenTarget::write(std::string_view bytes) { write_text(con_, bytes); }

void ScreenTarget::line_end() { ktx::line_end(con_); }

void print_at(Console& con, int row, int col, std::string_view text, Sep sep) {
  position_cursor(con, row, col);
  ScreenTarget screen(con);
  PrintStatement st = begin_print(&screen);
  print_text(st, text, sep);
  if (sep != Sep::kEnd) end_statement(st);
}

}  // namespace ktx
