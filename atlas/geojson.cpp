// GeoJSON writing: counter-clockwise rings with points along their parallels, west > east in the
// bbox across the antimeridian, every coordinate and extent with a decimal point.
#include "atlas/geojson.h"

#include <stdexcept>

#include "atlas/markup.h"
#include "format/number_text.h"

namespace ktx {

namespace {

void append_position(std::string& out, float lon, float lat) {
  out += '[';
  out += shortest_real(lon);
  out += ',';
  out += shortest_real(lat);
  out += "],";
}

void append_polygon(std::string& out, const LonLatBox& part) {
  out += "[[";
  visit_ring(part, [&out](float lon, float lat) { append_position(out, lon, lat); });
  out.back() = ']';
  out += ']';
}

}  // namespace

void append_geojson_feature(std::string& out, const MapFeature& f) {
  const LonLatBox& b = f.bounds;
  out += "{\"type\":\"Feature\",\"id\":";
  out += std::to_string(f.record);
  out += ",\"bbox\":[";
  out += shortest_real(b.west) + ',' + shortest_real(b.south) + ',' + shortest_real(b.east) + ',' +
         shortest_real(b.north);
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

std::string feature_property(const MapFeature& f, std::string_view name) {
  const MapEntry& e = f.entry;
  const LonLatBox& b = f.bounds;
  if (name == "label") return json_string(std::to_string(e.map_number));
  if (name == "title") return json_string(cp437_text(e.title));
  if (name == "west") return shortest_real(b.west);
  if (name == "east") return shortest_real(b.east);
  if (name == "north") return shortest_real(b.north);
  if (name == "south") return shortest_real(b.south);
  if (name == "projection") return json_string(without_trailing_blanks(e.projection_name));
  if (name == "note") return json_string(map_description(f));
  if (name == "mapNumber") return std::to_string(e.map_number);
  if (name == "record") return std::to_string(f.record);
  if (name == "resolution") return json_string(cp437_text(std::string(1, e.resolution)));
  if (name == "northSouthKm") return std::to_string(e.north_south_km);
  if (name == "centreLat") return shortest_real(e.centre_lat);
  if (name == "centreLon") return shortest_real(e.centre_lon);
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
    append_geojson_feature(out.text, f);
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
