// The binary map index: its layout, and the reader that lists a map at a position in one of its
// orders, over the index's bytes wherever they are held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ktx {

// The file is structured as a 3-byte header, then one 62-byte record per map, little-endian
// throughout:
//   header  0  display class code (0 EGA, 64 VGA, 65 SVGA)
//           1  map count, 16-bit signed
//   record  0  map number, 16-bit
//           2  Max-Lat, Min-Lat, Min-Lon, Max-Lon: four singles; above 180 they read 360 lower
//          26  north-south extent in km, 16-bit
//          28  projection code
//          29  resolution letter
//          31  title, 21 bytes of code page 437
//          52  centre latitude in hundredths of a degree, 16-bit signed
//          54  centre longitude in fiftieths of a degree, 16-bit signed; folded as the extents
//          58  number order column: the 1-based record number of the map that comes K-th by map
//              number sits in record K
//          60  title order column: the same by title
// Bytes 18-25, 30 and 56-57 are never read; the writer leaves them zero. Stored order is the
// map size listing. Bytes past the end of the file read as zero.
constexpr int kHeaderSize = 3;
constexpr int kDisplayClassOffset = 0;
constexpr int kMapCountOffset = 1;

constexpr int kRecordSize = 62;
constexpr int kMapNumberOffset = 0;
constexpr int kExtentOffset = 2;
constexpr int kNorthSouthKmOffset = 26;
constexpr int kProjectionOffset = 28;
constexpr int kResolutionOffset = 29;
constexpr int kTitleOffset = 31;
constexpr int kCentreLatOffset = 52;
constexpr int kCentreLonOffset = 54;
constexpr int kNumberOrderOffset = 58;
constexpr int kTitleOrderOffset = 60;
constexpr int kTitleLength = 21;

// The order a listing follows: stored, or through one of the two order columns.
enum class MapOrder { kStored, kNumber, kTitle };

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

// Where the reader takes an index's bytes from. Every read is one read of the source; what lies
// past the end reads as zero.
class IndexSource {
 public:
  virtual std::uint64_t length() const = 0;
  virtual void read(std::uint64_t offset, unsigned char* out, std::size_t n) const = 0;

 protected:
  ~IndexSource() = default;
};

// An index read whole into memory.
class IndexBytes final : public IndexSource {
 public:
  explicit IndexBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t length() const override { return bytes_.size(); }
  void read(std::uint64_t offset, unsigned char* out, std::size_t n) const override;

 private:
  std::string_view bytes_;
};

struct IndexHeader {
  std::uint8_t display_code = 0;
  std::string display_class;  // "EGA", "VGA", "SVGA", "Unknown"
  std::int16_t map_count = 0;
};

// The header and what the file's length says of it, as the reports check an index on opening.
struct MapIndex {
  IndexHeader header;
  std::int16_t record_count = 0;
  bool count_mismatch = false;  // the header's count and the file's length disagree
};

// The index file of an installation: "KTXWMPDB.BIN" when windir holds anything but blanks, else
// "KTXMAPDB.BIN".
std::string index_file_name(const std::string& windir);

const char* display_class_name(std::uint8_t code);
// Always 12 characters; codes past the table are named "Undefined   ".
const char* projection_name(std::uint8_t code);
// The codes the projection table names are 0 to this less one; ktxidx --help lists them.
std::uint8_t named_projection_count();

// Record count for a file length: (L - 3) / 62 rounded half to even, whatever its size.
std::int64_t rounded_record_count(std::uint64_t length);
// The same as the reports take it: "Overflow" above 32767.
std::int16_t record_count_for_length(std::uint64_t length);

// Decodes one 62-byte record (bytes past the end of the file already zero).
MapEntry decode_map_record(const unsigned char* rec);

// The 1-based record number stored in an order column, as a 0-based record index: 0 wraps to
// 65535.
constexpr std::uint32_t record_index_for(std::uint16_t record_number) {
  return (record_number + 65535u) % 65536u;
}
std::uint16_t order_column(const unsigned char* rec, int offset);

// One read of the header.
IndexHeader read_header(const IndexSource& source);
// The record count from the length (which may overflow), then the header.
MapIndex read_index(const IndexSource& source);
// One read of the record with index r.
void read_record(const IndexSource& source, std::uint32_t r, unsigned char* rec);
// One read of the record with index r, decoded.
MapEntry read_map(const IndexSource& source, std::uint32_t r);
// The 0-based index of the record listed at position k: k itself in stored order, else one read
// of the order column in the record at k, which names another record.
std::uint32_t record_at(const IndexSource& source, int k, MapOrder order);
// The MapEntry listed at position k: one read of the record, after the order column's.
MapEntry map_entry_at(const IndexSource& source, int k, MapOrder order);

}  // namespace ktx
