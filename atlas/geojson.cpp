// GeoJSON writing: counter-clockwise rings, west > east in the bbox across the antimeridian.
#include "atlas/geojson.h"

#include <stdexcept>

#include "atlas/markup.h"
#include "format/number_text.h"

namespace ktx {

namespace {

void append_position(std::string& out, float lon, float lat) {
  out += '[';
  out += shortest_number(lon);
  out += ',';
  out += shortest_number(lat);
  out += ']';
}

// Exterior ring counter-clockwise: south-west, south-east, north-east, north-west, closed.
void append_polygon(std::string& out, const LonLatBox& b) {
  out += "[[";
  append_position(out, b.west, b.south);
  out += ',';
  append_position(out, b.east, b.south);
  out += ',';
  append_position(out, b.east, b.north);
  out += ',';
  append_position(out, b.west, b.north);
  out += ',';
  append_position(out, b.west, b.south);
  out += "]]";
}

void append_feature(std::string& out, const MapFeature& f) {
  const LonLatBox& b = f.bounds;
  out += "{\"type\":\"Feature\",\"bbox\":[";
  out += shortest_number(b.west) + ',' + shortest_number(b.south) + ',' + shortest_number(b.east) +
         ',' + shortest_number(b.north);
  out += "],\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
  for (int i = 0; i < f.part_count; ++i) {
    if (i > 0) out += ',';
    append_polygon(out, f.parts[i]);
  }
  out += "]},\"properties\":{";
  const char* separator = "\"";
  for (const char* name : kFeatureProperties) {
    out += separator;
    out += name;
    out += "\":";
    out += feature_property(f, name);
    separator = ",\"";
  }
  out += "}}";
}

}  // namespace

std::string feature_property(const MapFeature& f, std::string_view name) {
  const MapEntry& e = f.entry;
  const LonLatBox& b = f.bounds;
  if (name == "label") return json_string(std::to_string(e.map_number));
  if (name == "title") return json_string(cp437_text(e.title));
  if (name == "west") return shortest_number(b.west);
  if (name == "east") return shortest_number(b.east);
  if (name == "north") return shortest_number(b.north);
  if (name == "south") return shortest_number(b.south);
  if (name == "projection") return json_string(without_trailing_blanks(e.projection_name));
  if (name == "mapNumber") return std::to_string(e.map_number);
  if (name == "record") return std::to_string(f.record);
  if (name == "resolution") return json_string(cp437_text(std::string(1, e.resolution)));
  if (name == "northSouthKm") return std::to_string(e.north_south_km);
  if (name == "centreLat") return shortest_number(e.centre_lat);
  if (name == "centreLon") return shortest_number(e.centre_lon);
  throw std::logic_error("no feature property " + std::string(name));
}

void write_geojson(const IndexListing& listing, const TextSink& sink) {
  ChunkedText out(sink);
  out.text = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  for (const MapFeature& f : listing.maps) {
    if (!usable(f)) continue;
    out.text += first ? "\n" : ",\n";
    first = false;
    append_feature(out.text, f);
    out.flush_if_full();
  }
  out.text += "\n]}\n";
  out.finish();
}

std::string geojson_text(const IndexListing& listing) {
  std::string text;
  write_geojson(listing, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace ktx
