// Print statements on the screen: the cursor's column, the wrap at 80 and the fit check there.
#include "console/screen_print.h"

#include <gtest/gtest.h>

#include <string>

namespace ktx {
namespace {

TEST(ScreenStatement, CountsFromTheCursorAndWrapsAtEighty) {
  Console con;
  position_cursor(con, 22, 30);
  ScreenTarget screen(con);
  PrintStatement st = begin_print(&screen);
  print_number(st, 1.0f, Sep::kSemicolon);
  print_text(st, " of ", Sep::kSemicolon);
  print_integer(st, 523, Sep::kEnd);
  std::string row22;
  for (int c = 30; c < 30 + 12; ++c) row22 += static_cast<char>(cell_at(con, 22, c).ch);
  EXPECT_EQ(row22, " 1  of  523 ");
  EXPECT_EQ(con.row, 23);
  EXPECT_EQ(con.col, 1);

  position_cursor(con, 5, 75);  // column 74: six left
  PrintStatement fit = begin_print(&screen);
  print_text(fit, "1234567", Sep::kComma);  // does not fit: starts row 6
  EXPECT_EQ(cell_at(con, 6, 1).ch, '1');
  EXPECT_EQ(cell_at(con, 5, 75).ch, ' ');
  EXPECT_EQ(con.col, 15);       // a zone of blanks after it
  position_cursor(con, 5, 71);  // column 70: 14 blanks would leave no room for the next zone
  print_text(fit, "", Sep::kComma);
  EXPECT_EQ(con.row, 6);
  EXPECT_EQ(con.col, 1);
}

}  // namespace
}  // namespace ktx
