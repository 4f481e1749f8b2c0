// Extents to boxes: the checks that leave a map out, and the split at the antimeridian.
#include "atlas/features.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "atlas/markup.h"
#include "format/shortest_text.h"

namespace ktx {

namespace {

Unusable check_box(float north, float south, float west, float east) {
  for (float v : {north, south, west, east})
    if (!std::isfinite(v)) return Unusable::kNotFinite;
  if (north > 90 || north < -90 || south > 90 || south < -90) return Unusable::kLatitudeRange;
  if (north < south) return Unusable::kNorthBelowSouth;
  if (west > 180 || west < -180 || east > 180 || east < -180) return Unusable::kLongitudeRange;
  if (north == south || west == east) return Unusable::kZeroSize;
  // From 180 round to -180 is no width either.
  if (west == 180 && east == -180) return Unusable::kZeroSize;
  return Unusable::kNone;
}

}  // namespace

MapFeature map_feature(MapEntry entry, std::uint32_t record) {
  MapFeature f;
  f.entry = std::move(entry);
  f.record = record;
  const float north = f.entry.extent[0], south = f.entry.extent[1];
  const float west = f.entry.extent[2], east = f.entry.extent[3];
  f.unusable = check_box(north, south, west, east);
  if (!usable(f)) return f;
  f.bounds = {west, south, east, north};
  if (west < east) {
    f.part_count = 1;
    f.parts[0] = f.bounds;
  } else if (west == 180) {  // starts at the antimeridian: only the part east of it
    f.part_count = 1;
    f.parts[0] = {-180, south, east, north};
  } else if (east == -180) {  // ends at it: only the part west of it
    f.part_count = 1;
    f.parts[0] = {west, south, 180, north};
  } else {
    f.part_count = 2;
    f.parts[0] = {west, south, 180, north};
    f.parts[1] = {-180, south, east, north};
  }
  return f;
}

const char* unusable_reason(Unusable reason) {
  switch (reason) {
    case Unusable::kNone:
      return "usable";
    case Unusable::kNotFinite:
      return "an extent value is not a number";
    case Unusable::kLatitudeRange:
      return "latitude outside -90..90";
    case Unusable::kNorthBelowSouth:
      return "north below south";
    case Unusable::kLongitudeRange:
      return "longitude outside -180..180";
    case Unusable::kZeroSize:
      return "no width or height";
  }
  return "unknown";
}

float box_width(const MapFeature& f) {
  float w = 0;
  for (int i = 0; i < f.part_count; ++i) w += f.parts[i].east - f.parts[i].west;
  return w;
}

float box_height(const MapFeature& f) { return f.bounds.north - f.bounds.south; }

int parallel_steps(const LonLatBox& part) {
  return std::max(1, static_cast<int>(std::ceil((part.east - part.west) / kParallelStep)));
}

namespace {

void append_whole(std::string& out, unsigned n) {
  char text[16];
  out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, n).ptr - text));
}

}  // namespace

namespace {

// `numbers` null: each centre's text made afresh.
void append_description(std::string& out, const MapFeature& f, TextEscape escape,
                        RepeatedTexts* numbers) {
  const MapEntry& e = f.entry;
  std::string resolution;  // at most three bytes, no heap
  append_cp437_text(resolution, std::string_view(&e.resolution, 1));
  out += "Map ";
  append_whole(out, e.map_number);
  out += ", ";
  escape(out, without_trailing_blanks(e.projection_name));  // twelve at most, no heap
  out += ", resolution ";
  if (resolution.empty())
    out += "blank";
  else
    escape(out, resolution);
  out += ", ";
  append_whole(out, e.north_south_km);
  out += " km north to south, centre ";
  for (float v : {e.centre_lat, e.centre_lon}) {
    if (numbers)
      append_repeated(out, *numbers, v, false);
    else
      append_shortest_number(out, v);
    out += ", ";
  }
  out.resize(out.size() - 2);
}

}  // namespace

void append_map_description(std::string& out, const MapFeature& f, TextEscape escape,
                            RepeatedTexts& numbers) {
  append_description(out, f, escape, &numbers);
}

void append_map_description(std::string& out, const MapFeature& f, TextEscape escape) {
  append_description(out, f, escape, nullptr);
}

std::string map_description(const MapFeature& f) {
  std::string text;
  append_map_description(text, f, [](std::string& out, std::string_view t) { out += t; });
  return text;
}

}  // namespace ktx
