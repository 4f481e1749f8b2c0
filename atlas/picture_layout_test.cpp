// Tests of the picture layout: projection, drawing order, the antimeridian, what is counted
// instead of drawn, labels that fit, and the region option.
#include "atlas/picture_layout.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

// Builds small listings by hand, lays them out and checks the shapes that come back. Expected
// positions are worked out from the layout's own map_area rather than from fixed pixels, so the
// tests survive a change of margins. box passes its edges through map_feature in the order north,
// south, west, east, and listing_of fills in the totals that picture_layout reads instead of
// counting. The last test checks parse_region alone.
MapFeature box(std::uint16_t number, float north, float south, float west, float east,
               char resolution = 'M') {
  MapEntry e;
  e.map_number = number;
  e.extent[0] = north;
  e.extent[1] = south;
  e.extent[2] = west;
  e.extent[3] = east;
  e.resolution = resolution;
  return map_feature(e, number);
}

IndexListing listing_of(std::vector<MapFeature> maps) {
  IndexListing l;
  l.display_class = "VGA";
  l.map_count = static_cast<int>(maps.size());
  // picture_layout takes this total from the listing for its note, so it has to be right here.
  for (const MapFeature& f : maps)
    if (!usable(f)) ++l.unusable_count;
  // Moved last, because the size and the loop above still need the vector.
  l.maps = std::move(maps);
  return l;
}

TEST(PictureLayout, BoxesLargestFirstInPlateCarree) {
  // The boxes cover 100, 21600 and 400 square degrees, so the drawing order must be 2, 3, 1,
  // unlike the order given.
  const IndexListing l =
      listing_of({box(1, 10, 0, 0, 10), box(2, 60, -60, -90, 90, 'L'), box(3, 20, 0, 0, 20, 'H')});
  PictureOptions o;
  o.index_name = "KTXMAPDB.BIN";
  const PictureLayout p = picture_layout(l, o);
  EXPECT_EQ(p.width, 1600);
  // The whole world is twice as wide as high.
  EXPECT_DOUBLE_EQ(p.map_area.width, 2 * p.map_area.height);
  ASSERT_EQ(p.boxes.size(), 3u);
  EXPECT_EQ(p.boxes[0].map_number, 2);
  EXPECT_EQ(p.boxes[1].map_number, 3);
  EXPECT_EQ(p.boxes[2].map_number, 1);
  const double per_degree = p.map_area.width / 360;
  const Rect& r = p.boxes[2].rect;  // 0..10 E, 0..10 N
  EXPECT_DOUBLE_EQ(r.x, p.map_area.x + 180 * per_degree);
  // The top edge is at 10 N, which is 90 - 10 = 80 degrees below the top of the map.
  EXPECT_DOUBLE_EQ(r.y, p.map_area.y + 80 * per_degree);
  EXPECT_NEAR(r.width, 10 * per_degree, 1e-9);
  EXPECT_EQ(p.boxes[0].stroke.b, resolution_stroke('L').b);
  EXPECT_LT(p.boxes[0].fill.alpha, 1);
  EXPECT_EQ(p.title.utf8, "KTXMAPDB.BIN \u2014 VGA \u2014 3 maps");
  ASSERT_EQ(p.legend.size(), 3u);  // L, M, H in the table's order
  EXPECT_EQ(p.legend[0].text.utf8, "Resolution L: 1 map");
  EXPECT_EQ(p.legend[1].text.utf8, "Resolution M: 1 map");
  EXPECT_FALSE(p.land.empty());
  EXPECT_EQ(p.graticule.size(), 13u + 7u);  // -180..180 and -90..90 every 30 degrees
}

TEST(PictureLayout, AntimeridianInTwoPartsWithOneLabel) {
  // From 150 E across to 170 W: one part is 30 degrees wide and ends at the right edge, the other
  // is 10 wide and starts at the left edge.
  const PictureLayout p = picture_layout(listing_of({box(77, 10, -10, 150, -170)}), {});
  ASSERT_EQ(p.boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(p.boxes[0].rect.x + p.boxes[0].rect.width, p.map_area.x + p.map_area.width);
  EXPECT_DOUBLE_EQ(p.boxes[1].rect.x, p.map_area.x);
  ASSERT_TRUE(p.boxes[0].label.has_value());  // the wider part
  EXPECT_EQ(p.boxes[0].label->utf8, "77");
  EXPECT_FALSE(p.boxes[1].label.has_value());
}

TEST(PictureLayout, WholeWorldAndUnusableMapsAreCountedNotDrawn) {
  // Box 2 is 356 by 178 degrees, past the limits of 350 and 170 without being the full world. Box
  // 3 has no area and is the unusable one.
  const PictureLayout p =
      picture_layout(listing_of({box(1, 90, -90, -180, 180), box(2, 89, -89, -178, 178),
                                 box(3, 0, 0, 0, 0), box(4, 1, 0, 0, 1)}),
                     {});
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].map_number, 4);
  EXPECT_FALSE(p.boxes[0].label.has_value());  // a degree is too small for "4" at this width
  EXPECT_EQ(p.whole_world.utf8, "2 maps cover the whole world");
  EXPECT_EQ(p.unusable.utf8, "1 map has no usable extent");
  const PictureLayout none = picture_layout(listing_of({box(4, 1, 0, 0, 1)}), {});
  EXPECT_EQ(none.whole_world.utf8, "");
  EXPECT_EQ(none.unusable.utf8, "");
}

TEST(PictureLayout, RegionZoomsAndClipsBoxesToIt) {
  PictureOptions o;
  o.width = 800;
  o.region = {-15, 35, 35, 72};
  // Box 1 starts at 30 W but the region only at 15 W, so its left edge must be cut to the edge of
  // the map area.
  const PictureLayout p =
      picture_layout(listing_of({box(1, 50, 40, -30, 0), box(2, 20, 10, 100, 110)}), o);
  ASSERT_EQ(p.boxes.size(), 1u);  // the box in Asia lies outside
  EXPECT_DOUBLE_EQ(p.boxes[0].rect.x, p.map_area.x);
  // The region is 50 by 37 degrees; equal quotients mean that both axes share one scale.
  EXPECT_NEAR(p.map_area.width / 50, p.map_area.height / 37, 1e-9);
  EXPECT_EQ(p.width, 800);
}

TEST(ParseRegion, TakesFourNumbersInOrder) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"-15,35,35,72", true},
      {"-180,-90,180,90", true},
      {"0.5,1.5,2.5,3.5", true},
      {"1,2,3", false},
      {"1,2,3,4,5", false},
      {"10,0,5,20", false},
      {"0,20,10,10", false},
      {"-190,0,10,10", false},
      {"0,0,10,91", false},
      {"a,b,c,d", false},
      {"0, 0,10,10", false},
      {"nan,0,10,10", false},
      {"", false},
  };
  // The text is printed on failure, since all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(parse_region(c.text).has_value(), c.ok) << c.text;
}

}  // namespace
}  // namespace ktx
