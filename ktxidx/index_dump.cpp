// Dumping a map index: header lines, damage notes, one decoded row per record held.
#include "ktxidx/index_dump.h"

#include <algorithm>

#include "ktxidx/index_csv.h"

namespace ktx {

std::string dump_index(const IndexSource& source) {
  // Not read_index: a file past the reports' 32767 records is dumped all the same.
  const IndexHeader header = read_header(source);
  const std::uint64_t length = source.length();
  const std::int64_t record_count = rounded_record_count(length);
  // Every record the file holds at least a byte of, whichever way the record count rounds; past
  // what the reports can read, the header's count of them, as the exports list them.
  const std::uint64_t body = length > kHeaderSize ? length - kHeaderSize : 0;
  const bool too_long = record_count > kMaxMaps;
  const std::uint64_t records = too_long
                                    ? static_cast<std::uint64_t>(std::max<int>(header.map_count, 0))
                                    : (body + kRecordSize - 1) / kRecordSize;

  std::string out;
  out += kDisplayClassDirective;
  out += std::to_string(header.display_code);
  out += ',';
  out += header.display_class;
  out += "\n#map_count,";
  out += std::to_string(header.map_count);
  out += "\n#record_count,";
  out += std::to_string(record_count);
  out += '\n';
  if (length < kHeaderSize) out += "# the header is cut short\n";
  if (header.map_count != record_count) out += "# the map count differs from the record count\n";
  if (too_long) out += "# more records than the reports read (32767): the map count's are dumped\n";
  if (body % kRecordSize != 0) {
    out += "# the last record is cut short: ";
    out += std::to_string(body % kRecordSize);
    out += " of 62 bytes\n";
  }
  out += kMapColumns;
  out += kOrderColumns;
  out += '\n';
  for (std::uint64_t r = 0; r < records; ++r) {
    unsigned char rec[kRecordSize];
    read_record(source, static_cast<std::uint32_t>(r), rec);
    out += dump_row(decode_map_record(rec), order_column(rec, kNumberOrderOffset),
                    order_column(rec, kTitleOrderOffset));
    out += '\n';
  }
  return out;
}

}  // namespace ktx
