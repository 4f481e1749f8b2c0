// Listing an index read whole: positions to records through the order columns, then each record
// decoded, all through the index reader over the file's bytes.
#include "atlas/listing.h"

#include <algorithm>

namespace ktx {

namespace {

int listed_count(const IndexHeader& header) { return std::max<int>(header.map_count, 0); }

std::vector<std::uint32_t> records_in_order(const IndexSource& source, int count, MapOrder order) {
  std::vector<std::uint32_t> records(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) records[k] = record_at(source, k, order) + 1;
  return records;
}

}  // namespace

IndexListing list_maps(std::string_view bytes, MapOrder order) {
  const IndexBytes source(bytes);
  const IndexHeader header = read_header(source);
  IndexListing listing;
  listing.display_class = header.display_class;
  listing.map_count = listed_count(header);
  listing.maps.reserve(static_cast<std::size_t>(listing.map_count));
  for (std::uint32_t record : records_in_order(source, listing.map_count, order)) {
    listing.maps.push_back(map_feature(read_map(source, record - 1), record));
    if (!usable(listing.maps.back())) ++listing.unusable_count;
  }
  return listing;
}

std::vector<std::uint32_t> listed_records(std::string_view bytes, MapOrder order) {
  const IndexBytes source(bytes);
  return records_in_order(source, listed_count(read_header(source)), order);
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
