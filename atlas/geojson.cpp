// GeoJSON writing: counter-clockwise rings with points along their parallels, west > east in the
// bbox across the antimeridian, every coordinate and extent with a decimal point.
#include "atlas/geojson.h"

#include <iterator>
#include <stdexcept>

#include "atlas/markup.h"
#include "format/shortest_text.h"

namespace ktx {

namespace {

void append_position(std::string& out, RepeatedTexts& reals, float lon, float lat) {
  out += '[';
  append_repeated(out, reals, lon);
  out += ',';
  append_repeated(out, reals, lat);
  out += "],";
}

void append_polygon(std::string& out, RepeatedTexts& reals, const LonLatBox& part) {
  out += "[[";
  visit_ring(part, [&](float lon, float lat) { append_position(out, reals, lon, lat); });
  out.back() = ']';
  out += ']';
}

// A whole number as JSON, in quotes or not.
void append_whole(std::string& out, unsigned long n, bool quoted) {
  if (quoted) out += '"';
  out += std::to_string(n);
  if (quoted) out += '"';
}

// Outside text as the inside of a JSON string.
void append_json_inside_quotes(std::string& out, std::string_view text) {
  std::string quoted;
  append_json_string(quoted, text);
  out.append(quoted, 1, quoted.size() - 2);
}

// Each property's value as JSON, row by row in the order of kFeatureProperties (held to it by
// the static_assert below); the coordinates among them share the feature's repeated texts.
struct PropertyWriter {
  std::string_view name;
  void (*append)(std::string& out, const MapFeature& f, RepeatedTexts& reals);
};
using F = const MapFeature&;
using R = RepeatedTexts&;
constexpr PropertyWriter kPropertyWriters[] = {
    {"label", [](std::string& o, F f, R) { append_whole(o, f.entry.map_number, true); }},
    {"title", [](std::string& o, F f, R) { append_json_string(o, cp437_text(f.entry.title)); }},
    {"west", [](std::string& o, F f, R r) { append_repeated(o, r, f.bounds.west); }},
    {"east", [](std::string& o, F f, R r) { append_repeated(o, r, f.bounds.east); }},
    {"north", [](std::string& o, F f, R r) { append_repeated(o, r, f.bounds.north); }},
    {"south", [](std::string& o, F f, R r) { append_repeated(o, r, f.bounds.south); }},
    {"projection",
     [](std::string& o, F f, R) {
       append_json_string(o, without_trailing_blanks(f.entry.projection_name));
     }},
    {"note",
     [](std::string& o, F f, R) {
       o += '"';
       append_map_description(o, f, append_json_inside_quotes);
       o += '"';
     }},
    {"mapNumber", [](std::string& o, F f, R) { append_whole(o, f.entry.map_number, false); }},
    {"record", [](std::string& o, F f, R) { append_whole(o, f.record, false); }},
    {"resolution",
     [](std::string& o, F f, R) {
       append_json_string(o, cp437_text(std::string_view(&f.entry.resolution, 1)));
     }},
    {"northSouthKm",
     [](std::string& o, F f, R) { append_whole(o, f.entry.north_south_km, false); }},
    {"centreLat", [](std::string& o, F f, R r) { append_repeated(o, r, f.entry.centre_lat); }},
    {"centreLon", [](std::string& o, F f, R r) { append_repeated(o, r, f.entry.centre_lon); }},
};

constexpr bool writers_follow_the_names() {
  if (std::size(kPropertyWriters) != std::size(kFeatureProperties)) return false;
  for (std::size_t i = 0; i < std::size(kPropertyWriters); ++i)
    if (kPropertyWriters[i].name != kFeatureProperties[i]) return false;
  return true;
}
static_assert(writers_follow_the_names());

}  // namespace

void append_geojson_feature(std::string& out, const MapFeature& f) {
  const LonLatBox& b = f.bounds;
  out += "{\"type\":\"Feature\",\"id\":";
  out += std::to_string(f.record);
  out += ",\"bbox\":[";
  RepeatedTexts reals{.real = true};
  for (float v : {b.west, b.south, b.east, b.north}) {
    append_repeated(out, reals, v);
    out += ',';
  }
  out.pop_back();
  out += "],\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
  for (int i = 0; i < f.part_count; ++i) {
    if (i > 0) out += ',';
    append_polygon(out, reals, f.parts[i]);
  }
  out += "]},\"properties\":{";
  for (const PropertyWriter& w : kPropertyWriters) {
    out += &w == kPropertyWriters ? "\"" : ",\"";
    out += w.name;
    out += "\":";
    w.append(out, f, reals);
  }
  out += "}}";
}

std::string feature_property(const MapFeature& f, std::string_view name) {
  for (const PropertyWriter& w : kPropertyWriters) {
    if (name != w.name) continue;
    std::string text;
    RepeatedTexts reals{.real = true};
    w.append(text, f, reals);
    return text;
  }
  throw std::logic_error("no feature property " + std::string(name));
}

namespace {

// The collection around the features that `each_map(visit)` hands over one at a time.
template <typename EachMap>
void write_collection(EachMap each_map, const TextSink& sink) {
  ChunkedText out(sink);
  out.text = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    out.text += first ? "\n" : ",\n";
    first = false;
    append_geojson_feature(out.text, f);
    out.flush_if_full();
  });
  out.text += "\n]}\n";
  out.finish();
}

}  // namespace

void write_geojson(const IndexListing& listing, const TextSink& sink) {
  write_collection(
      [&listing](const auto& visit) {
        for (const MapFeature& f : listing.maps) visit(f);
      },
      sink);
}

IndexListing write_geojson(std::string_view file_bytes, MapOrder order, const TextSink& sink) {
  IndexListing listing;
  write_collection([&](const auto& visit) { listing = walk_maps(file_bytes, order, visit); }, sink);
  return listing;
}

std::string geojson_text(const IndexListing& listing) {
  std::string text;
  write_geojson(listing, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace ktx
