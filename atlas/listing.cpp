// Listing an index read whole: positions to records through the order columns, as the reader
// finds them, without a read per record.
#include "atlas/listing.h"

#include <algorithm>
#include <cstring>

namespace ktx {

namespace {

// The bytes at offset as the reader sees them: zero past the end of the file.
void copy_zero_filled(std::string_view bytes, std::uint64_t offset, unsigned char* out,
                      std::size_t n) {
  // Zeroing the whole buffer first leaves only the bytes the file really has to be copied. With 10
  // bytes left and n larger, 10 are copied and the rest stay zero.
  std::memset(out, 0, n);
  // This has to come before the subtraction below, which would wrap round for an offset past the
  // end.
  if (offset >= bytes.size()) return;
  std::memcpy(out, bytes.data() + offset, std::min<std::uint64_t>(n, bytes.size() - offset));
}

// The multiplication is done in 64 bits, so a high record index cannot wrap to an offset near the
// start of the file.
std::uint64_t record_offset(std::uint32_t r) {
  return kHeaderSize + static_cast<std::uint64_t>(kRecordSize) * r;
}

}  // namespace

IndexListing list_maps(std::string_view bytes, MapOrder order) {
  unsigned char header[kHeaderSize];
  copy_zero_filled(bytes, 0, header, sizeof header);
  IndexListing listing;
  listing.display_class = display_class_name(header[0]);
  // The count is a signed 16-bit number, low byte first: FD FF is -3, which the next line turns
  // into 0.
  const auto count = static_cast<std::int16_t>(header[1] | (header[2] << 8));
  listing.map_count = std::max<int>(count, 0);
  listing.maps.reserve(static_cast<std::size_t>(listing.map_count));
  unsigned char rec[kRecordSize];
  for (int k = 0; k < listing.map_count; ++k) {
    std::uint32_t r = static_cast<std::uint32_t>(k);
    if (order != MapOrder::kStored) {
      // Record k is read here only for its order column, which names the record at position k. The
      // buffer is then reused for that record.
      copy_zero_filled(bytes, record_offset(r), rec, kRecordSize);
      r = record_index_for(
          order_column(rec, order == MapOrder::kNumber ? kNumberOrderOffset : kTitleOrderOffset));
    }
    copy_zero_filled(bytes, record_offset(r), rec, kRecordSize);
    // Record numbers count from 1, while r counts from 0.
    listing.maps.push_back(map_feature(decode_map_record(rec), r + 1));
    if (!usable(listing.maps.back())) ++listing.unusable_count;
  }
  return listing;
}

std::string unusable_note(const IndexListing& listing) {
  if (listing.unusable_count == 0) return "";
  constexpr int kListed = 10;
  std::string note = std::to_string(listing.unusable_count) + " of " +
                     std::to_string(listing.map_count) +
                     (listing.map_count == 1 ? " map" : " maps") +
                     (listing.unusable_count == 1 ? " has" : " have") + " no usable extent (record";
  if (listing.unusable_count > 1) note += 's';
  int listed = 0;
  for (const MapFeature& f : listing.maps) {
    if (usable(f)) continue;
    // Tested before a number is added, so the dots appear only when there is an eleventh unusable
    // map; exactly ten end without them.
    if (listed == kListed) {
      note += ", ...";
      break;
    }
    note += listed == 0 ? " " : ", ";
    note += std::to_string(f.record);
    ++listed;
  }
  return note + ")";
}

}  // namespace ktx
