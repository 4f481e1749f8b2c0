// A page's marks read back as lines of text.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "codepage/cp437.h"
#include "printout/job_readers.h"

namespace ktx {

std::vector<TextLine> page_text(const Page& page, Paper paper) {
  const std::vector<PrintedChar>& chars = page.chars;
  std::vector<std::size_t> order(chars.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Positions of one line come from one formula, so their baselines agree to far below 0.01 pt.
  const auto row = [&](std::size_t i) { return std::lround(chars[i].baseline_pt * 100); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return row(a) != row(b) ? row(a) < row(b) : chars[a].left_pt < chars[b].left_pt;
  });
  std::vector<TextLine> lines;
  const double column0 = column0_left_pt(page.kind, paper);
  double next_left = column0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const PrintedChar& c = chars[order[k]];
    if (k == 0 || row(order[k]) != row(order[k - 1])) {
      lines.push_back(TextLine{c.baseline_pt, {}});
      next_left = column0;
    }
    const double gap = (c.left_pt - next_left) / c.pitch_pt;
    if (gap < -0.5) continue;  // overstruck
    lines.back().text.append(static_cast<std::size_t>(std::max(0L, std::lround(gap))), ' ');
    append_cp437_utf8(lines.back().text, c.code);
    next_left = c.left_pt + c.pitch_pt;
  }
  return lines;
}

}  // namespace ktx
