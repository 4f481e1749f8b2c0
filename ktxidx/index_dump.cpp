// Dumping a map index: header lines, damage notes, one decoded row per record held.
#include "ktxidx/index_dump.h"

#include "ktxidx/index_csv.h"

namespace ktx {

std::string dump_index(const IndexSource& source) {
  const MapIndex index = read_index(source);
  const std::uint64_t length = source.length();
  // Every record the file holds at least a byte of, whichever way the record count rounds.
  const std::uint64_t body = length > kHeaderSize ? length - kHeaderSize : 0;
  const std::uint64_t records = (body + kRecordSize - 1) / kRecordSize;

  std::string out;
  out += kDisplayClassDirective;
  out += std::to_string(index.header.display_code);
  out += ',';
  out += index.header.display_class;
  out += "\n#map_count,";
  out += std::to_string(index.header.map_count);
  out += "\n#record_count,";
  out += std::to_string(index.record_count);
  out += '\n';
  if (length < kHeaderSize) out += "# the header is cut short\n";
  if (index.count_mismatch) out += "# the map count differs from the record count\n";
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
