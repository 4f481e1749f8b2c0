// Index bytes from parsed maps: little-endian fields, order columns from stable sorts.
#include "mapindex/index_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string_view>

namespace ktx {

namespace {

void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void put_single(unsigned char* p, float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <typename Less>
std::vector<std::uint16_t> order_by(std::size_t n, Less less) {
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), less);
  std::vector<std::uint16_t> column(n);
  for (std::size_t k = 0; k < n; ++k) column[k] = static_cast<std::uint16_t>(order[k] + 1);
  return column;
}

}  // namespace

RecordBytes encode_record(const MapRecord& map) {
  RecordBytes rec{};
  put16(&rec[kMapNumberOffset], map.map_number);
  for (int i = 0; i < 4; ++i) put_single(&rec[kExtentOffset + 4 * i], map.extent[i]);
  put16(&rec[kNorthSouthKmOffset], map.north_south_km);
  rec[kProjectionOffset] = map.projection_code;
  rec[kResolutionOffset] = static_cast<unsigned char>(map.resolution);
  std::memcpy(&rec[kTitleOffset], map.title.data(),
              std::min<std::size_t>(kTitleLength, map.title.size()));
  put16(&rec[kCentreLatOffset], static_cast<std::uint16_t>(map.centre_lat));
  put16(&rec[kCentreLonOffset], static_cast<std::uint16_t>(map.centre_lon));
  return rec;
}

std::vector<std::uint16_t> number_order(const std::vector<MapRecord>& maps) {
  return order_by(maps.size(), [&](std::size_t a, std::size_t b) {
    return maps[a].map_number < maps[b].map_number;
  });
}

std::vector<std::uint16_t> title_order(const std::vector<MapRecord>& maps) {
  return order_by(maps.size(), [&](std::size_t a, std::size_t b) {
    // char_traits<char> compares as unsigned bytes, as memcmp does.
    return std::string_view(maps[a].title) < std::string_view(maps[b].title);
  });
}

std::string index_image(std::uint8_t display_code, const std::vector<MapRecord>& maps) {
  const std::vector<std::uint16_t> by_number = number_order(maps);
  const std::vector<std::uint16_t> by_title = title_order(maps);
  std::string out(kHeaderSize + kRecordSize * maps.size(), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  bytes[kDisplayClassOffset] = display_code;
  put16(bytes + kMapCountOffset, static_cast<std::uint16_t>(maps.size()));
  for (std::size_t k = 0; k < maps.size(); ++k) {
    RecordBytes rec = encode_record(maps[k]);
    put16(&rec[kNumberOrderOffset], by_number[k]);
    put16(&rec[kTitleOrderOffset], by_title[k]);
    std::memcpy(bytes + kHeaderSize + kRecordSize * k, rec.data(), rec.size());
  }
  return out;
}

}  // namespace ktx
