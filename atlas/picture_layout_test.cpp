// Tests of the picture layout: projection, drawing order, the antimeridian, what is counted
// instead of drawn, labels that fit and clear one another, the graticule and the region option.
#include "atlas/picture_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/testing/map_boxes.h"

namespace ktx {
namespace {

MapFeature box(std::uint16_t number, float north, float south, float west, float east,
               char resolution = 'M') {
  return map_in_box(number, number, {west, south, east, north}, resolution);
}

IndexListing vga_listing(std::vector<MapFeature> maps) {
  return listing_of(std::move(maps), "VGA");
}

TEST(PictureLayout, BoxesLargestFirstInPlateCarree) {
  const IndexListing l =
      vga_listing({box(1, 10, 0, 0, 10), box(2, 60, -60, -90, 90, 'L'), box(3, 20, 0, 0, 20, 'H')});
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
  EXPECT_DOUBLE_EQ(r.y, p.map_area.y + 80 * per_degree);
  EXPECT_NEAR(r.width, 10 * per_degree, 1e-9);
  EXPECT_EQ(p.boxes[0].stroke.b, resolution_stroke('L').b);
  EXPECT_LT(p.boxes[0].fill.alpha, 1);
  EXPECT_EQ(p.title.utf8, "KTXMAPDB.BIN \u2014 VGA \u2014 3 maps");
  ASSERT_EQ(p.legend.size(), 3u);  // L, M, H in the table's order
  EXPECT_EQ(p.legend[0].text.utf8, "Resolution L: 1 map");
  EXPECT_EQ(p.legend[1].text.utf8, "Resolution M: 1 map");
  EXPECT_FALSE(p.land.empty());
  EXPECT_EQ(p.graticule.size(), 11u + 5u);  // inside -180..180 and -90..90 every 30 degrees
}

TEST(PictureLayout, AntimeridianInTwoPartsWithOneLabel) {
  const PictureLayout p = picture_layout(vga_listing({box(77, 10, -10, 150, -170)}), {});
  ASSERT_EQ(p.boxes.size(), 2u);
  EXPECT_DOUBLE_EQ(p.boxes[0].rect.x + p.boxes[0].rect.width, p.map_area.x + p.map_area.width);
  EXPECT_DOUBLE_EQ(p.boxes[1].rect.x, p.map_area.x);
  ASSERT_TRUE(p.boxes[0].label.has_value());  // the wider part
  EXPECT_EQ(p.boxes[0].label->utf8, "77");
  EXPECT_FALSE(p.boxes[1].label.has_value());
}

TEST(PictureLayout, WholeWorldAndUnusableMapsAreCountedNotDrawn) {
  const PictureLayout p =
      picture_layout(vga_listing({box(1, 90, -90, -180, 180), box(2, 89, -89, -178, 178),
                                  box(3, 0, 0, 0, 0), box(4, 1, 0, 0, 1)}),
                     {});
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].map_number, 4);
  EXPECT_FALSE(p.boxes[0].label.has_value());  // a degree is too small for "4" at this width
  EXPECT_EQ(p.whole_world.utf8, "2 maps cover the whole world");
  EXPECT_EQ(p.unusable.utf8, "1 map has no usable extent");
  const PictureLayout none = picture_layout(vga_listing({box(4, 1, 0, 0, 1)}), {});
  EXPECT_EQ(none.whole_world.utf8, "");
  EXPECT_EQ(none.unusable.utf8, "");
}

TEST(PictureLayout, RegionZoomsAndClipsBoxesToIt) {
  PictureOptions o;
  o.width = 800;
  o.region = {-15, 35, 35, 72};
  const PictureLayout p =
      picture_layout(vga_listing({box(1, 50, 40, -30, 0), box(2, 20, 10, 100, 110)}), o);
  ASSERT_EQ(p.boxes.size(), 1u);  // the box in Asia lies outside
  EXPECT_DOUBLE_EQ(p.boxes[0].rect.x, p.map_area.x);
  EXPECT_NEAR(p.map_area.width / 50, p.map_area.height / 37, 1e-9);
  EXPECT_EQ(p.width, 800);
}

