// Tests of the base-map reader: a file written by hand, each way a file can be damaged and what
// it is told, the compiled-in land, and the level for a scale.
#include "atlas/base_map.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace ktx {
namespace {

std::string u32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

std::string uvarint(std::uint64_t v) {
  std::string out;
  for (; v >= 0x80; v >>= 7) out += static_cast<char>((v & 0x7F) | 0x80);
  return out + static_cast<char>(v);
}

std::string varint(std::int64_t v) {
  return uvarint(v < 0 ? static_cast<std::uint64_t>(-2 * v - 1)
                       : static_cast<std::uint64_t>(2 * v));
}

// A shape from its points in steps, as the file holds it.
std::string shape(std::initializer_list<std::pair<int, int>> points) {
  std::string out = uvarint(points.size());
  int x = 0, y = 0;
  for (const auto& [px, py] : points) {
    out += varint(px - x) + varint(py - y);
    x = px, y = py;
  }
  return out;
}

std::string file(std::uint32_t steps, std::uint32_t rings, std::uint32_t lines,
                 const std::string& shapes) {
  return "KTXBASE1" + u32(steps) + u32(rings) + u32(lines) + shapes;
}

const std::string kTriangle = shape({{10, 20}, {-5, 30}, {200, -70}});

TEST(BaseMap, ReadsRingsAndLinesWithTheirBounds) {
  const BaseMap m = read_base_map(file(10, 1, 1, kTriangle + shape({{-1800, 900}, {5400, -900}})));
  EXPECT_EQ(m.steps_per_degree, 10);
  ASSERT_EQ(m.land.size(), 1u);
  EXPECT_EQ(m.land[0].points, (std::vector<std::int32_t>{10, 20, -5, 30, 200, -70}));
  EXPECT_EQ(m.land[0].west, -5);
  EXPECT_EQ(m.land[0].east, 200);
  EXPECT_EQ(m.land[0].south, -70);
  EXPECT_EQ(m.land[0].north, 30);
  ASSERT_EQ(m.borders.size(), 1u);
  EXPECT_EQ(m.borders[0].points, (std::vector<std::int32_t>{-1800, 900, 5400, -900}));
}

TEST(BaseMap, AnEmptyMapIsAMap) {
  const BaseMap m = read_base_map(file(1000, 0, 0, ""));
  EXPECT_EQ(m.steps_per_degree, 1000);
  EXPECT_TRUE(m.land.empty());
  EXPECT_TRUE(m.borders.empty());
}

TEST(BaseMap, ADamagedFileSaysWhatAndWhere) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "base map: not a base-map file at byte 0"},
      {"KTXBASE2" + u32(10) + u32(0) + u32(0), "base map: not a base-map file at byte 0"},
      {"KTXBASE1" + u32(10), "base map: truncated at byte 12"},
      {file(0, 0, 0, ""), "base map: 0 steps a degree at byte 12"},
      {file(2'000'000, 0, 0, ""), "base map: 2000000 steps a degree at byte 12"},
      {file(10, 1000, 0, kTriangle), "base map: more shapes than bytes at byte 20"},
      {file(10, 1, 0, shape({{1, 1}, {2, 2}})), "base map: a shape of 2 points at byte 21"},
      {file(10, 0, 1, shape({{1, 1}})), "base map: a shape of 1 points at byte 21"},
      {file(10, 1, 0, uvarint(100) + "\x02\x02"), "base map: more points than bytes at byte 21"},
      {file(10, 1, 0, shape({{1, 1}, {2, 2}, {5401, 0}})),
       "base map: a point off the globe at byte 28"},
      {file(10, 1, 0, shape({{1, 1}, {2, 2}, {-1801, 0}})),
       "base map: a point off the globe at byte 28"},
      {file(10, 1, 0, shape({{1, 1}, {2, 2}, {0, -901}})),
       "base map: a point off the globe at byte 28"},
      {file(10, 1, 0, uvarint(3) + uvarint(UINT64_MAX) + std::string(8, '\0')),
       "base map: a point off the globe at byte 32"},
      {file(10, 1, 0, kTriangle + "x"), "base map: bytes after the last line at byte 29"},
      {file(10, 1, 0, kTriangle.substr(0, kTriangle.size() - 1)), "base map: truncated at byte 28"},
      {file(10, 1, 0, std::string(3, '\x03') + std::string(12, '\xFF')),
       "base map: overlong number at byte 33"},
  };
  for (const auto& c : cases) {
    try {
      read_base_map(c.bytes);
      ADD_FAILURE() << "read: " << c.message;
    } catch (const BaseMapError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(BaseMap, TheBuiltInLandIsRingsInTenthsOfADegree) {
  const BaseMap m = builtin_base_map();
  EXPECT_EQ(m.steps_per_degree, 10);
  EXPECT_GT(m.land.size(), 100u);
  EXPECT_TRUE(m.borders.empty());
  for (const BaseShape& s : m.land) {
    EXPECT_GE(s.points.size(), 6u);
    EXPECT_GE(s.west, -1800);
    EXPECT_LE(s.east, 1800);
    EXPECT_GE(s.south, -900);
    EXPECT_LE(s.north, 900);
  }
}

TEST(BaseMap, FinerScalesTakeFinerLevels) {
  const struct {
    double pixels_per_degree;
    const char* file;
  } cases[] = {
      {0, "base-110m.bin"}, {4.4, "base-110m.bin"}, {15.9, "base-110m.bin"}, {16, "base-50m.bin"},
      {50, "base-50m.bin"}, {64, "base-10m.bin"},   {300, "base-10m.bin"},   {1e9, "base-10m.bin"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(base_level_for(c.pixels_per_degree).file_name, c.file) << c.pixels_per_degree;
}

}  // namespace
}  // namespace ktx

namespace ktx {
namespace {

BaseMap one_square() {
  BaseMap m;
  m.steps_per_degree = 1;
  m.land.push_back({0, 0, 10, 10, {0, 0, 10, 0, 10, 10, 0, 10}});
  m.borders.push_back({0, 5, 10, 5, {0, 5, 2, 5, 4, 5, 6, 5, 8, 5, 10, 5}});
  return m;
}

TEST(ClippedBaseMap, CutsRingsToTheBoxAndLinesToTheirRunsInIt) {
  const struct {
    StepBox box;
    std::vector<std::int32_t> ring;  // empty: none left
    std::vector<std::int32_t> line;
  } cases[] = {
      {{-5, -5, 15, 15}, {0, 0, 10, 0, 10, 10, 0, 10}, {0, 5, 2, 5, 4, 5, 6, 5, 8, 5, 10, 5}},
      {{5, 5, 20, 20}, {10, 5, 10, 10, 5, 10, 5, 5}, {4, 5, 6, 5, 8, 5, 10, 5}},
      {{3, -5, 7, 6}, {3, 0, 7, 0, 7, 6, 3, 6}, {2, 5, 4, 5, 6, 5, 8, 5}},
      {{20, 20, 30, 30}, {}, {}},
  };
  for (const auto& c : cases) {
    const BaseMap m = clipped_base_map(one_square(), c.box);
    if (c.ring.empty()) {
      EXPECT_TRUE(m.land.empty());
    } else {
      ASSERT_EQ(m.land.size(), 1u);
      EXPECT_EQ(m.land[0].points, c.ring) << c.box.west << "," << c.box.south;
    }
    if (c.line.empty()) {
      EXPECT_TRUE(m.borders.empty());
    } else {
      ASSERT_EQ(m.borders.size(), 1u);
      EXPECT_EQ(m.borders[0].points, c.line) << c.box.west << "," << c.box.south;
    }
  }
}

TEST(ClippedBaseMap, FindsAShapePast180ATurnWest) {
  BaseMap m;
  m.steps_per_degree = 1;
  m.land.push_back({170, 60, 190, 70, {170, 60, 190, 60, 190, 70, 170, 70}});
  const BaseMap east = clipped_base_map(m, {-180, 50, -160, 80});
  ASSERT_EQ(east.land.size(), 1u);
  EXPECT_EQ(east.land[0].points,
            (std::vector<std::int32_t>{-180, 60, -170, 60, -170, 70, -180, 70}));
  EXPECT_EQ(point_count(east), 4u);
  EXPECT_EQ(point_count(clipped_base_map(m, {160, 50, 180, 80})), 4u);
}

}  // namespace
}  // namespace ktx
