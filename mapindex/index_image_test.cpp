// Index bytes: order columns as permutations with stable ties, and a file the reader lists back.
#include "ktxidx/index_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>


namespace ktx {
namespace {

std::vector<MapRecord> maps_of(std::initializer_list<std::pair<std::uint16_t, std::string>> rows) {
  std::vector<MapRecord> maps;
  for (const auto& [number, title] : rows) {
    MapRecord m;
    m.map_number = number;
    m.title = title;
    m.title.resize(kTitleLength, ' ');
    maps.push_back(m);
  }
  return maps;
}

using Column = std::vector<std::uint16_t>;

TEST(OrderColumns, NumberOrderNamesTheKthMapAndKeepsTies) {
  EXPECT_EQ(number_order(maps_of({{300, ""}, {100, ""}, {200, ""}})), (Column{2, 3, 1}));
  EXPECT_EQ(number_order(maps_of({{5, ""}, {3, ""}, {5, ""}, {3, ""}})), (Column{2, 4, 1, 3}));
  EXPECT_EQ(number_order({}), Column{});
}

TEST(OrderColumns, TitleOrderComparesStoredBytesUnsigned) {
  // "a" and "a " are the same once padded, so they keep stored order; 0x81 sorts after ASCII.
  EXPECT_EQ(title_order(maps_of({{1, "b"}, {2, "B"}, {3, "\x81"}, {4, "a "}, {5, "a"}})),
            (Column{2, 4, 5, 1, 3}));
}

TEST(IndexImage, ReaderListsTheBuiltFileInEveryOrder) {
  MapCsv csv;
  csv.display_class = 0;
  csv.maps = maps_of({{3000, "Washington"}, {1, "World"}, {400, "Europe"}, {1, "Atlas"}});
  csv.maps[0].resolution = 'H';
  csv.maps[0].centre_lat = 3890;
  const std::string image = index_image(csv);
  ASSERT_EQ(image.size(), 3u + 62 * 4);
  EXPECT_EQ(image.substr(0, 3), std::string("\0\4\0", 3));

  const auto dir = std::filesystem::temp_directory_path() /
                   ("ktx_image_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "KTXMAPDB.BIN", std::ios::binary) << image;
  MapIndex index = open_index(dir.string() + "\\", "KTXMAPDB.BIN");
  EXPECT_FALSE(index.count_mismatch);
  EXPECT_EQ(index.display_class, "EGA");
  struct Case {
    int option;
    std::uint16_t numbers[4];
  } cases[] = {{1, {3000, 1, 400, 1}}, {2, {1, 1, 400, 3000}}, {3, {1, 400, 3000, 1}}};
  for (const Case& c : cases)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(map_entry_at(index, k, c.option).map_number, c.numbers[k]) << c.option << k;
  EXPECT_EQ(map_entry_at(index, 1, 3).title, "Europe               ");
  const MapEntry first = map_entry_at(index, 0, 1);
  EXPECT_EQ(first.resolution, 'H');
  EXPECT_EQ(first.centre_lat, 38.9f);
  close_index(index);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ktx
