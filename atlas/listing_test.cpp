// Tests of listing an index read whole: the orders, bytes past the end, the note on stderr, the
// exports written map by map.
#include "atlas/listing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "atlas/geojson.h"
#include "atlas/kml.h"

namespace ktx {
namespace {

// An index of maps numbered as given, each a small box, with order columns as given.
std::string index_bytes(std::int16_t count, const std::vector<std::uint16_t>& numbers,
                        const std::vector<std::uint16_t>& number_order) {
  // The string starts as zeros, so a field not set below reads as zero, the title order column
  // among them.
  std::string bytes(kHeaderSize + kRecordSize * numbers.size(), '\0');
  // The first header byte is the display class; 64 is the value the test below expects to be named
  // VGA.
  bytes[0] = 64;
  // The count is given apart from the numbers, so a header can claim more maps than the file
  // holds, or a negative count: -3 is stored as FD FF.
  bytes[1] = static_cast<char>(count & 0xFF);
  bytes[2] = static_cast<char>((count >> 8) & 0xFF);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    char* rec = bytes.data() + kHeaderSize + kRecordSize * k;
    rec[0] = static_cast<char>(numbers[k] & 0xFF);
    rec[1] = static_cast<char>(numbers[k] >> 8);
    // The order is north, south, west, east: a box from 0 to 10 degrees both ways, which is
    // usable.
    const float extent[4] = {10, 0, 0, 10};
    std::memcpy(rec + 2, extent, sizeof extent);  // little-endian host
    rec[kNumberOrderOffset] = static_cast<char>(number_order[k] & 0xFF);
    rec[kNumberOrderOffset + 1] = static_cast<char>(number_order[k] >> 8);
  }
  return bytes;
}

std::vector<int> numbers_of(const IndexListing& l) {
  std::vector<int> out;
  for (const MapFeature& f : l.maps) out.push_back(f.entry.map_number);
  return out;
}

TEST(ListMaps, FollowsTheOrderColumnsAndReadsZeroPastTheEnd) {
  // The columns count records from 1. Position 0 leads to record 2 (map 100), position 1 to record
  // 3 (map 200) and position 2 to record 1 (map 300).
  const std::string bytes = index_bytes(3, {300, 100, 200}, {2, 3, 1});
  EXPECT_EQ(numbers_of(list_maps(bytes, MapOrder::kStored)), (std::vector<int>{300, 100, 200}));
  const IndexListing by_number = list_maps(bytes, MapOrder::kNumber);
  EXPECT_EQ(numbers_of(by_number), (std::vector<int>{100, 200, 300}));
  // The record number tells where the map is stored, not its place in the sorted list.
  EXPECT_EQ(by_number.maps[0].record, 2u);
  EXPECT_EQ(by_number.display_class, "VGA");
  EXPECT_EQ(by_number.unusable_count, 0);

  // Five listed of three held: two all-zero maps past the end, without an extent.
  const IndexListing longer =
      list_maps(index_bytes(5, {300, 100, 200}, {2, 3, 1}), MapOrder::kNumber);
  EXPECT_EQ(longer.map_count, 5);
  EXPECT_EQ(longer.unusable_count, 2);
  // Positions 3 and 4 lie past the end, so their order columns read as 0. That leads to index
  // 65535, which is also past the end, and adding 1 gives 65536 for both.
  EXPECT_EQ(longer.maps[3].record, 65536u);  // an order column of 0
  EXPECT_EQ(unusable_note(longer), "2 of 5 maps have no usable extent (records 65536, 65536)");
}

TEST(ListMaps, ShortAndNegativeHeadersListNothing) {
  // The three inputs are an empty file, two bytes with a display class and the low count byte 5,
  // and a full file whose count is -3.
  for (const std::string& bytes :
       {std::string(), std::string("\x40\x05", 2), index_bytes(-3, {1}, {1})}) {
    const IndexListing l = list_maps(bytes, MapOrder::kTitle);
    // Only the two-byte file lists maps: its missing high count byte reads as zero, so the count
    // is 5, and all five are zero records without an extent.
    EXPECT_EQ(l.maps.size(), bytes.size() == 2 ? 5u : 0u);
    EXPECT_EQ(l.unusable_count, static_cast<int>(l.maps.size()));
  }
}

TEST(UnusableNote, CountsAndListsAtMostTenRecords) {
  IndexListing l;
  l.map_count = 170;
  for (std::uint32_t r = 1; r <= 12; ++r) {
    if (r % 4 == 0) continue;
    ++l.unusable_count;
    l.unusable_records.push_back(r);
  }
  EXPECT_EQ(unusable_note(l),
            "9 of 170 maps have no usable extent (records 1, 2, 3, 5, 6, 7, 9, 10, 11)");
  l.unusable_records.push_back(1);
  l.unusable_records.push_back(1);
  l.unusable_count = 11;
  EXPECT_EQ(unusable_note(l),
            "11 of 170 maps have no usable extent (records 1, 2, 3, 5, 6, 7, 9, 10, 11, 1, ...)");
  l.unusable_count = 1;
  l.unusable_records = {1};
  EXPECT_EQ(unusable_note(l), "1 of 170 maps has no usable extent (record 1)");
  l.unusable_count = 0;
  EXPECT_EQ(unusable_note(l), "");
}

TEST(WalkMaps, HandsOverTheMapsListMapsKeepsAndTalliesTheSame) {
  for (const std::string& bytes :
       {index_bytes(5, {300, 100, 200}, {2, 3, 1}), index_bytes(40, {7}, {1}), std::string()}) {
    const IndexListing kept = list_maps(bytes, MapOrder::kNumber);
    std::vector<std::uint32_t> walked;
    const IndexListing tally = walk_maps(bytes, MapOrder::kNumber,
                                         [&](const MapFeature& f) { walked.push_back(f.record); });
    std::vector<std::uint32_t> records;
    for (const MapFeature& f : kept.maps) records.push_back(f.record);
    EXPECT_EQ(walked, records);
    EXPECT_TRUE(tally.maps.empty());
    EXPECT_EQ(tally.unusable_count, kept.unusable_count);
    EXPECT_EQ(unusable_note(tally), unusable_note(kept));
    EXPECT_EQ(tally.display_class, kept.display_class);

    // The exports written map by map are the exports of the kept listing.
    std::string geojson, kml;
    write_geojson(bytes, MapOrder::kNumber, [&](std::string_view piece) { geojson += piece; });
    write_kml(bytes, MapOrder::kNumber, "t", [&](std::string_view piece) { kml += piece; });
    EXPECT_EQ(geojson, geojson_text(kept));
    EXPECT_EQ(kml, kml_text(kept, "t"));
  }
}

// The description's outside texts escaped alone give the bytes of the whole sentence escaped.
TEST(MapDescription, EscapedInPiecesIsTheWholeSentenceEscaped) {
  for (const std::string& projection :
       {std::string("Polar \"<&>'\\"), std::string("\xC3\x28\xE2\x82"), std::string("UTM\tzone\n"),
        std::string(12, ' ')}) {
    for (char resolution : {'"', '<', '\0', 'M', '\xE9'}) {
      MapEntry e;
      e.map_number = 12;
      e.projection_name = projection;
      e.resolution = resolution;
      e.centre_lat = -0.0005f;
      e.centre_lon = 179.75f;
      const MapFeature f = map_feature(e, 3);
      EXPECT_EQ(feature_property(f, "note"), json_string(map_description(f)));
      std::string xml;
      append_map_description(xml, f, append_xml_text);
      EXPECT_EQ(xml, xml_text(map_description(f)));
    }
  }
}

}  // namespace
}  // namespace ktx
