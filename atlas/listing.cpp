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

constexpr int kNotedRecords = 10;

}  // namespace

IndexListing walk_maps(std::string_view bytes, MapOrder order,
                       const std::function<void(const MapFeature&)>& visit) {
  const IndexBytes source(bytes);
  const IndexHeader header = read_header(source);
  IndexListing listing;
  listing.display_class = header.display_class;
  listing.map_count = listed_count(header);
  for (int k = 0; k < listing.map_count; ++k) {
    const std::uint32_t record = record_at(source, k, order) + 1;
    const MapFeature f = map_feature(read_map(source, record - 1), record);
    if (!usable(f)) {
      ++listing.unusable_count;
      // One more than the note names, so that it knows to say there are others.
      if (listing.unusable_records.size() <= kNotedRecords)
        listing.unusable_records.push_back(record);
    }
    visit(f);
  }
  return listing;
}

IndexListing list_maps(std::string_view bytes, MapOrder order) {
  std::vector<MapFeature> maps;
  maps.reserve(static_cast<std::size_t>(listed_count(read_header(IndexBytes(bytes)))));
  IndexListing listing =
      walk_maps(bytes, order, [&maps](const MapFeature& f) { maps.push_back(f); });
  listing.maps = std::move(maps);
  return listing;
}

std::vector<std::uint32_t> listed_records(std::string_view bytes, MapOrder order) {
  const IndexBytes source(bytes);
  return records_in_order(source, listed_count(read_header(source)), order);
}

std::string unusable_note(const IndexListing& listing) {
  if (listing.unusable_count == 0) return "";
  std::string note = std::to_string(listing.unusable_count) + " of " +
                     std::to_string(listing.map_count) +
                     (listing.map_count == 1 ? " map" : " maps") +
                     (listing.unusable_count == 1 ? " has" : " have") + " no usable extent (record";
  if (listing.unusable_count > 1) note += 's';
  int listed = 0;
  for (std::uint32_t record : listing.unusable_records) {
    if (listed == kNotedRecords) {
      note += ", ...";
      break;
    }
    note += listed == 0 ? " " : ", ";
    note += std::to_string(record);
    ++listed;
  }
  return note + ")";
}

}  // namespace ktx
