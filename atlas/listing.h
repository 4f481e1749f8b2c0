// The maps of an index as the reports list them, from the whole file's bytes, as features.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/features.h"

namespace ktx {

struct IndexListing {
  std::string display_class;     // "EGA", "VGA", "SVGA", "Unknown"
  int map_count = 0;             // the header's count, 0 when it is negative
  std::vector<MapFeature> maps;  // map_count features in the chosen order
  int unusable_count = 0;
  std::vector<std::uint32_t> unusable_records;  // the first few, for the note
};

// The header's map count of maps in the order given, without the reports' 700-map stop. Bytes
// past the end of the file read as zero, as the reader reads them, so a short file lists
// all-zero maps, which have no usable extent.
IndexListing list_maps(std::string_view file_bytes, MapOrder order);
// The same map by map: each feature goes to `visit` as it is made and is not kept, so that an
// export of any size holds one map at a time. The listing returned has no maps.
IndexListing walk_maps(std::string_view file_bytes, MapOrder order,
                       const std::function<void(const MapFeature&)>& visit);

// The records (counted from 1) that the header's count of positions list in the order given:
// the order columns alone, without decoding a record.
std::vector<std::uint32_t> listed_records(std::string_view file_bytes, MapOrder order);

// "3 of 170 maps have no usable extent (records 5, 9, 12)": at most ten records, then "...".
// Empty when every map is usable.
std::string unusable_note(const IndexListing& listing);

}  // namespace ktx
