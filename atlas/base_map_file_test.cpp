// The checked-in base map as the build tree's programs find it: each level read whole, finer than
// the one before, with its borders, Antarctica down to the map's edge and Chukotka past 180.
#include <gtest/gtest.h>

#include <string>

#include "atlas/base_map.h"
#include "atlas/data_files.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

TEST(BaseMapFiles, EachLevelIsFinerThanTheOneBefore) {
  const struct {
    std::int32_t steps;
    std::size_t most_bytes;
  } expected[] = {{100, 30'000}, {500, 250'000}, {1000, 1'100'000}};
  std::size_t points = 0;
  for (std::size_t k = 0; k < std::size(kBaseLevels); ++k) {
    const std::string path = data_file_path(kBaseLevels[k].file_name);
    ASSERT_NE(path, "") << "no share/ktxlst/" << kBaseLevels[k].file_name << " in the build";
    const std::string bytes = read_file(path);
    EXPECT_LT(bytes.size(), expected[k].most_bytes) << path;
    const BaseMap m = read_base_map(bytes);
    EXPECT_EQ(m.steps_per_degree, expected[k].steps) << path;
    EXPECT_GT(point_count(m), 2 * points) << path;
    points = point_count(m);
    EXPECT_GT(m.land.size(), 100u) << path;
    EXPECT_GT(m.borders.size(), 300u) << path;
    std::int32_t south = 0, east = 0;
    for (const BaseShape& s : m.land) {
      south = std::min(south, s.south);
      east = std::max(east, s.east);
    }
    // Antarctica's land goes down to the edge of the map, at 1:10m closed along the pole.
    EXPECT_LE(south, -85 * m.steps_per_degree) << path;
    // A shape across 180 runs on no further than Chukotka does.
    EXPECT_GE(east, 180 * m.steps_per_degree) << path;
    EXPECT_LT(east, 200 * m.steps_per_degree) << path;
  }
  const BaseMap fine = read_base_map(read_file(data_file_path("base-10m.bin")));
  std::int32_t south = 0;
  for (const BaseShape& s : fine.land) south = std::min(south, s.south);
  EXPECT_EQ(south, -90 * fine.steps_per_degree);
}

}  // namespace
}  // namespace ktx
