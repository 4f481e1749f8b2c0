// Tests of the page's base map: the level chosen for the catalogue's extent and how it is written.
#include "webpage/page_base_map.h"

#include <gtest/gtest.h>

#include "tests/testing/map_boxes.h"

namespace ktx {
namespace {

MapFeature sheet(std::uint16_t number, float north, float south, float west, float east) {
  return map_in_box(number, number, {west, south, east, north}, 'V');
}

// A level of one square of land over the world, a border along the equator and, with `extra`,
// a border of that many points across the Alps.
BaseMap level(std::int32_t steps, std::size_t extra = 0) {
  BaseMap m;
  m.steps_per_degree = steps;
  const std::int32_t w = -180 * steps, e = 180 * steps, s = -80 * steps, n = 80 * steps;
  m.land.push_back({w, s, e, n, {w, s, e, s, e, n, w, n}});
  m.borders.push_back({w, 0, e, 0, {w, 0, e, 0}});
  if (extra) {
    BaseShape alps{5 * steps, 47 * steps, 6 * steps, 47 * steps, {}};
    for (std::size_t k = 0; k < extra; ++k)
      alps.points.insert(alps.points.end(),
                         {5 * steps + static_cast<std::int32_t>(k % 2), 47 * steps});
    m.borders.push_back(std::move(alps));
  }
  return m;
}

TEST(PageBaseMap, TheLevelFitsTheCatalogue) {
  const BaseMap coarse = level(100), middle = level(500), fine = level(1000);
  const BaseMap crowded = level(1000, kMostPagePoints);
  const std::vector<const BaseMap*> all = {&coarse, &middle, &fine};
  const IndexListing regional = listing_of({sheet(1, 50, 45, 5, 10), sheet(2, 47, 46, 9, 12)});
  const IndexListing world = listing_of({sheet(1, 50, 45, 5, 10), sheet(2, -30, -40, -70, -60)});
  const struct {
    const char* what;
    const IndexListing& listing;
    std::vector<const BaseMap*> levels;
    std::int32_t steps;  // of the shapes written
    bool box;
  } cases[] = {
      {"regional", regional, all, 1000, true},
      {"too many points at 1:10m", regional, {&coarse, &middle, &crowded}, 500, true},
      {"no 1:10m file", regional, {&coarse, &middle}, 500, true},
      {"world-wide", world, all, 100, false},
      {"only whole-world maps", listing_of({sheet(1, 90, -90, -180, 180)}), all, 100, false},
      {"no files", regional, {}, 10, false},
  };
  for (const auto& c : cases) {
    const PageBaseMap page = page_base_map(c.listing, c.levels);
    EXPECT_EQ(page.shapes.steps_per_degree, c.steps) << c.what;
    EXPECT_EQ(page.box.has_value(), c.box) << c.what;
    EXPECT_EQ(page.shapes.land.empty(), !c.box) << c.what;
  }
  // A quarter of the extent round it, 2 degrees at least.
  const PageBaseMap page = page_base_map(regional, all);
  ASSERT_TRUE(page.box);
  EXPECT_FLOAT_EQ(page.box->west, 3);
  EXPECT_FLOAT_EQ(page.box->east, 14);
  EXPECT_FLOAT_EQ(page.box->south, 43);
  EXPECT_FLOAT_EQ(page.box->north, 52);
}

TEST(PageBaseMap, ShapesAreWrittenAsDifferences) {
  PageBaseMap page;
  page.box = LonLatBox{1, 2, 3.5f, 4};
  page.shapes.steps_per_degree = 10;
  page.shapes.land.push_back({0, 0, 0, 0, {10, 20, 15, 20, 15, 25}});
  page.shapes.borders.push_back({0, 0, 0, 0, {-10, -5, -12, -5}});
  std::string out;
  append_page_land(out, page);
  const std::string rest = out.substr(out.find("],\"steps\""));
  EXPECT_EQ(rest,
            "],\"steps\":10,\"box\":[1,2,3.5,4],\"detail\":[3,10,20,5,0,0,5],"
            "\"borders\":[2,-10,-5,-2,0]}");
  EXPECT_TRUE(out.starts_with("{\"world\":[1298,"));
  out.clear();
  append_page_land(out, {});
  EXPECT_NE(out.find("],\"steps\":10,\"box\":null,\"detail\":[],\"borders\":[]}"),
            std::string::npos);
}

}  // namespace
}  // namespace ktx