// The graticule lines of one direction: x for meridians, y for parallels, with their labels.
struct Grid {
  int meridians = 0, parallels = 0;
  std::vector<std::string> labels;
};
Grid grid_of(const PictureLayout& p) {
  Grid g;
  for (const Line& l : p.graticule) ++(l.from.x == l.to.x ? g.meridians : g.parallels);
  for (const Text& t : p.graticule_labels) g.labels.push_back(t.utf8);
  return g;
}

TEST(PictureLayout, TheGraticuleHasFourToTwelveLinesEachWayWhateverTheRegion) {
  const struct {
    Region region;
    std::vector<std::string> some_labels;
  } cases[] = {
      {{-180, -90, 180, 90}, {"150\u00B0W", "0\u00B0", "60\u00B0N"}},
      {{-15, 35, 35, 72}, {"10\u00B0W", "30\u00B0E", "70\u00B0N"}},
      {{6, 45.5, 7.5, 46.5}, {"6.2\u00B0E", "7.4\u00B0E", "45.6\u00B0N", "46\u00B0N"}},
      {{150, -40, -150, 0}, {"175\u00B0E", "180\u00B0", "155\u00B0W", "35\u00B0S"}},
      {{-0.05, 51.45, 0.05, 51.5}, {"0.04\u00B0W", "0\u00B0", "51.49\u00B0N"}},
      {{-100, 10, 100, 12}, {"80\u00B0W", "11.4\u00B0N"}},                 // long and flat
      {{-60, -89, -58, 89}, {"75\u00B0S", "59.2\u00B0W"}},                 // tall and narrow
      {{-0.01, 51.477, 0.01, 51.487}, {"0.006\u00B0W", "51.482\u00B0N"}},  // labels of 3 decimals
  };
  for (const auto& c : cases) {
    PictureOptions o;
    o.region = c.region;
    const PictureLayout p = picture_layout(vga_listing({}), o);
    const Grid g = grid_of(p);
    const std::string where = std::to_string(c.region.west) + "," + std::to_string(c.region.east);
    EXPECT_GE(g.meridians, 4) << where;
    EXPECT_LE(g.meridians, 12) << where;
    EXPECT_GE(g.parallels, 4) << where;
    EXPECT_LE(g.parallels, 12) << where;
    for (const std::string& label : c.some_labels)
      EXPECT_NE(std::find(g.labels.begin(), g.labels.end(), label), g.labels.end())
          << where << ": no " << label << " in " << testing::PrintToString(g.labels);
    // The parallels' labels end left of the map and start inside the picture (0.6 em a
    // character is wider than DejaVu Sans draws them).
    for (const Text& t : p.graticule_labels) {
      if (t.anchor != Anchor::kEnd) continue;
      const auto chars = std::count_if(t.utf8.begin(), t.utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      EXPECT_GE(t.at.x - 0.6 * t.size * static_cast<double>(chars), 0) << t.utf8;
    }
  }
}

TEST(PictureLayout, ARegionAcrossTheAntimeridianRunsOnPast180) {
  PictureOptions o;
  o.region = {150, -40, -150, 0};
  const PictureLayout p =
      picture_layout(vga_listing({box(1, -10, -20, 170, -170), box(2, -25, -30, -160, -155),
                                  box(3, -25, -30, 0, 10)}),
                     o);
  EXPECT_NEAR(p.map_area.width / 60, p.map_area.height / 40, 1e-9);
  const double per_degree = p.map_area.width / 60;
  ASSERT_EQ(p.boxes.size(), 3u);  // map 1 in its two halves, map 2; map 3 lies outside
  EXPECT_EQ(p.boxes[0].map_number, 1);
  EXPECT_EQ(p.boxes[1].map_number, 1);
  // The halves meet at 180, the middle of the region.
  EXPECT_NEAR(p.boxes[0].rect.x + p.boxes[0].rect.width, p.map_area.x + 30 * per_degree, 1e-9);
  EXPECT_NEAR(p.boxes[1].rect.x, p.map_area.x + 30 * per_degree, 1e-9);
  EXPECT_NEAR(p.boxes[2].rect.x, p.map_area.x + 50 * per_degree, 1e-9);  // 160 W
  ASSERT_EQ(p.legend.size(), 1u);
  EXPECT_EQ(p.legend[0].text.utf8, "Resolution M: 2 maps");
  EXPECT_FALSE(p.land.empty());  // New Zealand and the islands, drawn past 180 too
}

TEST(PictureLayout, TheLegendCountsTheMapsInTheRegion) {
  PictureOptions o;
  o.region = {-15, 35, 35, 72};
  const PictureLayout p =
      picture_layout(vga_listing({box(1, 50, 40, -30, 0, 'L'), box(2, 20, 10, 100, 110, 'L'),
                                  box(3, 50, 40, 0, 10, 'H'), box(4, 90, -90, -180, 180)}),
                     o);
  ASSERT_EQ(p.legend.size(), 2u);
  EXPECT_EQ(p.legend[0].text.utf8, "Resolution L: 1 map");
  EXPECT_EQ(p.legend[1].text.utf8, "Resolution H: 1 map");
  EXPECT_EQ(p.whole_world.utf8, "1 map covers the whole world");
  EXPECT_EQ(p.title.utf8, " \u2014 VGA \u2014 4 maps");  // the title counts the index
}

TEST(PictureLayout, OverlappingLabelsLeaveTheBiggerBoxItsLabel) {
  PictureOptions o;
  o.region = {0, 0, 40, 20};
  // 2 and 3 share a centre; 4 is beside 3, its label clear of 3's.
  const PictureLayout p = picture_layout(
      vga_listing({box(3, 12, 8, 8, 12), box(2, 14, 6, 6, 14), box(4, 12, 8, 20, 24)}), o);
  ASSERT_EQ(p.boxes.size(), 3u);
  EXPECT_EQ(p.boxes[0].map_number, 2);
  ASSERT_TRUE(p.boxes[0].label.has_value());
  EXPECT_FALSE(p.boxes[1].label.has_value()) << "map 3's label would lie on map 2's";
  EXPECT_TRUE(p.boxes[2].label.has_value());
}

TEST(PictureLayout, LabelsStandOutFromTheirHalo) {
  std::vector<MapFeature> maps;
  float west = -180;
  for (const ResolutionColour& c : resolution_colours()) {
    maps.push_back(
        box(static_cast<std::uint16_t>(maps.size() + 10), 40, 0, west, west + 20, c.letter));
    west += 30;
  }
  maps.push_back(box(99, -10, -50, 0, 40, 'Q'));  // a letter with no colour of its own
  const PictureLayout p = picture_layout(vga_listing(maps), {});
  EXPECT_GT(p.label_halo_width, 0);
  for (const BoxShape& b : p.boxes) {
    ASSERT_TRUE(b.label.has_value()) << b.map_number;
    EXPECT_GE(contrast_ratio(b.label->colour, p.label_halo), 4.5) << b.map_number;
  }
}

TEST(PictureLayout, ATitleOfNoValidUtf8IsDrawnWithReplacementCharacters) {
  PictureOptions o;
  o.index_name = "lat\xD6.BIN";
  EXPECT_EQ(picture_layout(vga_listing({}), o).title.utf8,
            "lat\uFFFD.BIN \u2014 VGA \u2014 0 maps");
}

TEST(ContrastRatio, IsWcagsRatio) {
  EXPECT_NEAR(contrast_ratio({0, 0, 0, 1}, {255, 255, 255, 1}), 21, 1e-9);
  EXPECT_NEAR(contrast_ratio({255, 255, 255, 1}, {255, 255, 255, 1}), 1, 1e-9);
  EXPECT_NEAR(contrast_ratio({118, 118, 118, 1}, {255, 255, 255, 1}), 4.54, 0.01);
}

TEST(ParseRegion, TakesFourNumbersInOrder) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"-15,35,35,72", true},    {"-180,-90,180,90", true},
      {"0.5,1.5,2.5,3.5", true}, {"1,2,3", false},
      {"1,2,3,4,5", false},      {"10,0,5,20", true},  // across the antimeridian
      {"10,0,10,20", false},     {"180,0,-180,20", false},
      {"180,0,-170,20", true},   {"0,20,10,10", false},
      {"-190,0,10,10", false},   {"0,0,10,91", false},
      {"a,b,c,d", false},        {"0, 0,10,10", false},
      {"nan,0,10,10", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_region(c.text).has_value(), c.ok) << c.text;
}

}  // namespace
}  // namespace ktx

