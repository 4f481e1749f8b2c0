// Drawing the screen model: the whole first frame, the bytes of small changes, colours, a terminal
// too small and one that grows back.
#include "terminal/screen_render.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

constexpr std::uint8_t kYellowOnBlue = 0x1E;

ScreenCells filled(std::uint8_t attr) {
  ScreenCells cells;
  cells.fill(Cell{32, attr});
  return cells;
}

void put(ScreenCells& cells, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char ch : text)
    cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (col++ - 1))] =
        Cell{static_cast<std::uint8_t>(ch), attr};
}

// A terminal that has shown `cells` with the cursor and colours left where drawing ended.
TerminalView shown(const ScreenCells& cells) {
  TerminalView view;
  render_frame(view, cells, TermSize{});
  return view;
}

TEST(ScreenRender, FirstFrameClearsAndDrawsEveryCell) {
  ScreenCells cells = filled(kYellowOnBlue);
  put(cells, 1, 1, "Hi", kYellowOnBlue);
  put(cells, 25, 79, "\xdb\xdd", 0x9E);
  TerminalView view;
  const std::string out = render_frame(view, cells, TermSize{});

  std::string want = "\x1b[0m\x1b[2J\x1b[H\x1b[0;93;44mHi" + std::string(78, ' ');
  for (int r = 2; r <= 24; ++r) want += "\x1b[" + std::to_string(r) + "H" + std::string(80, ' ');
  want += "\x1b[25H" + std::string(78, ' ') + "\x1b[5m\xe2\x96\x88\xe2\x96\x8c";
  EXPECT_EQ(out, want);
  EXPECT_LT(out.size(), 2300u);
  EXPECT_EQ(render_frame(view, cells, TermSize{}), "") << "nothing changed, nothing sent";
}

TEST(ScreenRender, ChangesSendOnlyWhatDiffers) {
  const ScreenCells base = filled(kYellowOnBlue);
  struct Case {
    const char* name;
    int row, col;
    std::string text;
    std::uint8_t attr;
    std::string want;
  };
  // After the first frame the cursor stands after the last cell drawn (row 25) in colours 1E.
  const Case cases[] = {
      {"one cell", 5, 10, "X", kYellowOnBlue, "\x1b[5;10HX"},
      {"a run of cells", 3, 1, "Map", kYellowOnBlue, "\x1b[3HMap"},
      {"row 1 column 1", 1, 1, "A", kYellowOnBlue, "\x1b[HA"},
      {"blinking dots", 14, 40, "..", 0x9E, "\x1b[14;40H\x1b[5m.."},
      {"grey on black", 2, 2, "x", 0x07, "\x1b[2;2H\x1b[37;40mx"},
      {"white on red", 2, 2, "x", 0x4F, "\x1b[2;2H\x1b[97;41mx"},
      {"same glyph and colours is no change", 7, 7, " ", kYellowOnBlue, ""},
  };
  for (const Case& c : cases) {
    TerminalView view = shown(base);
    ScreenCells next = base;
    put(next, c.row, c.col, c.text, c.attr);
    EXPECT_EQ(render_frame(view, next, TermSize{}), c.want) << c.name;
  }
}

TEST(ScreenRender, CursorMovesOnlyWhenNeeded) {
  const ScreenCells base = filled(kYellowOnBlue);
  TerminalView view = shown(base);
  ScreenCells next = base;
  put(next, 4, 1, "ab", kYellowOnBlue);
  put(next, 4, 5, "c", kYellowOnBlue);   // two unchanged blanks between: written again
  put(next, 4, 20, "d", kYellowOnBlue);  // far: moved right
  put(next, 4, 22, "e", 0x1F);           // one blank between: written again
  put(next, 4, 24, "g", 0x1F);           // a blank in other colours between: moved right
  put(next, 6, 3, "f", 0x1F);            // another row: positioned
  EXPECT_EQ(render_frame(view, next, TermSize{}),
            "\x1b[4Hab  c\x1b[14Cd \x1b[97me\x1b[Cg\x1b[6;3Hf");
}

