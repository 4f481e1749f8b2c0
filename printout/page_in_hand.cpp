// The page in the printer: its marks as they come, thinned where a cell is struck again, and
// handed on when ejected.
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "printout/job_readers.h"

namespace ktx {

namespace {

// A page of ordinary text never gets here; a stream of overstrikes is thinned at this size.
constexpr std::size_t kThinAt = 32'768;

bool same_cell(const PrintedChar& a, const PrintedChar& b) {
  return a.baseline_pt == b.baseline_pt && a.left_pt == b.left_pt;
}

bool same_strike(const PrintedChar& a, const PrintedChar& b) {
  return same_cell(a, b) && a.code == b.code && a.pitch_pt == b.pitch_pt &&
         a.height_pt == b.height_pt;
}

// Lines from the top, each from the left: the order of ordinary text, which has no cell twice.
bool reading_order(const PrintedChar& a, const PrintedChar& b) {
  return a.baseline_pt != b.baseline_pt ? a.baseline_pt < b.baseline_pt : a.left_pt < b.left_pt;
}

void thin(PageInHand& hand) {
  thin_strikes(hand.page.chars);
  if (hand.page.chars.size() > kMaxPageMarks) {
    throw std::runtime_error("a page of more than " + std::to_string(kMaxPageMarks) +
                             " characters");
  }
  hand.compact_at = std::max(kThinAt, 2 * hand.page.chars.size());
}

}  // namespace

void thin_strikes(std::vector<PrintedChar>& chars) {
  // Strictly in reading order, no cell can have been struck twice.
  if (std::adjacent_find(chars.begin(), chars.end(),
                         [](const PrintedChar& a, const PrintedChar& b) {
                           return !reading_order(a, b);
                         }) == chars.end()) {
    return;
  }
  std::vector<std::uint32_t> order(chars.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return reading_order(chars[a], chars[b]);
  });
  std::vector<bool> keep(chars.size(), false);
  for (std::size_t from = 0; from < order.size();) {
    std::size_t to = from + 1;
    while (to < order.size() && same_cell(chars[order[from]], chars[order[to]])) ++to;
    // The strikes of one cell in the order they came.
    std::uint32_t kept[kMaxStrikesPerCell];
    std::size_t n = 0;
    for (std::size_t k = from; k < to && n < kMaxStrikesPerCell; ++k) {
      const PrintedChar& c = chars[order[k]];
      if (std::none_of(kept, kept + n, [&](std::uint32_t i) { return same_strike(chars[i], c); }))
        kept[n++] = order[k];
    }
    for (std::size_t k = 0; k < n; ++k) keep[kept[k]] = true;
    from = to;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (keep[i]) chars[out++] = chars[i];
  }
  chars.resize(out);
}

void start_page(PageInHand& hand, PrinterKind kind, const StreamReader::PageOut& out) {
  hand.out = &out;
  hand.page = Page{kind, {}};
  hand.compact_at = kThinAt;
}

void add_mark(PageInHand& hand, const PrintedChar& c) {
  hand.page.chars.push_back(c);
  if (hand.page.chars.size() >= hand.compact_at) thin(hand);
}

void eject_page(PageInHand& hand) {
  thin(hand);
  Page page{hand.page.kind, {}};
  std::swap(page, hand.page);
  hand.compact_at = kThinAt;
  (*hand.out)(std::move(page));
}

}  // namespace ktx
