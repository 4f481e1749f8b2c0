// The 80 x 25 text screen as character-and-attribute cells, shared by the console and the terminal.
#pragma once

#include <array>
#include <cstdint>

namespace ktx {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Row-major: cell (row r, column c), both 1-based, is at index (r - 1) * 80 + (c - 1).
using ScreenCells = std::array<Cell, kScreenRows * kScreenColumns>;

}  // namespace ktx
