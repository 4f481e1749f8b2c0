// Map index reading: the header check on open, record lookup through the order columns, and the
// decoding of one record into a MapEntry.
#include "mapindex/map_index.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "dos/host_errors.h"

namespace ktx {

namespace {

constexpr int kMaxRecordCount = 32767;
constexpr float kFoldAbove = 180.0f;

constexpr const char* kProjectionNames[] = {
    "Rectangular ", "Polar       ", "Lambert     ", "Perspective ",
    "OrthoGraphic", "Equi-Azi    ", "Undefined   ",
};
constexpr std::size_t kProjectionCount = sizeof kProjectionNames / sizeof kProjectionNames[0];

std::uint16_t u16_at(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int16_t s16_at(const unsigned char* p) { return static_cast<std::int16_t>(u16_at(p)); }

float single_at(const unsigned char* p) {
  const std::uint32_t bits =
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return std::bit_cast<float>(bits);
}

// Once only, so a stored 600 comes out as 240; the result is held in single precision.
float fold(float degrees) {
  if (degrees > kFoldAbove) {
    const float folded = degrees - 360.0f;
    return folded;
  }
  return degrees;
}

// Reads n bytes at offset in one positioned read; what lies past the end stays zero.
void read_zero_filled(const MapIndex& index, std::uint64_t offset, unsigned char* buf,
                      std::size_t n) {
  std::memset(buf, 0, n);
  as_run_error(DosFile::kIndex, [&] { return index.file.read_at(offset, buf, n); });
}

std::uint64_t record_offset(std::uint32_t r) {
  return kHeaderSize + static_cast<std::uint64_t>(kRecordSize) * r;
}

}  // namespace

std::string index_file_name(const std::string& windir) {
  const bool windows = windir.find_first_not_of(' ') != std::string::npos;
  return windows ? "KTXWMPDB.BIN" : "KTXMAPDB.BIN";
}

const char* display_class_name(std::uint8_t code) {
  switch (code) {
    case 0:
      return "EGA";
    case 64:
      return "VGA";
    case 65:
      return "SVGA";
    default:
      return "Unknown";
  }
}

const char* projection_name(std::uint8_t code) {
  // The stored code is not checked against the table; codes 7-255 get the table's own name for
  // an unknown projection rather than whatever lay beyond it.
  return code < kProjectionCount ? kProjectionNames[code] : kProjectionNames[kProjectionCount - 1];
}

std::int16_t record_count_for_length(std::uint64_t length) {
  // Halves go to the even neighbour: 3 + 62n + 31 bytes count n or n + 1, whichever is even.
  const double quotient = (static_cast<double>(length) - kHeaderSize) / kRecordSize;
  const double rounded = std::nearbyint(quotient);
  if (rounded > kMaxRecordCount) throw RunError(kOverflow, Op::kIndexLength);
  return static_cast<std::int16_t>(rounded);
}

MapEntry decode_map_record(const unsigned char* rec) {
  MapEntry e;
  e.map_number = u16_at(rec + 0);
  for (int i = 0; i < 4; ++i) e.extent[i] = fold(single_at(rec + 2 + 4 * i));
  e.north_south_km = u16_at(rec + 26);
  e.projection_code = rec[28];
  e.projection_name = projection_name(e.projection_code);
  e.resolution = static_cast<char>(rec[29]);
  e.title.assign(reinterpret_cast<const char*>(rec + 31), kTitleLength);
  // Single-precision division rounds the exact quotient once.
  e.centre_lat = static_cast<float>(s16_at(rec + 52)) / 100.0f;
  e.centre_lon = fold(static_cast<float>(s16_at(rec + 54)) / 50.0f);
  return e;
}

std::uint16_t order_column(const unsigned char* rec, int offset) { return u16_at(rec + offset); }

MapIndex open_index(const std::string& dir, const std::string& name, const DosDrives& drives) {
  MapIndex index;
  const std::string path = host_path_to_open(dir + name, drives, Op::kOpenIndex);
  index.file = as_run_error(DosFile::kIndex, [&] { return HostFile::open_read(path); });
  index.record_count =
      record_count_for_length(as_run_error(DosFile::kIndex, [&] { return index.file.size(); }));
  unsigned char header[kHeaderSize];
  read_zero_filled(index, 0, header, sizeof header);
  index.display_class = display_class_name(header[0]);
  index.map_count = s16_at(header + 1);
  index.count_mismatch = index.map_count != index.record_count;
  return index;
}

void read_record(const MapIndex& index, std::uint32_t r, unsigned char* rec) {
  read_zero_filled(index, record_offset(r), rec, kRecordSize);
}

MapEntry map_entry_at(const MapIndex& index, int k, int sort_option) {
  if (k < 0) throw RunError(kIllegalFunctionCall, Op::kReadIndex);
  std::uint32_t r = static_cast<std::uint32_t>(k);
  if (sort_option >= 2 && sort_option <= 4) {
    // The column sits in the record at position k but names another record.
    const int column = sort_option == 3 ? kTitleOrderOffset : kNumberOrderOffset;
    unsigned char v[2];
    read_zero_filled(index, record_offset(r) + column, v, sizeof v);
    r = record_index_for(u16_at(v));
  }
  unsigned char rec[kRecordSize];
  read_record(index, r, rec);
  return decode_map_record(rec);
}

void close_index(MapIndex& index) {
  as_run_error(DosFile::kIndex, [&] { index.file.close(); });
}

}  // namespace ktx
