// The one covering rule: does a map's box cover a point, or meet a box? Boxes are read as the
// exports write them and the page reads them (each stored single as its shortest decimal), and
// closed: a point on an edge is covered, as GDAL's intersects has it. West above east crosses
// 180; -180 to 180 goes all the way round; 180 and -180 are one meridian and each pole one point.
#pragma once

#include <optional>

#include "atlas/features.h"

namespace ktx {

// West, south, east, north in degrees; west > east across the antimeridian.
struct GeoBox {
  double west = -180, south = -90, east = 180, north = 90;
};

// The value the exports' text of a stored single reads back as.
double extent_degrees(float stored);

// The box of a usable map; none for a record without a usable extent, which covers nothing.
std::optional<GeoBox> map_box(const MapFeature& f);

bool box_covers_point(const GeoBox& box, double lat, double lon);
bool boxes_meet(const GeoBox& a, const GeoBox& b);

// The area on the unit sphere, for ordering maps smallest first.
double box_area(const GeoBox& box);

}  // namespace ktx
