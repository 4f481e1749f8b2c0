// Choosing and writing the page's base map: the catalogue's extent, the level that fits it.
#include "webpage/page_base_map.h"

#include <algorithm>
#include <cmath>

#include "atlas/picture_layout.h"
#include "atlas/world_land.h"
#include "format/shortest_text.h"

namespace ktx {
namespace {

// The extent of the maps drawn as boxes, or none when there are none.
std::optional<LonLatBox> catalogue_extent(const IndexListing& listing) {
  std::optional<LonLatBox> e;
  for (const MapFeature& f : listing.maps) {
    if (!usable(f) || covers_whole_world(f)) continue;
    for (int i = 0; i < f.part_count; ++i) {
      const LonLatBox& b = f.parts[i];
      if (!e) e = b;
      e->west = std::min(e->west, b.west);
      e->east = std::max(e->east, b.east);
      e->south = std::min(e->south, b.south);
      e->north = std::max(e->north, b.north);
    }
  }
  return e;
}

// A quarter of its size round it, and 2 degrees at least, within the world.
LonLatBox with_margin(const LonLatBox& e) {
  const float dx = std::max(2.0f, (e.east - e.west) / 4),
              dy = std::max(2.0f, (e.north - e.south) / 4);
  return {std::max(-180.0f, e.west - dx), std::max(-90.0f, e.south - dy),
          std::min(180.0f, e.east + dx), std::min(90.0f, e.north + dy)};
}

// The box in a level's steps, a little larger than the box drawn, so that the cut edges of its
// rings lie outside what is shown.
StepBox steps_box(const LonLatBox& b, std::int32_t steps) {
  const double slack = 0.01 * std::max(b.east - b.west, b.north - b.south);
  const auto at = [steps](double degrees) {
    return static_cast<std::int32_t>(std::lround(degrees * steps));
  };
  return {at(b.west - slack), at(b.south - slack), at(b.east + slack), at(b.north + slack)};
}

void append_shapes(std::string& out, const std::vector<BaseShape>& shapes) {
  out += '[';
  bool first = true;
  const auto number = [&](std::int64_t v) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(v);
  };
  for (const BaseShape& s : shapes) {
    const std::size_t n = s.points.size() / 2;
    number(static_cast<std::int64_t>(n));
    std::int64_t x = 0, y = 0;
    for (std::size_t k = 0; k < n; ++k) {
      number(s.points[2 * k] - x);
      number(s.points[2 * k + 1] - y);
      x = s.points[2 * k];
      y = s.points[2 * k + 1];
    }
  }
  out += ']';
}

}  // namespace

PageBaseMap page_base_map(const IndexListing& listing, const std::vector<const BaseMap*>& levels) {
  PageBaseMap page;
  const std::optional<LonLatBox> extent = catalogue_extent(listing);
  if (extent && extent->east - extent->west <= kRegionalWidth &&
      extent->north - extent->south <= kRegionalHeight) {
    const LonLatBox box = with_margin(*extent);
    for (std::size_t k = levels.size(); k-- > 1;) {  // the finest first, 1:110m never
      if (!levels[k]) continue;
      BaseMap part = clipped_base_map(*levels[k], steps_box(box, levels[k]->steps_per_degree));
      if (point_count(part) > kMostPagePoints) continue;
      page.box = box;
      page.shapes = std::move(part);
      return page;
    }
  }
  if (!levels.empty() && levels[0]) {
    page.shapes.steps_per_degree = levels[0]->steps_per_degree;
    page.shapes.borders = levels[0]->borders;
  }
  return page;
}

void append_page_land(std::string& out, const PageBaseMap& base) {
  out += "{\"world\":[";
  bool first = true;
  for (std::int16_t v : land_rings()) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(v);
  }
  out += "],\"steps\":" + std::to_string(base.shapes.steps_per_degree) + ",\"box\":";
  if (base.box) {
    out += '[';
    for (const float v : {base.box->west, base.box->south, base.box->east, base.box->north}) {
      if (out.back() != '[') out += ',';
      out += shortest_number(v);
    }
    out += ']';
  } else {
    out += "null";
  }
  out += ",\"detail\":";
  append_shapes(out, base.shapes.land);
  out += ",\"borders\":";
  append_shapes(out, base.shapes.borders);
  out += '}';
}

}  // namespace ktx
