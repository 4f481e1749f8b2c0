// Diffing the screen model against what the terminal shows, and the escape sequences for it.
#include "terminal/screen_render.h"

#include <algorithm>
#include <array>

namespace ktx {

namespace {

// PC colour numbers (blue 1, red 4, ...) to ANSI ones (red 1, blue 4, ...).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

int fg_code(std::uint8_t attr) {
  const int f = attr & 0x0F;
  return (f >= 8 ? 90 : 30) + kAnsiColour[static_cast<std::size_t>(f & 7)];
}
int bg_code(std::uint8_t attr) {
  return 40 + kAnsiColour[static_cast<std::size_t>((attr >> 4) & 7)];
}
bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

void append_number(std::string& out, int n) { out += std::to_string(n); }

std::string cursor_to(int row, int col) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) append_number(s, row);
  if (col != 1) {
    s += ';';
    append_number(s, col);
  }
  s += 'H';
  return s;
}

std::size_t glyph_length(std::uint8_t code, Charset charset) {
  std::string s;
  append_glyph(s, code, charset);
  return s.size();
}

const Cell& cell(const ScreenCells& cells, int row, int col) {
  return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (col - 1))];
}

// Moves the terminal's cursor to (row, col) by the shortest way we know: it is already there, the
// few unchanged cells between can be written again in the colours in force, a move right, or an
// absolute position.
void move_to(std::string& out, TerminalView& view, const ScreenCells& next, int row, int col) {
  if (view.row == row && view.col == col) return;
  if (view.row == row && view.col > 0 && view.col < col) {
    const int gap = col - view.col;
    std::string forward = "\x1b[";
    if (gap > 1) append_number(forward, gap);
    forward += 'C';
    std::size_t rewrite = 0;
    bool same_colours = true;
    for (int c = view.col; c < col && same_colours; ++c) {
      same_colours = cell(next, row, c).attr == view.attr;
      rewrite += glyph_length(cell(next, row, c).ch, view.charset);
    }
    if (same_colours && rewrite <= forward.size()) {
      for (int c = view.col; c < col; ++c) append_glyph(out, cell(next, row, c).ch, view.charset);
    } else {
      out += forward;
    }
  } else {
    out += cursor_to(row, col);
  }
  view.row = row;
  view.col = col;
}

void draw_notice(std::string& out, TerminalView& view, TermSize size) {
  out += cursor_to(size.rows, 1);
  const std::uint8_t attr =
      view.colour ? kTooSmallNoticeAttr : colourless_attr(kTooSmallNoticeAttr);
  out += sgr_change(view.attr, attr, view.colour);
  view.attr = attr;
  const std::size_t fits = std::min(kTooSmallNotice.size(), static_cast<std::size_t>(size.cols));
  out += kTooSmallNotice.substr(0, fits);
  view.row = 0;  // wherever the notice left it
  view.col = 0;
}

}  // namespace

std::uint8_t colourless_attr(std::uint8_t attr) {
  const bool reversed = ((attr >> 4) & 7) == 7;
  return static_cast<std::uint8_t>((attr & 0x80) | (reversed ? 0x70 : 0x07));
}

std::string sgr_change(int from, std::uint8_t to, bool colour) {
  if (from == to) return {};
  if (!colour) {
    const bool reverse = (to & 0x70) == 0x70;
    if (from < 0)
      return std::string("\x1b[0") + (reverse ? ";7" : "") + (blinks(to) ? ";5" : "") + "m";
    const auto was = static_cast<std::uint8_t>(from);
    std::string codes;
    if (((was & 0x70) == 0x70) != reverse) codes += reverse ? "7" : "27";
    if (blinks(was) != blinks(to))
      codes += std::string(codes.empty() ? "" : ";") + (blinks(to) ? "5" : "25");
    return codes.empty() ? std::string() : "\x1b[" + codes + "m";
  }
  std::string s = "\x1b[";
  if (from < 0) {
    s += "0;";
    append_number(s, fg_code(to));
    s += ';';
    append_number(s, bg_code(to));
    if (blinks(to)) s += ";5";
  } else {
    const auto was = static_cast<std::uint8_t>(from);
    const char* sep = "";
    if (fg_code(was) != fg_code(to)) {
      append_number(s, fg_code(to));
      sep = ";";
    }
    if (bg_code(was) != bg_code(to)) {
      s += sep;
      append_number(s, bg_code(to));
      sep = ";";
    }
    if (blinks(was) != blinks(to)) {
      s += sep;
      s += blinks(to) ? "5" : "25";
    }
  }
  s += 'm';
  return s;
}

std::string render_frame(TerminalView& view, const ScreenCells& shown, TermSize size) {
  // Without colours the cells are compared by what the terminal can still show of them.
  ScreenCells colourless;
  if (!view.colour) {
    colourless = shown;
    for (Cell& c : colourless) c.attr = colourless_attr(c.attr);
  }
  const ScreenCells& next = view.colour ? shown : colourless;
  std::string out;
  const bool fits = size.rows >= kScreenRows && size.cols >= kScreenColumns;
  const bool full = !view.drawn || view.size != size;
  if (full) {
    // Clear in the terminal's own colours so that cells beyond our 80 x 25 are plain.
    out += "\x1b[0m\x1b[2J";
    view.attr = -1;
    view.row = 0;
    view.col = 0;
    view.size = size;
    view.drawn = true;
    if (!fits) draw_notice(out, view, size);
  }
  const int rows = fits ? kScreenRows : std::min(kScreenRows, size.rows - 1);
  const int cols = std::min(kScreenColumns, size.cols);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Cell& now = cell(next, r, c);
      if (!full && cell(view.cells, r, c) == now) continue;
      move_to(out, view, next, r, c);
      out += sgr_change(view.attr, now.attr, view.colour);
      view.attr = now.attr;
      append_glyph(out, now.ch, view.charset);
      // Without autowrap the cursor stays put at the terminal's last column.
      view.col = c < size.cols ? c + 1 : 0;
    }
  }
  view.cells = next;
  return out;
}

}  // namespace ktx
