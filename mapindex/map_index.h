// The binary map index: a three-byte header and one 62-byte record per map, read by position in
// the order of a sort option.
#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_path.h"
#include "platform/host_file.h"

namespace ktx {

constexpr int kHeaderSize = 3;
constexpr int kRecordSize = 62;
// Offsets of the two order columns within a record.
constexpr int kNumberOrderOffset = 58;
constexpr int kTitleOrderOffset = 60;
constexpr int kTitleLength = 21;

struct MapEntry {
  std::uint16_t map_number = 0;
  float extent[4] = {0, 0, 0, 0};  // Max-Lat, Min-Lat, Min-Lon, Max-Lon
  std::uint16_t north_south_km = 0;
  std::uint8_t projection_code = 0;
  std::string projection_name;  // 12 characters
  char resolution = 0;
  std::string title;  // 21 bytes as stored
  float centre_lat = 0;
  float centre_lon = 0;
};

struct MapIndex {
  HostFile file;
  std::int16_t record_count = 0;
  std::int16_t map_count = 0;
  std::string display_class;  // "EGA", "VGA", "SVGA", "Unknown"
  bool count_mismatch = false;
};

// The index file of an installation: "KTXWMPDB.BIN" when windir holds anything but blanks, else
// "KTXMAPDB.BIN".
std::string index_file_name(const std::string& windir);

const char* display_class_name(std::uint8_t code);
// Always 12 characters; codes past the table are named "Undefined   ".
const char* projection_name(std::uint8_t code);

// Record count for a file length: (L - 3) / 62 rounded half to even; "Overflow" above 32767.
std::int16_t record_count_for_length(std::uint64_t length);

// Decodes one 62-byte record (bytes past the end of the file already zero).
MapEntry decode_map_record(const unsigned char* rec);

// The 1-based record number stored in an order column, as a 0-based record index: 0 wraps to
// 65535.
constexpr std::uint32_t record_index_for(std::uint16_t record_number) {
  return (record_number + 65535u) % 65536u;
}
std::uint16_t order_column(const unsigned char* rec, int offset);

// Opens the index at the DOS path dir + name (dir ends with a backslash), resolved over `drives`;
// count_mismatch tells when the header count and the file length disagree.
MapIndex open_index(const std::string& dir, const std::string& name, const DosDrives& drives);
// One positioned read of the record with index r; bytes past the end of the file read as zero.
void read_record(const MapIndex& index, std::uint32_t r, unsigned char* rec);
// The MapEntry listed at position k under sort option 1-4: one positioned read of the record,
// plus one of the order column for options 2 to 4.
MapEntry map_entry_at(const MapIndex& index, int k, int sort_option);
void close_index(MapIndex& index);

}  // namespace ktx
