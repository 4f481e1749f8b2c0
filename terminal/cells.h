// The 80 x 25 text screen as character-and-attribute cells, and the colours an attribute holds;
// shared by the console and the terminal.
#pragma once

#include <array>
#include <cstdint>

namespace ktx {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// The screen's colours by their PC numbers: foregrounds 0-15, or 16 higher blinking; backgrounds
// 0-7 (8-15 show as 0-7).
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kLightGrey = 7;
constexpr int kYellow = 14;
constexpr int kBlinkingYellow = kYellow + 16;

// A cell's attribute in those colours: background * 16 + foreground, 128 more when it blinks.
constexpr std::uint8_t colour_attribute(int fg, int bg) {
  int attr = (bg % 8) * 16 + (fg % 16);
  if (fg >= 16) attr += 128;
  return static_cast<std::uint8_t>(attr);
}

struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t attr = colour_attribute(kLightGrey, kBlack);
  bool operator==(const Cell&) const = default;
};

// Row-major: cell (row r, column c), both 1-based, is at index (r - 1) * 80 + (c - 1).
using ScreenCells = std::array<Cell, kScreenRows * kScreenColumns>;

}  // namespace ktx