TEST(ScreenRender, BlinkAndColourChangesAreMinimal) {
  EXPECT_EQ(sgr_change(0x1E, 0x9E), "\x1b[5m");
  EXPECT_EQ(sgr_change(0x9E, 0x1E), "\x1b[25m");
  EXPECT_EQ(sgr_change(0x1E, 0x1E), "");
  EXPECT_EQ(sgr_change(0x9E, 0x07), "\x1b[37;40;25m");
  EXPECT_EQ(sgr_change(-1, 0x07), "\x1b[0;37;40m");
  EXPECT_EQ(sgr_change(-1, 0xF8), "\x1b[0;90;47;5m");
}

TEST(ScreenRender, WithoutColourOnlyReverseAndBlinkAreSent) {
  const struct {
    int from;
    std::uint8_t to;
    std::string_view want;
  } cases[] = {
      {-1, 0x1E, "\x1b[0m"},  // yellow on blue: the terminal's own colours
      {-1, 0x9E, "\x1b[0;5m"}, {-1, 0x70, "\x1b[0;7m"},  // black on light grey is the screen's
                                                         // highlight
      {0x07, 0x70, "\x1b[7m"}, {0x70, 0x87, "\x1b[27;5m"}, {0x87, 0x07, "\x1b[25m"},
      {0x07, 0x07, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sgr_change(c.from, c.to, false), c.want) << c.from;
  EXPECT_EQ(colourless_attr(0x1E), 0x07);
  EXPECT_EQ(colourless_attr(0x9E), 0x87);
  EXPECT_EQ(colourless_attr(0x7F), 0x70);
}

TEST(ScreenRender, WithoutColourTheLayoutIsDrawnWithNoColourChange) {
  ScreenCells cells = filled(kYellowOnBlue);
  put(cells, 1, 1, "Hi", kYellowOnBlue);
  put(cells, 2, 1, "...", 0x9E);
  TerminalView view;
  view.colour = false;
  const std::string out = render_frame(view, cells, TermSize{});
  std::string want = "\x1b[0m\x1b[2J\x1b[H\x1b[0mHi" + std::string(78, ' ') + "\x1b[2H\x1b[5m..." +
                     "\x1b[25m" + std::string(77, ' ');
  for (int r = 3; r <= 25; ++r) want += "\x1b[" + std::to_string(r) + "H" + std::string(80, ' ');
  EXPECT_EQ(out, want);
  // A change of colour alone is nothing to send.
  ScreenCells next = cells;
  put(next, 1, 1, "Hi", 0x1F);
  EXPECT_EQ(render_frame(view, next, TermSize{}), "");
}

TEST(ScreenRender, SmallTerminalShowsWhatFitsAndANotice) {
  ScreenCells cells = filled(kYellowOnBlue);
  put(cells, 1, 1, "abcdefghij", kYellowOnBlue);
  put(cells, 3, 1, "hidden row", kYellowOnBlue);
  TerminalView view;
  const std::string out = render_frame(view, cells, TermSize{3, 8});
  EXPECT_EQ(out,
            "\x1b[0m\x1b[2J\x1b[3H\x1b[0;30;47mktxlst n"
            "\x1b[H\x1b[93;44mabcdefgh\x1b[2H        ");

  ScreenCells later = cells;
  put(later, 20, 1, "out of sight", kYellowOnBlue);
  EXPECT_EQ(render_frame(view, later, TermSize{3, 8}), "");

  const std::string grown = render_frame(view, later, TermSize{});
  EXPECT_EQ(grown.substr(0, 8), "\x1b[0m\x1b[2J");
  EXPECT_NE(grown.find("out of sight"), std::string::npos);
  EXPECT_EQ(grown.find("ktxlst needs"), std::string::npos);
}

TEST(ScreenRender, WiderTerminalKeepsTheCursorAfterColumn80) {
  ScreenCells cells = filled(kYellowOnBlue);
  TerminalView view;
  render_frame(view, cells, TermSize{30, 100});
  put(cells, 25, 80, "z", kYellowOnBlue);
  put(cells, 1, 1, "y", kYellowOnBlue);
  EXPECT_EQ(render_frame(view, cells, TermSize{30, 100}), "\x1b[Hy\x1b[25;80Hz");
}

}  // namespace
}  // namespace ktx
