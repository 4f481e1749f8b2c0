// The screen model: colours, the cursor with column 81, line ends, scrolling and control codes.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "basic/run_error.h"
#include "tests/testing/fake_host.h"
#include "tests/testing/screen_text.h"

namespace ktx {
namespace {

TEST(Screen, OutOfRangeArgumentsAreIllegalFunctionCalls) {
  Console con;
  for (auto [fg, bg] : {std::pair{32, 0}, {0, 16}, {-1, 0}}) {
    try {
      set_colours(con, fg, bg);
      FAIL() << fg << " on " << bg;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kIllegalFunctionCall);
    }
  }
  position_cursor(con, 25, 80);  // the bottom line is allowed
  for (auto [r, c] : {std::pair{26, 1}, {1, 81}, {0, 1}, {1, 0}})
    EXPECT_THROW(position_cursor(con, r, c), RunError) << r << "," << c;
}

TEST(Screen, ClearFillsAllRowsInCurrentColoursAndHomesCursor) {
  Console con;
  set_colours(con, 14, 1);
  position_cursor(con, 10, 10);
  clear_screen(con);
  for (const Cell& cell : con.cells) EXPECT_EQ(cell.attr, 0x1E);
  EXPECT_EQ(con.row, 1);
  EXPECT_EQ(con.col, 1);
}

TEST(Screen, FullRowLeavesColumn81AndNextCharacterWraps) {
  Console con;
  clear_screen(con);
  position_cursor(con, 5, 1);
  write_text(con, std::string(80, 'x'));
  EXPECT_EQ(cursor_column(con), 81);
  EXPECT_EQ(con.row, 5);
  EXPECT_EQ(cursor_row(con), 6);
  // The cursor waits at column 81 of row 5. The line end takes the place of that pending move and
  // does not add to it, so the cursor reaches row 6 and not 7.
  line_end(con);  // only one row down: no empty row between
  EXPECT_EQ(con.row, 6);
  EXPECT_EQ(con.col, 1);
  position_cursor(con, 7, 80);
  write_text(con, "ab");
  EXPECT_EQ(cell_at(con, 7, 80).ch, 'a');
  EXPECT_EQ(cell_at(con, 8, 1).ch, 'b');
}

TEST(Screen, LineEndScrollsOnlyTheTextWindow) {
  Console con;
  set_colours(con, 14, 1);
  clear_screen(con);
  position_cursor(con, 1, 1);
  write_text(con, "top");
  position_cursor(con, 2, 1);
  write_text(con, "second");
  position_cursor(con, 25, 1);
  write_text(con, "bottom");
  position_cursor(con, 23, 1);
  line_end(con);
  EXPECT_EQ(con.row, 24);
  EXPECT_EQ(screen_row(con.cells, 1), "top");  // no scroll from row 23
  // Changed before the scroll so that the new row 24 can be told from the rows cleared in 0x1E.
  set_colours(con, 7, 0);
  write_text(con, "last");
  line_end(con);
  EXPECT_EQ(con.row, 24);
  EXPECT_EQ(screen_row(con.cells, 1), "second");
  EXPECT_EQ(screen_row(con.cells, 23), "last");
  EXPECT_EQ(screen_row(con.cells, 24), "");
  EXPECT_EQ(cell_at(con, 24, 1).attr, 0x07);  // the new row in the current colours
  EXPECT_EQ(screen_row(con.cells, 25), "bottom");
  EXPECT_EQ(cursor_row(con), 24);
}

TEST(Screen, ControlCodesAct) {
  Console con;
  FakeHost host;
  con.host = &host;
  clear_screen(con);
  position_cursor(con, 3, 1);
  // "a" leaves the cursor at column 2, so the tab writes seven blanks, up to column 8.
  write_text(con, "a\tb\x07");
  EXPECT_EQ(cell_at(con, 3, 9).ch, 'b');  // tab to column 9
  EXPECT_EQ(host.stdout_bytes, "\a");
  // A carriage return acts as a full line end on the screen: "X" lands in row 4 and does not
  // overwrite "a" in row 3.
  write_text(con, "\rX");
  EXPECT_EQ(cell_at(con, 4, 1).ch, 'X');
  write_text(con, "\x0b");
  EXPECT_EQ(con.row, 1);
  EXPECT_EQ(con.col, 1);
  // From row 1, column 1 the cursor goes to row 3, column 2, then back to row 2, column 1.
  write_text(con, "\x1f\x1f\x1c\x1e\x1d");  // down, down, right, up, left
  EXPECT_EQ(con.row, 2);
  EXPECT_EQ(con.col, 1);
  write_text(con, std::string(1, '\xdb') + "\x01");  // glyphs, not controls
  EXPECT_EQ(cell_at(con, 2, 1).ch, 219);
  EXPECT_EQ(cell_at(con, 2, 2).ch, 1);
}

TEST(Screen, BlinkingDotsThenSteadyText) {
  Console con;
  set_colours(con, 14, 1);
  clear_screen(con);
  set_colours(con, 30, 1);
  write_text(con, "....");
  set_colours(con, 14, 1);
  write_text(con, "x");
  // The fourth dot keeps its blinking attribute although the colours were changed before "x" was
  // written.
  EXPECT_EQ(cell_at(con, 1, 4).attr, 0x9E);
  EXPECT_EQ(cell_at(con, 1, 5).attr, 0x1E);
}

}  // namespace
}  // namespace ktx
