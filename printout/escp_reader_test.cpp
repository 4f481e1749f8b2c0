// The Epson printer's pages from small streams: pitch, line spacing, forms, wrap, skipped commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printout/page_model.h"
#include "tests/testing/page_marks_testing.h"
#include "tests/testing/printer_sequences.h"

namespace ktx {
namespace {

using namespace std::string_literals;

const std::string kSetUp = golden_sequences().epson_setup;

// Names the printer outright, so a stream as short as "A" need not show by its own bytes that it
// is an Epson job.
std::string epson(const std::string& stream, Paper paper = Paper::kLetter) {
  return marks_as(PrinterKind::kEpson, stream, paper);
}

// The baselines follow from 72 pt to the inch: top of form at 36 pt plus 7 pt gives 43, then 12 pt
// a line at 1/6 in or 9 pt at 1/8 in. So 62 line feeds put B at 43 + 744 = 787, and the next cell
// would start at 792, the form's end.
TEST(EpsonPages, PitchSpacingAndForms) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  // Streams holding a NUL carry the s suffix; without it the string would end at that byte. The
  // shortest form shows in the "\x05" case: five lines make only 60 pt, so 72 is used, the fourth
  // cell opens page two at 7 and B lands on 19.
  const Case cases[] = {
      {"10 per inch from 0.25 in, 1/6 in lines from 0.5 in", "AB\r\nC",
       "A 18 43 B 25.2 43 C 18 55 /"},
      {"the set-up: condensed, 1/8 in lines", kSetUp + "AB\r\nC", "A 18 43 B 22.2 43 C 18 52 /"},
      {"a line feed returns to column 0, a carriage return alone stays on the line", "AB\nC\rD",
       "A 18 43 B 25.2 43 C 18 55 D 18 55 /"},
      {"SI condenses, DC2 ends it, ESC M is elite",
       "\x0f"
       "A\x12"
       "B\x1bMC",
       "A 18 43 B 22.2 43 C 29.4 43 /"},
      {"a backspace overstrikes", "AB\b_", "A 18 43 B 25.2 43 _ 25.2 43 /"},
      {"a line's cell runs from 7 pt above its baseline to 2 pt below: at 1/6 in the 64th cell "
       "starts on the perforation, so on the next page",
       "A" + lines(62) + "B\r\nC", "A 18 43 B 18 787 /C 18 7 /"},
      {"1/8 in cells tile the 11 in form: the 84th ends on the bottom edge, the 85th starts the "
       "next page at its top",
       kSetUp + lines(83) + "B\r\nC", "B 18 790 /C 18 7 /"},
      {"a form feed goes to the next form's top", "A\r\nB\fC", "A 18 43 B 18 55 /C 18 43 /"},
      {"a form feed ejects a blank form", "\f\fA\f\x1b@", "//A 18 43 /"},
      {"ESC J feeds at once and keeps the column",
       "A\x1bJ\x24"
       "B",
       "A 18 43 B 25.2 55 /"},
      {"a form length in inches",
       "\x1b"
       "C\x00\x01"
       "A"s +
           lines(3) + "B" + lines(1) + "C",
       "A 18 43 /B 18 7 C 18 19 /"},
      {"a form length in lines, at least 1 in",
       "\x1b"
       "C\x05"
       "A" +
           lines(4) + "B",
       "A 18 43 /B 18 19 /"},
      {"80 columns at 10 per inch; the 81st wraps", std::string(79, ' ') + "AB",
       "A 586.8 43 B 18 55 /"},
      {"137 columns condensed", kSetUp + std::string(136, ' ') + "AB", "A 589.2 43 B 18 52 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(epson(c.stream), c.pages) << c.what;
}

// On A4 the form is the sheet, 841.9 pt, which no line spacing tiles: a cell that would cross its
// bottom edge starts the next page at its top, and the lines after it follow.
TEST(EpsonPages, A4CellsNeverCrossTheBottomEdge) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  // At 1/8 in the 89th baseline is 43 + 88 * 9 = 835 and the next cell would reach 846, past
  // 841.9. The following page starts at 7, not 43, which leaves room for 93 lines: 7 + 92 * 9 =
  // 835 again.
  const Case cases[] = {
      {"1/6 in: the 67th cell, 840-849 pt, goes over", "A" + lines(66) + "B\r\nC",
       "A 18 43 B 18 835 /C 18 7 /"},
      {"1/8 in: 89 lines on the first page, 93 on the next",
       kSetUp + lines(88) + "B\r\nC" + lines(92) + "D\r\nE", "B 18 835 /C 18 7 D 18 835 /E 18 7 /"},
      {"a form feed still goes to the top-of-form line", kSetUp + lines(88) + "B\fC",
       "B 18 835 /C 18 43 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(epson(c.stream, Paper::kA4), c.pages) << c.what;
}

TEST(EpsonPages, CommandsSkipped) {
  struct Case {
    const char* what;
    std::string stream;
    std::string pages;
  };
  // Each stream puts a printable character right after the skipped bytes, so a wrong length shows
  // as a missing or an extra mark. ESC K with count 3 swallows ABC and leaves D at column 0. In
  // the last case 255 in becomes 22 in, 1584 pt, so B at 43 + 1200 = 1243 is still on the first
  // page.
  const Case cases[] = {
      {"a parameter byte",
       "\x1b-\x01"
       "A",
       "A 18 43 /"},
      {"bit image data by its length",
       "\x1bK\x03\x00"
       "ABCD"s,
       "D 18 43 /"},
      {"bit image columns of three bytes",
       "\x1b*\x21\x01\x00"
       "ABCD"s,
       "D 18 43 /"},
      {"tab stops up to their NUL",
       "\x1b"
       "D\x08\x10\x00"
       "A"s,
       "A 18 43 /"},
      {"an unknown command: ESC and one byte", "\x1b~A", "A 18 43 /"},
      {"a command cut off at the end", "A\x1b-", "A 18 43 /"},
      {"data past the end of the input",
       "A\x1bK\x09\x00"
       "BC"s,
       "A 18 43 /"},
      {"ESC @ brings back the defaults and ends the job", "\x1b\x0f\x1b@A", "A 18 43 /"},
      {"absurd form lengths are held to 1-22 in",
       "\x1b"
       "C\x00\xff"
       "A"s +
           lines(100) + "B",
       "A 18 43 B 18 1243 /"},
  };
  for (const Case& c : cases) EXPECT_EQ(epson(c.stream), c.pages) << c.what;
}

TEST(EpsonPages, PitchAndHeight) {
  struct Case {
    std::string stream;
    double pitch_pt;
  };
  // Pitch is 72 pt divided by the characters per inch: 10 gives 7.2 and elite's 12 gives 6.
  // Condensed is 4.2 whether it comes from the set-up or from ESC ! with 4.
  const Case cases[] = {{"A", 7.2},
                        {kSetUp + "A", 4.2},
                        {"\x1bMA", 6},
                        {"\x1b!\x04"
                         "A",
                         4.2}};
  for (const Case& c : cases) {
    const Printout out = read_printout(c.stream, {Paper::kLetter, PrinterKind::kEpson});
    // Stops the test here when the page count is wrong, since pages[0] below would index an empty
    // vector.
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_NEAR(out.pages[0].chars.at(0).pitch_pt, c.pitch_pt, 1e-9) << c.stream;
    EXPECT_EQ(out.pages[0].chars.at(0).height_pt, 6);
  }
}

}  // namespace
}  // namespace ktx
