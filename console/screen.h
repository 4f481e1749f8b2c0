// The 80 x 25 colour text screen: cells, cursor, current colours, the text window and its
// scrolling, and the console's run-wide state.
#pragma once

#include <string_view>

#include "terminal/cells.h"
#include "terminal/console_host.h"

namespace ktx {

struct Console {
  ScreenCells cells{};          // blank light grey on black until the first clear
  int row = 1;                  // 1-25
  int col = 1;                  // 1-81; 81 means the row is full and the move down is pending
  int fg = kLightGrey;          // 0-31 (16-31 blink)
  int bg = kBlack;              // 0-15
  ConsoleHost* host = nullptr;  // may be null in tests: nothing is drawn then
};

void set_colours(Console& con, int fg, int bg);        // 5 when out of range
void position_cursor(Console& con, int row, int col);  // 5 when out of range
void clear_screen(Console& con);
void write_text(Console& con, std::string_view text);  // acts on the control codes too
void line_end(Console& con);
int cursor_row(const Console& con);
int cursor_column(const Console& con);
void beep(Console& con);
// The screen is seen now, not at the host's next frame (the last state of a report).
void show_screen_now(Console& con);

Cell& cell_at(Console& con, int row, int col);
const Cell& cell_at(const Console& con, int row, int col);

}  // namespace ktx
