// GeoJSON writing: counter-clockwise rings, west > east in the bbox across the antimeridian.
#include "atlas/geojson.h"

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

void append_member(std::string& out, const char* name, const std::string& json_value) {
  out += ",\"";
  out += name;
  out += "\":";
  out += json_value;
}

void append_feature(std::string& out, const MapFeature& f) {
  const MapEntry& e = f.entry;
  const LonLatBox& b = f.bounds;
  out += "{\"type\":\"Feature\",\"bbox\":[";
  out += shortest_number(b.west) + ',' + shortest_number(b.south) + ',' + shortest_number(b.east) +
         ',' + shortest_number(b.north);
  out += "],\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
  for (int i = 0; i < f.part_count; ++i) {
    if (i > 0) out += ',';
    append_polygon(out, f.parts[i]);
  }
  out += "]},\"properties\":{\"label\":";
  out += json_string(std::to_string(e.map_number));
  append_member(out, "title", json_string(cp437_text(e.title)));
  append_member(out, "west", shortest_number(b.west));
  append_member(out, "east", shortest_number(b.east));
  append_member(out, "north", shortest_number(b.north));
  append_member(out, "south", shortest_number(b.south));
  append_member(out, "projection", json_string(without_trailing_blanks(e.projection_name)));
  append_member(out, "mapNumber", std::to_string(e.map_number));
  append_member(out, "record", std::to_string(f.record));
  append_member(out, "resolution", json_string(cp437_text(std::string(1, e.resolution))));
  append_member(out, "northSouthKm", std::to_string(e.north_south_km));
  append_member(out, "centreLat", shortest_number(e.centre_lat));
  append_member(out, "centreLon", shortest_number(e.centre_lon));
  out += "}}";
}

}  // namespace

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
