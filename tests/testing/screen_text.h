// Screen rows as text, for comparing screen states with the expected rows.
#pragma once

#include <string>

#include "terminal/cells.h"

namespace ktx {

// The characters of a row (1-25), trailing blanks dropped unless `whole`.
inline std::string screen_row(const ScreenCells& cells, int row, bool whole = false) {
  std::string s;
  for (int c = 0; c < kScreenColumns; ++c)
    s += static_cast<char>(cells[static_cast<std::size_t>((row - 1) * kScreenColumns + c)].ch);
  if (!whole)
    while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace ktx
