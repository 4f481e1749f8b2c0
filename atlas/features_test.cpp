// Tests of the geometry rules: which extents make a box, and its parts.
#include "atlas/features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ktx {
namespace {

// Every comparison with a NaN is false, so such a north would slip through the range, order and
// size checks and count as usable; that is why check_box tests for finite values first.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fills the extent in the order map_feature reads it: north, south, west, east. The other fields
// keep their defaults, as they play no part in the geometry.
MapEntry entry(float north, float south, float west, float east) {
  MapEntry e;
  e.extent[0] = north;
  e.extent[1] = south;
  e.extent[2] = west;
  e.extent[3] = east;
  return e;
}

TEST(MapFeature, ExtentsMakeOneBoxTwoPartsOrAReason) {
  // Where an extent could fail more than one check, the first in check_box gives the reason. The
  // rows at 180 and -180 matter most: these are one meridian with two values, so 180 to 20 is
  // drawn from -180 as a single part, while 180 to -180 has no width at all.
  const struct {
    const char* what;
    float north, south, west, east;
    Unusable unusable;
    int parts;
    LonLatBox first, second;
  } cases[] = {
      {"an ordinary box", 56, 44, 2, 22.5f, Unusable::kNone, 1, {2, 44, 22.5f, 56}, {}},
      {"the whole world", 90, -90, -180, 180, Unusable::kNone, 1, {-180, -90, 180, 90}, {}},
      {"the poles", 90, 80, -10, 10, Unusable::kNone, 1, {-10, 80, 10, 90}, {}},
      {"across the antimeridian",
       10,
       -10,
       179.5f,
       -179.5f,
       Unusable::kNone,
       2,
       {179.5f, -10, 180, 10},
       {-180, -10, -179.5f, 10}},
      {"the Pacific half",
       90,
       -90,
       90,
       -90,
       Unusable::kNone,
       2,
       {90, -90, 180, 90},
       {-180, -90, -90, 90}},
      {"from the antimeridian eastwards",
       10,
       0,
       180,
       20,
       Unusable::kNone,
       1,
       {-180, 0, 20, 10},
       {}},
      {"westwards to the antimeridian",
       10,
       0,
       160,
       -180,
       Unusable::kNone,
       1,
       {160, 0, 180, 10},
       {}},
      {"a north past the pole", 12345.5f, -0.5f, 0, 1, Unusable::kLatitudeRange, 0, {}, {}},
      {"a south past the pole", 0, -91, 0, 1, Unusable::kLatitudeRange, 0, {}, {}},
      {"north below south", 10, 20, 0, 1, Unusable::kNorthBelowSouth, 0, {}, {}},
      {"a longitude below -180", 10, 0, -200, 1, Unusable::kLongitudeRange, 0, {}, {}},
      {"a NaN", kNaN, 0, 0, 1, Unusable::kNotFinite, 0, {}, {}},
      {"an infinity", 10, 0, -kInf, 1, Unusable::kNotFinite, 0, {}, {}},
      {"an all-zero record", 0, 0, 0, 0, Unusable::kZeroSize, 0, {}, {}},
      {"no height", 10, 10, 0, 1, Unusable::kZeroSize, 0, {}, {}},
      {"no width", 10, 0, 5, 5, Unusable::kZeroSize, 0, {}, {}},
      {"round from 180 to -180", 10, 0, 180, -180, Unusable::kZeroSize, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Record 7 is arbitrary; it has to come through unchanged, for unusable maps too.
    const MapFeature f = map_feature(entry(c.north, c.south, c.west, c.east), 7);
    EXPECT_EQ(f.record, 7u);
    EXPECT_EQ(f.unusable, c.unusable) << unusable_reason(f.unusable);
    // Stops the test on a mismatch, since the loop below uses this count to index the two expected
    // boxes.
    ASSERT_EQ(f.part_count, c.parts);
    const LonLatBox* want[] = {&c.first, &c.second};
    for (int i = 0; i < f.part_count; ++i) {
      // Exact comparison is right for these floats: the edges are copied or set to 180 or -180,
      // never calculated.
      EXPECT_EQ(f.parts[i].west, want[i]->west);
      EXPECT_EQ(f.parts[i].south, want[i]->south);
      EXPECT_EQ(f.parts[i].east, want[i]->east);
      EXPECT_EQ(f.parts[i].north, want[i]->north);
    }
    // An unusable map returns before bounds is filled, so there is nothing to compare.
    if (usable(f)) {
      // The bbox keeps the stored west and east, west > east across the antimeridian.
      EXPECT_EQ(f.bounds.west, c.west);
      EXPECT_EQ(f.bounds.east, c.east);
    }
  }
}

TEST(MapFeature, WidthCountsBothPartsAcrossTheAntimeridian) {
  // 179.5 to 180 and -180 to -179.5 are half a degree each, together 1. East minus west of the
  // stored box would give -359.
  EXPECT_EQ(box_width(map_feature(entry(10, -10, 179.5f, -179.5f), 1)), 1.0f);
  // From -180 to 180 is the full circle in one part, not a box of no width.
  EXPECT_EQ(box_width(map_feature(entry(90, -90, -180, 180), 1)), 360.0f);
  EXPECT_EQ(box_height(map_feature(entry(90, -90, -180, 180), 1)), 180.0f);
}

TEST(VisitRing, NarrowPartsKeepFourCornersWideOnesFollowTheirParallels) {
  const struct {
    const char* what;
    LonLatBox part;
    int steps;
  } cases[] = {
      {"a quarter-degree sheet", {5.25f, 50, 5.5f, 50.25f}, 1},
      {"exactly ten degrees", {0, 0, 10, 5}, 1},
      {"just over ten", {0, 0, 10.5f, 5}, 2},
      {"the picture's Central Europe", {2, 44, 22.5f, 56}, 3},
      {"a polar cap", {-170, 66.5f, 170, 90}, 34},
      {"round the world", {-180, -90, 180, -60}, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parallel_steps(c.part), c.steps);
    std::vector<float> lons, lats;
    visit_ring(c.part, [&](float lon, float lat) {
      lons.push_back(lon);
      lats.push_back(lat);
    });
    ASSERT_EQ(lons.size(), static_cast<std::size_t>(2 * c.steps + 3));
    // South edge eastwards to the exact corner, north edge back westwards, closed.
    EXPECT_EQ(lons[0], c.part.west);
    EXPECT_EQ(lons[c.steps], c.part.east);
    EXPECT_EQ(lons[c.steps + 1], c.part.east);
    EXPECT_EQ(lons[2 * c.steps + 1], c.part.west);
    EXPECT_EQ(lons.back(), c.part.west);
    EXPECT_EQ(lats.back(), c.part.south);
    for (int i = 0; i <= c.steps; ++i) {
      EXPECT_EQ(lats[i], c.part.south);
      EXPECT_EQ(lats[c.steps + 1 + i], c.part.north);
      if (i > 0) {
        EXPECT_LE(lons[i] - lons[i - 1], kParallelStep);
      }
      EXPECT_EQ(lons[i], lons[2 * c.steps + 1 - i]);  // the two edges share their longitudes
    }
  }
}

TEST(MapDescription, GivesNumberProjectionResolutionSizeAndCentre) {
  MapEntry e = entry(-10, -20, 177, -178);
  e.map_number = 10;
  e.projection_name = "Rectangular ";
  e.resolution = 'M';
  e.north_south_km = 1110;
  e.centre_lat = -15;
  e.centre_lon = 179.5f;
  EXPECT_EQ(map_description(map_feature(e, 1)),
            "Map 10, Rectangular, resolution M, 1110 km north to south, centre -15, 179.5");
  e.resolution = ' ';
  EXPECT_EQ(map_description(map_feature(e, 1)),
            "Map 10, Rectangular, resolution blank, 1110 km north to south, centre -15, 179.5");
}

}  // namespace
}  // namespace ktx
