// Maps made for the tests of what covers, draws and lists them: a number, a record and a box,
// the extent stored as an index holds it (north, south, west, east).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "atlas/features.h"
#include "atlas/listing.h"

namespace ktx {

struct TestBox {
  float west, south, east, north;
};

inline MapFeature map_in_box(std::uint16_t number, std::uint32_t record, TestBox box,
                             char resolution = 0, std::string title = {}) {
  MapEntry e;
  e.map_number = number;
  e.title = std::move(title);
  e.extent[0] = box.north;
  e.extent[1] = box.south;
  e.extent[2] = box.west;
  e.extent[3] = box.east;
  e.resolution = resolution;
  return map_feature(e, record);
}

// The maps as a listing of them all, the unusable ones counted.
inline IndexListing listing_of(std::vector<MapFeature> maps, std::string display_class = {}) {
  IndexListing l;
  l.display_class = std::move(display_class);
  l.map_count = static_cast<int>(maps.size());
  for (const MapFeature& f : maps)
    if (!usable(f)) ++l.unusable_count;
  l.maps = std::move(maps);
  return l;
}

}  // namespace ktx
