// The text screen model: colours, cursor, writing with column 81, line ends and scrolling of the
// text window (rows 1-24) above the bottom line (row 25).
#include "console/screen.h"

#include <algorithm>

#include "basic/run_error.h"

namespace ktx {

namespace {

// Keeps cells, cursor and colours in the caller's Console and tells its host, if there is one,
// when the picture has changed. write_text acts on the control codes and hands other bytes to
// put_char; a filled row leaves the cursor at column 81 until the next character or line end moves
// it down. line_end does the scrolling, which moves rows 1-24 and leaves row 25 alone. Colours are
// read when a cell is written, so changing them does not touch what is already shown.
constexpr int kTextWindowRows = 24;

void changed(Console& con) {
  if (con.host) con.host->screen_changed(con.cells);
}

std::uint8_t current_attribute(const Console& con) { return colour_attribute(con.fg, con.bg); }

void blank_row(Console& con, int row, std::uint8_t attr) {
  for (int c = 1; c <= kScreenColumns; ++c) cell_at(con, row, c) = Cell{32, attr};
}

void scroll_text_window(Console& con) {
  auto first = con.cells.begin();
  // Rows 2-24 move onto rows 1-23. The ranges overlap, which std::copy permits here because the
  // destination starts before the source.
  std::copy(first + kScreenColumns, first + kTextWindowRows * kScreenColumns, first);
  blank_row(con, kTextWindowRows, current_attribute(con));
}

void put_char(Console& con, std::uint8_t ch) {
  // The pending move down is made only now, so filling the last cell of row 24 does not scroll
  // until another character arrives.
  if (con.col > kScreenColumns) line_end(con);
  cell_at(con, con.row, con.col) = Cell{ch, current_attribute(con)};
  ++con.col;
}

// A run of codes from 32 up, each put as put_char puts it, a row's part at a time.
void put_chars(Console& con, std::string_view run) {
  const std::uint8_t attr = current_attribute(con);
  while (!run.empty()) {
    if (con.col > kScreenColumns) line_end(con);
    const std::size_t n =
        std::min(run.size(), static_cast<std::size_t>(kScreenColumns + 1 - con.col));
    Cell* cell = &cell_at(con, con.row, con.col);
    for (std::size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<std::uint8_t>(run[i]), attr};
    con.col += static_cast<int>(n);
    run.remove_prefix(n);
  }
}

// Cursor moves of codes 28-31: within the text window and never scrolling.
void move_right(Console& con) {
  if (con.col < kScreenColumns) {
    ++con.col;
  } else if (con.row < kTextWindowRows) {
    ++con.row;
    con.col = 1;
  }
}

void move_left(Console& con) {
  if (con.col > 1) {
    con.col = std::min(con.col - 1, kScreenColumns);
  } else if (con.row > 1) {
    --con.row;
    con.col = kScreenColumns;
  }
}

}  // namespace

Cell& cell_at(Console& con, int row, int col) {
  return con.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (col - 1))];
}

const Cell& cell_at(const Console& con, int row, int col) {
  return con.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (col - 1))];
}

void set_colours(Console& con, int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) throw RunError(kIllegalFunctionCall, Op::kSetColours);
  con.fg = fg;
  con.bg = bg;
}

void position_cursor(Console& con, int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns)
    throw RunError(kIllegalFunctionCall, Op::kPositionCursor);
  con.row = row;
  con.col = col;
}

void clear_screen(Console& con) {
  const std::uint8_t attr = current_attribute(con);
  for (int r = 1; r <= kScreenRows; ++r) blank_row(con, r, attr);
  con.row = 1;
  con.col = 1;
  changed(con);
}

void write_text(Console& con, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    if (ch >= 32) {
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<std::uint8_t>(text[end]) >= 32) ++end;
      put_chars(con, text.substr(i, end - i));
      i = end - 1;
      continue;
    }
    switch (ch) {
      case 7:
        beep(con);
        break;
      case 9:  // blanks up to the next of the columns 9, 17, 25, ..., at least one
        do put_char(con, 32);
        while (con.col <= kScreenColumns && (con.col - 1) % 8 != 0);
        break;
      case 10:
      case 13:
        line_end(con);
        break;
      case 11:
        con.row = 1;
        con.col = 1;
        break;
      case 12:
        clear_screen(con);
        break;
      case 28:
        move_right(con);
        break;
      case 29:
        move_left(con);
        break;
      case 30:
        if (con.row > 1) con.row = std::min(con.row - 1, kTextWindowRows);
        break;
      case 31:
        if (con.row < kTextWindowRows) ++con.row;
        break;
      default:
        put_char(con, ch);
    }
  }
  changed(con);
}

void line_end(Console& con) {
  if (con.row < kTextWindowRows) {
    ++con.row;
  } else {
    // Row 25 comes here too: a line end there scrolls the window and puts the cursor on row 24.
    scroll_text_window(con);
    con.row = kTextWindowRows;
  }
  con.col = 1;
  changed(con);
}

int cursor_row(const Console& con) {
  if (con.col <= kScreenColumns) return con.row;
  // Reports where the next character will land: row 5 at column 81 counts as 6, while row 24 stays
  // 24 because the window will scroll.
  return con.row < kTextWindowRows ? con.row + 1 : kTextWindowRows;
}

int cursor_column(const Console& con) { return con.col; }

void beep(Console& con) {
  if (con.host) con.host->ring_bell();
}

void show_screen_now(Console& con) {
  if (con.host) con.host->show_now(con.cells);
}

}  // namespace ktx
