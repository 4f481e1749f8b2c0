// Boxes against points and boxes, on the sphere's longitudes and latitudes.
#include "atlas/covering.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "format/shortest_text.h"

namespace ktx {
namespace {

struct Span {
  double west, east;  // west <= east
};

// A box's longitudes as one or two spans inside -180..180.
int spans_of(const GeoBox& b, Span out[2]) {
  if (b.west <= b.east) {
    out[0] = {b.west, b.east};
    return 1;
  }
  out[0] = {b.west, 180};
  out[1] = {-180, b.east};
  return 2;
}

bool span_holds(const Span& s, double lon) {
  if (lon >= s.west && lon <= s.east) return true;
  // The antimeridian is one meridian, whichever way it is written.
  return (lon == 180 && s.west == -180) || (lon == -180 && s.east == 180);
}

bool spans_meet(const Span& a, const Span& b) {
  if (a.west <= b.east && b.west <= a.east) return true;
  return (a.east == 180 && b.west == -180) || (b.east == 180 && a.west == -180);
}

}  // namespace

double extent_degrees(float stored) {
  const std::string text = shortest_number(stored);
  double v = stored;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::optional<GeoBox> map_box(const MapFeature& f) {
  if (!usable(f)) return std::nullopt;
  return GeoBox{extent_degrees(f.bounds.west), extent_degrees(f.bounds.south),
                extent_degrees(f.bounds.east), extent_degrees(f.bounds.north)};
}

bool box_covers_point(const GeoBox& box, double lat, double lon) {
  if (lat < box.south || lat > box.north) return false;
  // A pole is one point, at every longitude.
  if (std::fabs(lat) == 90) return true;
  Span s[2];
  const int n = spans_of(box, s);
  for (int i = 0; i < n; ++i)
    if (span_holds(s[i], lon)) return true;
  return false;
}

bool boxes_meet(const GeoBox& a, const GeoBox& b) {
  if (a.south > b.north || b.south > a.north) return false;
  if ((a.north == 90 && b.north == 90) || (a.south == -90 && b.south == -90)) return true;
  Span sa[2], sb[2];
  const int na = spans_of(a, sa), nb = spans_of(b, sb);
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j)
      if (spans_meet(sa[i], sb[j])) return true;
  return false;
}

double box_area(const GeoBox& box) {
  const double width = box.west <= box.east ? box.east - box.west : box.east - box.west + 360;
  const double rad = std::numbers::pi / 180;
  return width * rad * (std::sin(box.north * rad) - std::sin(box.south * rad));
}

}  // namespace ktx
