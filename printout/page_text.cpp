// A page's marks read back as lines of text, and the report title found in them.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/cp437.h"
#include "printout/job_readers.h"

namespace ktx::printout {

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

namespace {

std::string_view trimmed(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

// A catalogue opens with its title line; a list's page footer, and the catalogue's summary line,
// name the sort after "Sorted by:". A list too short for a footer shows only its column header.
std::string report_title(const Page* pages, std::size_t count, Paper paper) {
  bool list_header = false;
  for (std::size_t p = 0; p < count; ++p) {
    const std::vector<TextLine> lines = page_text(pages[p], paper);
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const std::string_view text = lines[l].text;
      if (p == 0 && l == 0 && trimmed(text).starts_with("Catalog of "))
        return std::string(trimmed(text));
      if (p == 0 && l == 0 && text.find("Cnt MapNo") != std::string_view::npos) list_header = true;
      const std::size_t sorted = text.find("Sorted by:");
      if (sorted == std::string_view::npos) continue;
      const std::string_view sort = trimmed(text.substr(sorted + 10));
      if (sort == "Catalog of Maps") return std::string(sort);
      if (!sort.empty()) return "Map list by " + std::string(sort);
    }
  }
  return list_header ? "Map list" : "";
}

}  // namespace ktx::printout
