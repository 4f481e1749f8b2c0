// Tests of the geometry rules: which extents make a box, and its parts.
#include "atlas/features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace ktx
