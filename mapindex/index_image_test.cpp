// Index bytes: every field at its offset, order columns as permutations with stable ties, and a
// file the reader lists back.
#include "mapindex/index_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "mapindex/index_file.h"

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

TEST(EncodeRecord, EveryFieldReadsBackFromItsOffsetAndTheGapsStayZero) {
  // Distinct values in every field: a field written over another one's bytes shows here.
  MapRecord m;
  m.map_number = 0xA1B2;
  const float extent[4] = {-33.25f, -34.5f, 150.75f, 359.5f};
  std::copy(std::begin(extent), std::end(extent), m.extent);
  m.north_south_km = 0xC3D4;
  m.projection_code = 5;
  m.resolution = 'Q';
  m.title = "Sydney and Newcastle!";
  m.centre_lat = -3387;
  m.centre_lon = 15120;
  const RecordBytes rec = encode_record(m);
  const MapEntry e = decode_map_record(rec.data());
  EXPECT_EQ(e.map_number, m.map_number);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.extent[i], m.extent[i]) << i;
  EXPECT_EQ(e.extent[3], -0.5f);  // folded
  EXPECT_EQ(e.north_south_km, m.north_south_km);
  EXPECT_EQ(e.projection_code, m.projection_code);
  EXPECT_EQ(e.resolution, m.resolution);
  EXPECT_EQ(e.title, m.title);
  EXPECT_EQ(e.centre_lat, -33.87f);
  EXPECT_EQ(e.centre_lon, 302.4f - 360.0f);
  struct Gap {
    int from, to;
  } gaps[] = {{kExtentOffset + 16, kNorthSouthKmOffset},
              {kResolutionOffset + 1, kTitleOffset},
              {kCentreLonOffset + 2, kNumberOrderOffset},
              {kNumberOrderOffset, kRecordSize}};  // the order columns come with the whole file
  for (const Gap& g : gaps)
    for (int i = g.from; i < g.to; ++i) EXPECT_EQ(rec[i], 0) << i;
}

TEST(IndexImage, ReaderListsTheBuiltFileInEveryOrder) {
  std::vector<MapRecord> maps =
      maps_of({{3000, "Washington"}, {1, "World"}, {400, "Europe"}, {1, "Atlas"}});
  maps[0].resolution = 'H';
  maps[0].centre_lat = 3890;
  const std::string image = index_image(0, maps);
  ASSERT_EQ(image.size(), 3u + 62 * 4);
  EXPECT_EQ(image.substr(0, 3), std::string("\0\4\0", 3));

  const auto dir = std::filesystem::temp_directory_path() /
                   ("ktx_image_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "KTXMAPDB.BIN", std::ios::binary) << image;
  IndexFile file = IndexFile::open(dir.string() + "\\KTXMAPDB.BIN", {});
  const MapIndex index = read_index(file);
  EXPECT_FALSE(index.count_mismatch);
  EXPECT_EQ(index.header.display_class, "EGA");
  struct Case {
    MapOrder order;
    std::uint16_t numbers[4];
  } cases[] = {{MapOrder::kStored, {3000, 1, 400, 1}},
               {MapOrder::kNumber, {1, 1, 400, 3000}},
               {MapOrder::kTitle, {1, 400, 3000, 1}}};
  for (const Case& c : cases)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(map_entry_at(file, k, c.order).map_number, c.numbers[k])
          << static_cast<int>(c.order) << k;
  EXPECT_EQ(map_entry_at(file, 1, MapOrder::kTitle).title, "Europe               ");
  const MapEntry first = map_entry_at(file, 0, MapOrder::kStored);
  EXPECT_EQ(first.resolution, 'H');
  EXPECT_EQ(first.centre_lat, 38.9f);
  file.close();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ktx
