// The catalogue's category scan: headings due by map number, entries four to a line.
#include "report/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/testing/memory_channel.h"

namespace ktx {
namespace {

// Mirrors the entry template: the number right-aligned in six places and the title padded to 22,
// 33 characters in all, with no line end.
std::string entry(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "  %6d %-22s  ", n, "Title");
  return text;
}

// The heading of map number 1 starts at the current position; the others have a blank line before
// them. The line end that closes a pending line of entries is not included, so the cases add it
// themselves.
std::string heading(const char* text, bool first = false) {
  return std::string(first ? "" : "\r\n") + text + "\r\n";
}

// One state serves all the numbers, so the scan start and the entry count carry over between
// entries. Nothing closes the last line, and a result can end without a line end.
std::string catalogue_of(const std::vector<int>& numbers) {
  MemoryChannel ch;
  CatalogueState cat = start_catalogue();
  for (int n : numbers) {
    MapEntry e;
    e.map_number = static_cast<std::uint16_t>(n);
    e.title = "Title                ";
    write_catalogue_entry(ch, cat, e);
  }
  return ch.bytes;
}

TEST(CatalogueScan, HeadingsAndLinesOfFour) {
  const std::string world = heading("World and Regional maps", true);
  const std::string north = heading("North American maps");
  struct Case {
    const char* what;
    std::vector<int> numbers;
    std::string out;
  };
  // After 250 the scan resumes at 251, so 650 brings the headings at 300, 400 and 600; only the
  // first closes the pending line, because each heading zeroes the count. In the last case 120
  // sets the scan start to 121 and 50 pulls it back to 51, so 110 passes the heading at 100 again.
  const Case cases[] = {
      {"first map 150", {150}, world + north + entry(150)},
      {"1-5 then 120",
       {1, 2, 3, 4, 5, 120},
       world + entry(1) + entry(2) + entry(3) + entry(4) + "\r\n" + entry(5) + "\r\n" + north +
           entry(120)},
      {"four entries end their line before a heading",
       {1, 2, 3, 4, 120},
       world + entry(1) + entry(2) + entry(3) + entry(4) + "\r\n" + north + entry(120)},
      {"headings with no maps in their range",
       {250, 650},
       world + north + entry(250) + "\r\n" + heading("Central and South American maps") +
           heading("European maps") + heading("Asian maps") + entry(650)},
      {"map 0 before any heading", {0, 1}, entry(0) + world + entry(1)},
      {"a number below the scan start", {5, 3, 4}, world + entry(5) + entry(3) + entry(4)},
      {"an out-of-order number moves the scan start down: a heading comes again",
       {120, 50, 110},
       world + north + entry(120) + entry(50) + "\r\n" + north + entry(110)},
  };
  for (const Case& c : cases) EXPECT_EQ(catalogue_of(c.numbers), c.out) << c.what;
}

TEST(CatalogueScan, EveryHeadingUpToOtherMaps) {
  // The first number makes every category due at once, in table order. The second scans from
  // 10001, finds no heading and joins the same line.
  const std::string out = catalogue_of({10000, 65535});
  const char* headings[] = {"World and Regional maps",
                            "North American maps",
                            "Central and South American maps",
                            "European maps",
                            "Asian maps",
                            "Middle East maps",
                            "African maps",
                            "Pacific maps",
                            "Other resolution maps",
                            "Polar or other large area non-rectangular projection maps",
                            "OrthoGraphic maps",
                            "U.S. Small area city maps",
                            "Non-U.S. Small area city maps",
                            "Special maps",
                            "Super VGA maps",
                            "Various EGA maps",
                            "Equidistant-Azimuthal (Great Circle) maps",
                            "Other maps"};
  std::string want;
  // Only the first heading finds the text empty, which gives it the form without a blank line.
  for (const char* h : headings) want += heading(h, want.empty());
  EXPECT_EQ(out, want + entry(10000) + entry(65535));
}

}  // namespace
}  // namespace ktx
