// A map's extent as a feature: the usable box, in two parts across the antimeridian, or the
// reason it cannot be a box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/shortest_text.h"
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

// Max-Lat, Min-Lat, Min-Lon, Max-Lon of the entry (already folded) make the box. The entry is
// taken, so that one just read is moved in, its texts not copied.
MapFeature map_feature(MapEntry entry, std::uint32_t record);

inline bool usable(const MapFeature& f) { return f.unusable == Unusable::kNone; }

// Short text for a reason, as in "latitude outside -90..90".
const char* unusable_reason(Unusable reason);

// Width in degrees, across the antimeridian counted the short way round; height in degrees.
float box_width(const MapFeature& f);
float box_height(const MapFeature& f);

// Edges of a part along its parallels, in equal steps of at most kParallelStep degrees. A
// projection that bends the parallels (a polar one) or a viewer that draws edges as great
// circles then still follows them: in a polar equal-area projection a step of 10 degrees keeps
// a box's area within 0.6 % (the chord of a step of a radians holds sin(a)/a of its arc's
// sector). A part up to 10 degrees wide keeps its four corners.
constexpr float kParallelStep = 10;
int parallel_steps(const LonLatBox& part);

// The closed exterior ring of a part, counter-clockwise as RFC 7946 asks: the south edge
// eastwards, the north edge westwards, back to the south-west corner. visit(lon, lat) per point.
template <typename Visit>
void visit_ring(const LonLatBox& part, Visit visit) {
  const int steps = parallel_steps(part);
  const float width = part.east - part.west;
  // The last point is the corner itself, never a sum that rounds beside it.
  const auto lon_at = [&](int i) {
    return i == steps ? part.east : part.west + width * static_cast<float>(i) / steps;
  };
  for (int i = 0; i <= steps; ++i) visit(lon_at(i), part.south);
  for (int i = steps; i >= 0; --i) visit(lon_at(i), part.north);
  visit(part.west, part.south);
}

// The map's details in one sentence, the KML's description and the GeoJSON's note: "Map 10,
// Rectangular, resolution M, 1110 km north to south, centre -15, 179.5".
std::string map_description(const MapFeature& f);
// The same appended, with the index's own texts in it (the projection's name, the resolution
// letter) through `escape` and the sentence's own words as they are: for markup whose escaper
// leaves those words alone, the bytes of the whole sentence escaped, without escaping it all.
using TextEscape = void (*)(std::string& out, std::string_view text);
void append_map_description(std::string& out, const MapFeature& f, TextEscape escape);
// The same, the centre's texts among a feature's others, each made once.
void append_map_description(std::string& out, const MapFeature& f, TextEscape escape,
                            RepeatedTexts& numbers);

}  // namespace ktx
