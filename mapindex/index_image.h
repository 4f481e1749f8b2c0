// Building the bytes of a map index: record encoding and the two order columns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapindex/map_index.h"

namespace ktx {

// One map as stored: values that the reader decodes back exactly to what was given.
struct MapRecord {
  std::uint16_t map_number = 0;
  float extent[4] = {0, 0, 0, 0};  // stored values: above 180 they read back 360 lower
  std::uint16_t north_south_km = 0;
  std::uint8_t projection_code = 0;
  char resolution = ' ';
  std::string title = std::string(kTitleLength, ' ');  // exactly 21 bytes
  std::int16_t centre_lat = 0;                         // hundredths of a degree
  std::int16_t centre_lon = 0;                         // fiftieths of a degree
};

using RecordBytes = std::array<unsigned char, kRecordSize>;

// The record without its order columns; the bytes the reader skips are zero.
RecordBytes encode_record(const MapRecord& map);

// Column values, one per record in stored order: entry K is the 1-based record number of the map
// that comes K-th. Number order compares map numbers, title order the 21 stored bytes as unsigned
// bytes (code page order); ties keep stored order.
std::vector<std::uint16_t> number_order(const std::vector<MapRecord>& maps);
std::vector<std::uint16_t> title_order(const std::vector<MapRecord>& maps);

// The whole index file: header with the display class and the map count, then every record with
// both order columns.
std::string index_image(std::uint8_t display_code, const std::vector<MapRecord>& maps);

}  // namespace ktx