namespace ktx {
namespace {

Place place(const char* name, std::uint32_t population, double lat, double lon) {
  return {name, name, "XX", population, lat, lon};
}

bool named(const PictureLayout& p, const std::string& name) {
  return std::any_of(p.places.begin(), p.places.end(),
                     [&](const PlaceMark& m) { return m.name.utf8 == name; });
}

TEST(PictureLayout, PlacesAreNamedByPopulationForTheScale) {
  const std::vector<Place> places = {place("Metropolis", 9'000'000, 48, 7),
                                     place("Town", 60'000, 46, 9)};
  PictureOptions o;
  o.places = &places;
  const PictureLayout world = picture_layout(vga_listing({}), o);
  EXPECT_TRUE(named(world, "Metropolis"));
  EXPECT_FALSE(named(world, "Town"));  // a world map names only the largest places
  o.region = {5, 45, 10, 50};
  const PictureLayout sheet = picture_layout(vga_listing({}), o);
  EXPECT_TRUE(named(sheet, "Metropolis"));
  ASSERT_TRUE(named(sheet, "Town"));
  const PlaceMark& town = sheet.places[1];
  const double per_degree = sheet.map_area.width / 5;
  EXPECT_NEAR(town.at.x, sheet.map_area.x + 4 * per_degree, 1e-9);
  EXPECT_NEAR(town.at.y, sheet.map_area.y + 4 * per_degree, 1e-9);
  EXPECT_EQ(town.name.anchor, Anchor::kStart);  // right of its dot
  EXPECT_GT(town.name.at.x, town.at.x);
}

TEST(PictureLayout, APlaceNeverHidesAMapNumber) {
  // A place at the centre of a box, where its number goes, and one clear of it.
  const std::vector<Place> places = {place("Under", 5'000'000, 47.5, 7.5),
                                     place("Clear", 4'000'000, 49.5, 5.5)};
  PictureOptions o;
  o.region = {5, 45, 10, 50};
  o.places = &places;
  const PictureLayout p = picture_layout(vga_listing({box(321, 48, 47, 7, 8)}), o);
  ASSERT_EQ(p.boxes.size(), 1u);
  ASSERT_TRUE(p.boxes[0].label);
  EXPECT_EQ(p.boxes[0].label->utf8, "321");
  EXPECT_FALSE(named(p, "Under"));
  EXPECT_TRUE(named(p, "Clear"));
}

TEST(PictureLayout, TheBaseMapsShapesAreDrawnAcrossTheAntimeridian) {
  BaseMap base;
  base.steps_per_degree = 100;
  // A ring running on past 180 and a border line west of it.
  base.land.push_back({17000, -1000, 19000, 1000, {17000, -1000, 19000, -1000, 19000, 1000}});
  base.borders.push_back({17500, 0, 17900, 0, {17500, 0, 17900, 0}});
  PictureOptions o;
  o.region = {175, -20, -175, 20};
  o.base_map = &base;
  const PictureLayout p = picture_layout(vga_listing({}), o);
  ASSERT_EQ(p.land.size(), 1u);
  ASSERT_EQ(p.borders.size(), 1u);
  const double per_degree = p.map_area.width / 10;
  EXPECT_NEAR(p.land[0][1].x, p.map_area.x + 15 * per_degree, 1e-9);  // 190 is 170 W
  EXPECT_NEAR(p.borders[0][0].x, p.map_area.x, 1e-9);
  EXPECT_NEAR(p.borders[0][1].x, p.map_area.x + 4 * per_degree, 1e-9);
  // Without a base map of its own, the picture has the built-in land and no borders.
  o.base_map = nullptr;
  EXPECT_TRUE(picture_layout(vga_listing({}), o).borders.empty());
}

TEST(PictureLayout, PaperCanAskForLargerLabels) {
  PictureOptions o;
  o.region = {5, 45, 10, 50};
  o.smallest_label = 30;
  const PictureLayout p = picture_layout(vga_listing({box(7, 49, 46, 6, 9)}), o);
  ASSERT_TRUE(p.boxes[0].label);
  EXPECT_EQ(p.boxes[0].label->size, 30);
  EXPECT_EQ(picture_height(o), p.height);
}

}  // namespace
}  // namespace ktx
