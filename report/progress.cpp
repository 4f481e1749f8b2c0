// The progress display and its percentage, which rounds like the 64-bit-significand extended
// format: two roundings to nearest before the final cut, so an exact 53% can come out as 52.
#include "report/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/screen_print.h"

namespace ktx {

namespace {

constexpr int kCounterRow = 22, kCounterColumn = 30;
constexpr int kBarRow = 23, kBarColumn = 14, kPercentColumn = 65;
constexpr char kFullBlock = static_cast<char>(219);
constexpr char kLeftHalfBlock = static_cast<char>(221);
constexpr int kSignificandBits = 64;

// An extended value m x 2^e with m holding exactly 64 significant bits (or zero).
struct Extended {
  std::uint64_t m = 0;
  int e = 0;
};

// Rounds to nearest, halves to even, given the part below the kept bits: whether it reaches half
// and whether anything lies beyond the half.
Extended round_nearest_even(Extended x, bool half, bool beyond_half) {
  if (half && (beyond_half || (x.m & 1))) {
    if (++x.m == 0) {  // carried out of 64 bits
      x.m = std::uint64_t{1} << 63;
      ++x.e;
    }
  }
  return x;
}

// k / t for 0 < k < t, by long division to 64 significant bits and a rounding.
Extended divide(std::uint64_t k, std::uint64_t t) {
  Extended q;
  std::uint64_t r = k;
  int bits = 0;
  while (bits < kSignificandBits) {
    r <<= 1;
    --q.e;
    const bool bit = r >= t;
    if (bit) r -= t;
    if (q.m != 0 || bit) {
      q.m = (q.m << 1) | (bit ? 1 : 0);
      ++bits;
    }
  }
  r <<= 1;
  const bool half = r >= t;
  if (half) r -= t;
  return round_nearest_even(q, half, r != 0);
}

// x times 100, the exact product (up to 71 bits) rounded back to 64.
Extended times_hundred(Extended x) {
  const std::uint64_t high_part = (x.m >> 32) * 100, low_part = (x.m & 0xFFFFFFFFu) * 100;
  const std::uint64_t lo = x.m * 100;  // the product's low 64 bits
  const std::uint64_t hi = (high_part + (low_part >> 32)) >> 32;
  int shift = 0;
  while ((hi >> shift) != 0) ++shift;
  if (shift == 0) return Extended{lo, x.e};
  const std::uint64_t dropped = lo & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  Extended p{(hi << (kSignificandBits - shift)) | (lo >> shift), x.e + shift};
  return round_nearest_even(p, dropped >= half, dropped > half);
}

// The update is only made for 0 <= k < total; outside that the percentage stays within 0-99.
bool out_of_range(int& k, int total) {
  if (total < 1 || k <= 0) return true;
  k = std::min(k, total - 1);
  return false;
}

}  // namespace

int progress_percent_in_integers(int k, int total) {
  if (out_of_range(k, total)) return 0;
  const Extended p =
      times_hundred(divide(static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(total)));
  // p is below 100, so its exponent is negative: the cut drops -e bits.
  return -p.e >= kSignificandBits ? 0 : static_cast<int>(p.m >> -p.e);
}

int progress_percent(int k, int total) {
  if (out_of_range(k, total)) return 0;
  // Where 100 k / total is not whole it lies at least 1 / total from a whole number, far beyond
  // what the two roundings can move it (about 10^-17), so the cut gives its whole part: only the
  // whole values can come out one short, and they alone take the extended steps.
  const auto hundred_k = static_cast<std::int64_t>(k) * 100;
  if (hundred_k % total != 0) return static_cast<int>(hundred_k / total);
  if constexpr (std::numeric_limits<long double>::digits == kSignificandBits) {
    const long double q = static_cast<long double>(k) / static_cast<long double>(total);
    const long double p = q * 100.0L;
    return static_cast<int>(std::floor(p));
  } else {
    return progress_percent_in_integers(k, total);
  }
}

void update_progress(Console& con, int k, int total) {
  ProgressDisplay fresh;
  update_progress(con, fresh, k, total);
}

void update_progress(Console& con, ProgressDisplay& shown, int k, int total) {
  ScreenTarget screen(con);

  position_cursor(con, kCounterRow, kCounterColumn);
  // The three items of "k of total" go out as one text when it fits the row, as they always do
  // from column 30: the fit check then moves none of them, and one write does for three.
  char text[2 * (kMaxNumberText + 1) + 4];
  constexpr std::string_view kOf = " of ";
  char* end = put_number_text(text, static_cast<float>(k + 1));
  *end++ = ' ';  // a number item's trailing blank
  end = std::copy(kOf.begin(), kOf.end(), end);
  end = put_number_text(end, static_cast<float>(total));
  *end++ = ' ';
  const std::string_view items(text, static_cast<std::size_t>(end - text));
  PrintStatement counter = begin_print(&screen);
  if (static_cast<int>(items.size()) <= screen.line_width() - screen.column()) {
    print_text(counter, items, Sep::kEnd);
  } else {
    print_number(counter, static_cast<float>(k + 1), Sep::kSemicolon);
    print_text(counter, kOf, Sep::kSemicolon);
    print_number(counter, static_cast<float>(total), Sep::kEnd);
  }
  const int row = cursor_row(con);

  const int p = progress_percent(k, total);
  if (p == shown.percent) {
    // The percentage and the bar would come out as they stand on the screen.
    position_cursor(con, row, 1);
    return;
  }
  shown.percent = p;
  position_cursor(con, kBarRow, kPercentColumn);
  PrintStatement percent = begin_print(&screen);
  attach_template(percent, "###%");
  print_number(percent, static_cast<float>(p), Sep::kEnd);

  // Each update covers the last: the bar only grows, and a half block becomes a full one.
  std::string bar(static_cast<std::size_t>(p / 2), kFullBlock);
  if (p % 2 == 1) bar += kLeftHalfBlock;
  if (!bar.empty()) {
    position_cursor(con, kBarRow, kBarColumn);
    PrintStatement st = begin_print(&screen);
    print_text(st, bar, Sep::kSemicolon);
    end_statement(st);
  }
  position_cursor(con, row, 1);
}

}  // namespace ktx
