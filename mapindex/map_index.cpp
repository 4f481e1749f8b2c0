// Map index reading: the header and the record count, record lookup through the order columns,
// and the decoding of one record into a MapEntry.
#include "mapindex/map_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "basic/run_error.h"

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

std::uint64_t record_offset(std::uint32_t r) {
  return kHeaderSize + static_cast<std::uint64_t>(kRecordSize) * r;
}

}  // namespace

void IndexBytes::read(std::uint64_t offset, unsigned char* out, std::size_t n) const {
  std::memset(out, 0, n);
  if (offset >= bytes_.size()) return;
  std::memcpy(out, bytes_.data() + offset, std::min<std::uint64_t>(n, bytes_.size() - offset));
}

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

std::uint8_t named_projection_count() { return static_cast<std::uint8_t>(kProjectionCount); }

std::int64_t rounded_record_count(std::uint64_t length) {
  // Halves go to the even neighbour: 3 + 62n + 31 bytes count n or n + 1, whichever is even.
  // Rounded here rather than by nearbyint, whose maths library every run would load for it.
  const double quotient = (static_cast<double>(length) - kHeaderSize) / kRecordSize;
  const auto whole = static_cast<std::int64_t>(quotient);  // towards zero; above -1 here
  const double part = quotient - static_cast<double>(whole);
  if (part > 0.5 || (part == 0.5 && whole % 2 != 0)) return whole + 1;
  return whole;
}

std::int16_t record_count_for_length(std::uint64_t length) {
  const std::int64_t rounded = rounded_record_count(length);
  if (rounded > kMaxRecordCount) throw RunError(kOverflow, Op::kIndexLength);
  return static_cast<std::int16_t>(rounded);
}

MapEntry decode_map_record(const unsigned char* rec) {
  MapEntry e;
  e.map_number = u16_at(rec + kMapNumberOffset);
  for (int i = 0; i < 4; ++i) e.extent[i] = fold(single_at(rec + kExtentOffset + 4 * i));
  e.north_south_km = u16_at(rec + kNorthSouthKmOffset);
  e.projection_code = rec[kProjectionOffset];
  e.projection_name = projection_name(e.projection_code);
  e.resolution = static_cast<char>(rec[kResolutionOffset]);
  e.title.assign(reinterpret_cast<const char*>(rec + kTitleOffset), kTitleLength);
  // Single-precision division rounds the exact quotient once.
  e.centre_lat = static_cast<float>(s16_at(rec + kCentreLatOffset)) / 100.0f;
  e.centre_lon = fold(static_cast<float>(s16_at(rec + kCentreLonOffset)) / 50.0f);
  return e;
}

std::uint16_t order_column(const unsigned char* rec, int offset) { return u16_at(rec + offset); }

IndexHeader read_header(const IndexSource& source) {
  unsigned char header[kHeaderSize];
  source.read(0, header, sizeof header);
  IndexHeader h;
  h.display_code = header[kDisplayClassOffset];
  h.display_class = display_class_name(h.display_code);
  h.map_count = s16_at(header + kMapCountOffset);
  return h;
}

MapIndex read_index(const IndexSource& source) {
  MapIndex index;
  index.record_count = record_count_for_length(source.length());
  index.header = read_header(source);
  index.count_mismatch = index.header.map_count != index.record_count;
  return index;
}

void read_record(const IndexSource& source, std::uint32_t r, unsigned char* rec) {
  source.read(record_offset(r), rec, kRecordSize);
}

std::uint32_t record_at(const IndexSource& source, int k, MapOrder order) {
  if (k < 0) throw RunError(kIllegalFunctionCall, Op::kReadIndex);
  const auto r = static_cast<std::uint32_t>(k);
  if (order == MapOrder::kStored) return r;
  // The column sits in the record at position k but names another record.
  const int column = order == MapOrder::kTitle ? kTitleOrderOffset : kNumberOrderOffset;
  unsigned char v[2];
  source.read(record_offset(r) + column, v, sizeof v);
  return record_index_for(u16_at(v));
}

MapEntry read_map(const IndexSource& source, std::uint32_t r) {
  unsigned char rec[kRecordSize];
  read_record(source, r, rec);
  return decode_map_record(rec);
}

MapEntry map_entry_at(const IndexSource& source, int k, MapOrder order) {
  return read_map(source, record_at(source, k, order));
}

}  // namespace ktx
