#include "webpage/page_static.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

BoxShape box(double x, double y, double width, double height, Colour stroke) {
  BoxShape b;
  b.rect = {x, y, width, height};
  b.stroke = stroke;
  return b;
}

TEST(PageStatic, BoxesMergeIntoCellsOfTheTopmostColourARunARectangle) {
  const Colour red{255, 0, 0}, blue{0, 0, 255};
  PictureLayout p;
  p.map_area = {10, 20, 32, 14};         // four cells by two, the second row cut to 6 pixels
  p.boxes = {box(10, 20, 16, 8, red),    // the first row's first two cells
             box(19, 21, 2, 2, blue),    // within the second cell, drawn over the red
             box(10, 28, 40, 20, red)};  // the whole second row, past the map's edge
  std::string out;
  append_merged_boxes(out, p);
  EXPECT_EQ(out,
            "<g stroke=\"none\" fill-opacity=\"0.45\">"
            "<path fill=\"#ff0000\" d=\"M10 20h8v8h-8zm0 8h32v6h-32z\"/>"
            "<path fill=\"#0000ff\" d=\"M18 20h8v8h-8z\"/></g>");
}

TEST(PageStatic, NoBoxesNoPaths) {
  PictureLayout p;
  p.map_area = {0, 0, 16, 16};
  std::string out;
  append_merged_boxes(out, p);
  EXPECT_EQ(out, "<g stroke=\"none\" fill-opacity=\"0.45\"></g>");
}

TEST(PageStatic, ListLinesAreTheLinesGivenInOrderAsText) {
  IndexListing listing;
  listing.maps.resize(2);
  listing.maps[0].entry.map_number = 7;
  listing.maps[1].entry.map_number = 9;
  std::string out, sunk;
  append_list_lines(
      out, listing,
      [](int k, const MapEntry& e) {
        return std::to_string(k + 1) + " " + std::to_string(e.map_number) + " <A&B>";
      },
      [&sunk](std::string_view piece) { sunk += piece; });
  EXPECT_EQ(sunk + out,
            "<pre id=\"maps-text\" aria-label=\"Maps, as the list report prints them\">"
            "1 7 &lt;A&amp;B&gt;\n2 9 &lt;A&amp;B&gt;\n</pre>\n");
}

}  // namespace
}  // namespace ktx
