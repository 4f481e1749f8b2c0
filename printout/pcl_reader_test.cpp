// The laser printer's pages from small streams: positions, ejects, skipped sequences, the right
// edge, overstrikes.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "printout/page_model.h"
#include "tests/testing/page_marks_testing.h"
#include "tests/testing/printer_sequences.h"

namespace ktx {
namespace {

using namespace std::string_literals;

const std::string kSetUp = golden_sequences().laser_setup;

// In the resulting text each mark is its character, left edge and baseline in points, and a slash
// closes each page, so a leading slash stands for a blank page.
std::string laser(const std::string& stream, Paper paper = Paper::kLetter) {
  return marks_as(PrinterKind::kLaser, stream, paper);
}

TEST(LaserPages, PositionsAndEjects) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  // In the blanks case only the space moves the cursor, so code 127, which does print, lands one
  // column in at 22.32. In the edge case 132 blanks end at dot 2376. A and B start at 2376 and
  // 2394, inside the 2400 dots, and the cursor then rests at 2412, where C and D neither print nor
  // move it. One backspace therefore returns to 2394, on top of B. The combined sequence sets no
  // pitch, so its B is a default 7.2 pt to the right.
  const Case cases[] = {
      {"columns of 4.32 pt from 18 pt, lines of 9 pt from 42.75 pt", kSetUp + "AB\r\n C",
       "A 18 42.75 B 22.32 42.75 C 22.32 51.75 /"},
      {"a line feed keeps the column", kSetUp + "A\nB", "A 18 42.75 B 22.32 51.75 /"},
      {"a backspace overstrikes, and stops at column 0", kSetUp + "A\b_\b\b\bB",
       "A 18 42.75 _ 18 42.75 B 18 42.75 /"},
      {"blanks and control codes leave no mark", kSetUp + " \x01\x0f\x7f", "\x7f 22.32 42.75 /"},
      {"a form feed ejects even a blank page", kSetUp + "\f\fA\f", "//A 18 42.75 /"},
      {"a page eject or a reset ejects only a marked page",
       kSetUp + "\x1b&l0H" +
           "A\r\x1b&l0H\x1b&l0HB\x1b"
           "E\x1b"
           "E",
       "A 18 42.75 /B 18 42.75 /"},
      {"the reset brings back 10 characters per inch and 6 lines per inch",
       kSetUp + "A\x1b"
                "EB\nC",
       "A 18 42.75 /B 18 45 C 25.2 57 /"},
      {"line 80 is the last of a Letter page", kSetUp + "A" + lines(79) + "B",
       "A 18 42.75 B 18 753.75 /"},
      {"a line feed past line 80 goes on at line 1 of a new page", kSetUp + "A" + lines(80) + "B",
       "A 18 42.75 /B 18 42.75 /"},
      {"the perforation skip ejects a blank page too", kSetUp + lines(160) + "B", "//B 18 42.75 /"},
      {"the 134th column's cell crosses the 8 in logical page's edge: it prints, cut there; "
       "past the edge nothing prints and a backspace comes back to it",
       kSetUp + std::string(132, ' ') + "ABCD\b_\r\nE",
       "A 588.24 42.75 B 592.56 42.75 _ 592.56 42.75 E 18 51.75 /"},
      {"a combined sequence: 8 lines per inch, portrait", "\x1b&l8d0OA\nB",
       "A 18 42.75 B 25.2 51.75 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(laser(c.stream), c.pages) << c.what;
}

// Column 0 is 71 dots of 0.24 pt, or 17.04 pt, and the page is 2338 dots wide. After 128 blanks, A
// starts at dot 2304 and B at 2322. B's cell would end at 2340 but still prints, while C would
// start past the edge and is dropped.
TEST(LaserPages, A4) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  const Case cases[] = {
      {"column 0 at 71/300 in", kSetUp + "AB", "A 17.04 42.75 B 21.36 42.75 /"},
      {"85 lines on the page", kSetUp + "A" + lines(84) + "B", "A 17.04 42.75 B 17.04 798.75 /"},
      {"the 86th line is on the next page", kSetUp + "A" + lines(85) + "B",
       "A 17.04 42.75 /B 17.04 42.75 /"},
      {"the 130th column crosses the 7.79 in logical page's edge",
       kSetUp + std::string(128, ' ') + "ABC", "A 570 42.75 B 574.32 42.75 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(laser(c.stream, Paper::kA4), c.pages) << c.what;
}

TEST(LaserPages, SequencesReadAndIgnored) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  // Without the set-up the defaults hold: 7.2 pt columns, 12 pt lines and a first baseline at 45.
  // In the raster case the three data bytes are ESC, E and E, so no reset happens and only A
  // prints. In the combined case the lower-case w makes the reader return to value fields after
  // two bytes of data, so 1Y is still part of the sequence. The 8 cut short by a line feed is
  // never applied, hence the 12 pt step to 57.
  const Case cases[] = {
      {"symbol set", "\x1b(10UA", "A 18 45 /"},
      {"the universal exit", "\x1b%-12345XA", "A 18 45 /"},
      {"raster data skipped by its length",
       "\x1b*b3W\x1b"
       "EEA",
       "A 18 45 /"},
      {"data in the middle of a combined sequence",
       "\x1b*b2w\x1b"
       "E1YA",
       "A 18 45 /"},
      {"a two-byte sequence",
       "\x1b"
       "9A",
       "A 18 45 /"},
      {"ESC before a control code: the code is itself", "A\x1b\rB", "A 18 45 B 18 45 /"},
      {"a byte that is no parameter character ends a sequence", "\x1b&l8\nA", "A 18 57 /"},
      {"a sequence cut off at the end", "A\x1b*b", "A 18 45 /"},
      {"a data length past the end of the input", "A\x1b*b9W12B", "A 18 45 /"},
      {"a lone ESC at the end", "A\x1b", "A 18 45 /"},
      {"line spacings the printer lacks are ignored", "\x1b&l7D\x1b&l-8DA\nB",
       "A 18 45 B 25.2 57 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(laser(c.stream), c.pages) << c.what;
}

TEST(LaserPages, PitchAndHeightFromTheFontSequence) {
  struct Case {
    std::string stream;
    double pitch_pt;
    double height_pt;
  };
  // The third stream first asks for 12 per inch, then for 0.001, which is clamped to 1 and gives
  // 300 dots or 72 pt; its negative height is ignored. The fourth clamps to 100 per inch, 3 dots
  // or 0.72 pt, and to the greatest height, 999.75.
  const Case cases[] = {
      {kSetUp + "A", 4.32, 8.5},
      {kSetUp + "\x1b"
                "EA",
       7.2, 12},
      {"\x1b(s12H\x1b(s0.001h-3VA", 72, 12},
      {"\x1b(s99999999999999999999999h5000VA", 0.72, 999.75},
  };
  for (const Case& c : cases) {
    const Printout out = read_printout(c.stream, {});
    // These checks must stop the test on failure, because the lines below index the first page and
    // its first mark.
    ASSERT_EQ(out.pages.size(), 1u) << c.stream;
    ASSERT_EQ(out.pages[0].chars.size(), 1u) << c.stream;
    EXPECT_NEAR(out.pages[0].chars[0].pitch_pt, c.pitch_pt, 1e-9) << c.stream;
    EXPECT_EQ(out.pages[0].chars[0].height_pt, c.height_pt) << c.stream;
  }
}

// A report of no maps has no set-up: its footer at the default 10 characters per inch runs past
// the A4 logical page, whose edge cuts the 78th column.
TEST(LaserPages, TheRightEdgeCutsACharacterAndDropsWhatLiesPast) {
  struct Case {
    const char* what;
    std::string stream;
    Paper paper;
    std::string text;
  };
  // Texts at their 1-based columns, blanks between.
  const auto at_columns = [](std::initializer_list<std::pair<std::size_t, std::string>> items) {
    std::string line;
    // Columns must ascend without overlap: the blank count is unsigned and would wrap if an item
    // began before the end of the line so far. VGA at column 15 follows 9 characters, so it gets
    // 15 - 1 - 9 = 5 blanks.
    for (const auto& [column, text] : items)
      line += std::string(column - 1 - line.size(), ' ') + text;
    return line;
  };
  const std::string footer = at_columns({{1, "   0 Maps"},
                                         {15, "VGA"},
                                         {29, "12-23-2026"},
                                         {43, "10:00:00"},
                                         {57, "Page 1 "},
                                         {71, "Index File: KTXMAPDB.BIN"},
                                         {99, "Sorted by: Map Size"}});
  const std::string summary = at_columns({{1, "   0 Maps"},
                                          {15, "VGA"},
                                          {29, "12-23-2026"},
                                          {43, "10:00:00"},
                                          {57, "  Index File: KTXMAPDB.BIN"},
                                          {85, "Sorted by: Catalog of Maps"}});
  // At 30 dots a character, column 78 starts at dot 2310, inside A4's 2338, and column 79 at 2340,
  // outside it. Letter's 2400 dots hold exactly 80 columns.
  const Case cases[] = {
      {"list footer, A4", footer + "\r\n", Paper::kA4, footer.substr(0, 78)},
      {"list footer, Letter: 80 columns fit", footer + "\r\n", Paper::kLetter,
       footer.substr(0, 80)},
      {"catalogue summary, A4", summary + "\r\n", Paper::kA4, summary.substr(0, 78)},
  };
  for (const Case& c : cases) {
    const Printout out = read_printout(c.stream, {c.paper, std::nullopt});
    ASSERT_EQ(out.pages.size(), 1u) << c.what;
    // The paper must be the one the stream was read with, since leading blanks are counted from
    // that paper's column 0.
    const std::vector<TextLine> lines = page_text(out.pages[0], c.paper);
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].text, c.text) << c.what;
  }
  // Both cuts fall on a printed character. Blanks leave no mark, so a cut after a blank would give
  // a text shorter than 78 characters.
  EXPECT_TRUE(footer.substr(0, 78).ends_with("Index Fi"));
  EXPECT_TRUE(summary.substr(0, 78).ends_with("KTXMAPDB"));
}

TEST(LaserPages, OverstrikesAreThinnedAsTheyCome) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  std::string many;
  // Each pair strikes column 0 and steps back to it, so the cursor is still there for the final B.
  for (int i = 0; i < 200'000; ++i) many += "x\b";
  // Repeats do not use up the four places of a cell: B is still kept after 200,000 strikes of x.
  // Once four different characters are there, later ones such as e and f are dropped and the
  // earlier ones stay.
  const Case cases[] = {
      {"the same character struck again is one mark", kSetUp + "A\bA\rA", "A 18 42.75 /"},
      {"different characters keep their order, repeats dropped", kSetUp + "x\b_\by\b_\bx",
       "x 18 42.75 _ 18 42.75 y 18 42.75 /"},
      {"at most four characters a cell", kSetUp + "a\bb\bc\bd\be\bf",
       "a 18 42.75 b 18 42.75 c 18 42.75 d 18 42.75 /"},
      {"another size on the same cell is another strike", kSetUp + "A\x1b(s8HA",
       "A 18 42.75 A 22.32 42.75 /"},
      {"400 KB of overstrikes on one cell", kSetUp + many + "B", "x 18 42.75 B 18 42.75 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(laser(c.stream), c.pages) << c.what;
}

TEST(LaserPages, APageOfMoreCharactersThanAnyPageHoldsIsRefused) {
  // 100 characters per inch and 48 lines per inch: 800 columns and 480 lines of cells.
  const auto lines_of_x = [](int n) {
    std::string stream = "\x1b(s100H\x1b&l48D";
    for (int line = 0; line < n; ++line) stream += std::string(800, 'x') + "\r\n";
    return stream;
  };
  // Both streams stay below the 480 lines that would start a new page, so all marks count towards
  // one page: 160,000 are refused, 80,000 are accepted.
  EXPECT_THROW(read_printout(lines_of_x(200), {}), std::runtime_error);
  EXPECT_EQ(read_printout(lines_of_x(100), {}).pages.at(0).chars.size(), 80'000u);
}

}  // namespace
}  // namespace ktx
