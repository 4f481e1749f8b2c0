// A map's extent as a feature: the usable box, in two parts across the antimeridian, or the
// reason it cannot be a box.
#pragma once

#include <cstdint>

#include "mapindex/map_index.h"

namespace ktx {

// One box in degrees, west below east, south below north.
struct LonLatBox {
  float west = 0, south = 0, east = 0, north = 0;
};

enum class Unusable {
  kNone,
  kNotFinite,        // a NaN or an infinite extent value
  kLatitudeRange,    // a latitude outside -90..90
  kNorthBelowSouth,  // Max-Lat below Min-Lat
  kLongitudeRange,   // a longitude outside -180..180 after the fold
  kZeroSize,         // no width or no height (an all-zero record among them)
};

struct MapFeature {
  MapEntry entry;
  std::uint32_t record = 0;  // counted from 1, as the order columns count it
  Unusable unusable = Unusable::kNone;
  // The box as stored: west > east for a box across the antimeridian. Meaningful when usable.
  LonLatBox bounds;
  // The box as drawn: one part, or two (west to 180, then -180 to east) across the antimeridian.
  int part_count = 0;
  LonLatBox parts[2];
};

// Max-Lat, Min-Lat, Min-Lon, Max-Lon of the entry (already folded) make the box.
MapFeature map_feature(const MapEntry& entry, std::uint32_t record);

inline bool usable(const MapFeature& f) { return f.unusable == Unusable::kNone; }

// Short text for a reason, as in "latitude outside -90..90".
const char* unusable_reason(Unusable reason);

// Width in degrees, across the antimeridian counted the short way round; height in degrees.
float box_width(const MapFeature& f);
float box_height(const MapFeature& f);

}  // namespace ktx
