// GeoJSON writing: counter-clockwise rings with points along their parallels, west > east in the
// bbox across the antimeridian, every coordinate and extent with a decimal point.
#include "atlas/geojson.h"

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

void append_member(std::string& out, const char* name, const std::string& json_value) {
  out += ",\"";
  out += name;
  out += "\":";
  out += json_value;
}

}  // namespace

void append_geojson_feature(std::string& out, const MapFeature& f) {
  const MapEntry& e = f.entry;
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
  out += "]},\"properties\":{\"label\":";
  out += json_string(std::to_string(e.map_number));
  append_member(out, "title", json_string(cp437_text(e.title)));
  append_member(out, "west", shortest_real(b.west));
  append_member(out, "east", shortest_real(b.east));
  append_member(out, "north", shortest_real(b.north));
  append_member(out, "south", shortest_real(b.south));
  append_member(out, "projection", json_string(without_trailing_blanks(e.projection_name)));
  append_member(out, "note", json_string(map_description(f)));
  append_member(out, "mapNumber", std::to_string(e.map_number));
  append_member(out, "record", std::to_string(f.record));
  append_member(out, "resolution", json_string(cp437_text(std::string(1, e.resolution))));
  append_member(out, "northSouthKm", std::to_string(e.north_south_km));
  append_member(out, "centreLat", shortest_real(e.centre_lat));
  append_member(out, "centreLon", shortest_real(e.centre_lon));
  out += "}}";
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
