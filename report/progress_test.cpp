// The progress display: its percentage, rounded as in extended precision, and the rows it draws.
#include "report/progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ktx {
namespace {

// The percentage is tested against fixed values and by comparing its two implementations; the
// display is tested by reading back the screen cells it drew. Both drawing overloads are covered:
// the one that redraws everything serves as the reference for the one that remembers what it has
// shown.
TEST(ProgressPercent, RoundsTwiceThenCuts) {
  // The quotient for 53 of 100 is rounded to just under 0.53, and the product is still below 53
  // when it is cut. 50 of 100 is exact in binary and loses nothing. For 10 of 10, k is first
  // lowered to 9, hence 90.
  const struct {
    int k, total, percent;
  } cases[] = {
      {53, 100, 52},  {59, 100, 58},  {106, 200, 52},  {371, 700, 52},  // exact values one short
      {50, 100, 50},  {0, 1, 0},      {1, 2, 50},      {1, 3, 33},         {2, 3, 66},
      {199, 200, 99}, {699, 700, 99}, {699, 1000, 69}, {32766, 32767, 99}, {0, 0, 0},
      {-1, 10, 0},    {10, 10, 90},  // outside 0 <= k < total: stays 0-99
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_percent(c.k, c.total), c.percent) << c.k << " of " << c.total;
    EXPECT_EQ(progress_percent_in_integers(c.k, c.total), c.percent) << c.k << " of " << c.total;
  }
}

TEST(ProgressPercent, IntegerFormMatchesTheExtendedFormatEverywhere) {
  // Without a 64-bit significand progress_percent calls the integer form, and the test would
  // compare that function with itself.
  if constexpr (std::numeric_limits<long double>::digits != 64) GTEST_SKIP();
  for (int total = 1; total <= 1000; ++total)
    for (int k = 0; k < total; ++k)
      ASSERT_EQ(progress_percent_in_integers(k, total), progress_percent(k, total))
          << k << " of " << total;
  // Larger totals are sampled up to 32767, the highest count a 16-bit map count can hold.
  for (int total : {4096, 9999, 30000, 32767})
    for (int k = 0; k < total; ++k)
      ASSERT_EQ(progress_percent_in_integers(k, total), progress_percent(k, total))
          << k << " of " << total;
}

std::string row_text(const Console& con, int row) {
  std::string text;
  for (int c = 1; c <= kScreenColumns; ++c) text += static_cast<char>(cell_at(con, row, c).ch);
  return text;
}

// With before_k given, an earlier update is drawn first, to show that the later one covers it.
std::string rows_after(int k, int total, int before_k = -1) {
  Console con;
  set_colours(con, 14, 1);
  clear_screen(con);
  if (before_k >= 0) update_progress(con, before_k, total);
  update_progress(con, k, total);
  EXPECT_EQ(con.row, 23);
  EXPECT_EQ(con.col, 1);
  // Colour 14 on background 1 gives attribute 0x1E, expected in blank cells as well as drawn ones.
  for (int c = 1; c <= kScreenColumns; ++c) EXPECT_EQ(cell_at(con, 23, c).attr, 0x1E);
  return row_text(con, 22) + "|" + row_text(con, 23);
}

TEST(UpdateProgress, DrawsCounterPercentageAndBar) {
  const std::string full(1, static_cast<char>(219)), half(1, static_cast<char>(221));
  auto blocks = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += full;
    return s;
  };
  const std::string blank29(29, ' ');
  const struct {
    const char* what;
    int k, total, before_k;
    // The bar starts at column 14 and the percentage at 65, so 64 cells come before it. A full
    // block stands for 2%: 33% is 13 blanks, 16 blocks, a half block and 34 blanks.
    std::string row22, row23;
  } cases[] = {
      {"single map", 0, 1, -1, " 1  of  1 ", std::string(64, ' ') + "  0%"},
      {"second of two", 1, 2, -1, " 2  of  2 ",
       std::string(13, ' ') + blocks(25) + std::string(26, ' ') + " 50%"},
      {"second of three", 1, 3, -1, " 2  of  3 ",
       std::string(13, ' ') + blocks(16) + half + std::string(34, ' ') + " 33%"},
      {"third of three covers the half block", 2, 3, 1, " 3  of  3 ",
       std::string(13, ' ') + blocks(33) + std::string(18, ' ') + " 66%"},
      {"last of two hundred", 199, 200, -1, " 200  of  200 ",
       std::string(13, ' ') + blocks(49) + half + std::string(1, ' ') + " 99%"},
  };
  for (const auto& c : cases) {
    std::string row22 = blank29 + c.row22, row23 = c.row23;
    row22.resize(kScreenColumns, ' ');
    row23.resize(kScreenColumns, ' ');
    EXPECT_EQ(rows_after(c.k, c.total, c.before_k), row22 + "|" + row23) << c.what;
  }
}

// A report's updates skip an unchanged percentage and bar; the screen comes out the same as
// when every update draws everything, at every step.
TEST(ProgressDisplay, SkippingUnchangedPartsLeavesTheSameScreen) {
  Console every, skipping;
  ProgressDisplay shown;
  // These 700 passes go through the percentages 0 to 77, so 78 of them draw the bar and 622 take
  // the skip.
  for (int k = 0; k < 700; ++k) {
    update_progress(every, k, 900);
    update_progress(skipping, shown, k, 900);
    ASSERT_TRUE(every.cells == skipping.cells) << k;
    // The skipping path returns early and places the cursor on its own, so the position is
    // compared too.
    ASSERT_EQ(every.row, skipping.row);
    ASSERT_EQ(every.col, skipping.col);
  }
}

}  // namespace
}  // namespace ktx
