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

void append_whole(std::string& out, unsigned long n) { out += std::to_string(n); }

// Outside text as the inside of a JSON string.
void append_json_inside_quotes(std::string& out, std::string_view text) {
  std::string quoted;
  append_json_string(quoted, text);
  out.append(quoted, 1, quoted.size() - 2);
}

// Each property's value, row by row in the order of kFeatureProperties (held to it by the
// static_assert below): a string's characters through the escaper, a number as it is written;
// the coordinates among them share the feature's repeated texts.
using F = const MapFeature&;
using R = RepeatedTexts&;
using E = TextEscape;
struct PropertyWriter {
  std::string_view name;
  void (*append)(std::string& out, F f, R reals, E escape);
};
constexpr PropertyWriter kPropertyWriters[] = {
    {"label", [](std::string& o, F f, R, E) { append_whole(o, f.entry.map_number); }},
    {"title", [](std::string& o, F f, R, E e) { e(o, cp437_text(f.entry.title)); }},
    {"west", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.bounds.west); }},
    {"east", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.bounds.east); }},
    {"north", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.bounds.north); }},
    {"south", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.bounds.south); }},
    {"projection",
     [](std::string& o, F f, R, E e) { e(o, without_trailing_blanks(f.entry.projection_name)); }},
    {"note", [](std::string& o, F f, R, E e) { append_map_description(o, f, e); }},
    {"mapNumber", [](std::string& o, F f, R, E) { append_whole(o, f.entry.map_number); }},
    {"record", [](std::string& o, F f, R, E) { append_whole(o, f.record); }},
    {"resolution", [](std::string& o, F f, R,
                      E e) { e(o, cp437_text(std::string_view(&f.entry.resolution, 1))); }},
    {"northSouthKm", [](std::string& o, F f, R, E) { append_whole(o, f.entry.north_south_km); }},
    {"centreLat", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.entry.centre_lat); }},
    {"centreLon", [](std::string& o, F f, R r, E) { append_repeated(o, r, f.entry.centre_lon); }},
};

// One property as JSON: a string in quotes.
void append_json_value(std::string& out, const MapFeature& f, std::size_t property,
                       RepeatedTexts& reals) {
  const bool text = kFeaturePropertyTypes[property] == PropertyType::kString;
  if (text) out += '"';
  kPropertyWriters[property].append(out, f, reals, append_json_inside_quotes);
  if (text) out += '"';
}

constexpr bool writers_follow_the_names() {
  if (std::size(kPropertyWriters) != std::size(kFeatureProperties)) return false;
  for (std::size_t i = 0; i < std::size(kPropertyWriters); ++i)
    if (kPropertyWriters[i].name != kFeatureProperties[i]) return false;
  return true;
}
static_assert(writers_follow_the_names());

}  // namespace

void append_geojson_feature(std::string& out, const MapFeature& f, const UrlTemplates& links) {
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
  for (std::size_t i = 0; i < std::size(kPropertyWriters); ++i) {
    out += i == 0 ? "\"" : ",\"";
    out += kPropertyWriters[i].name;
    out += "\":";
    append_json_value(out, f, i, reals);
  }
  if (links.any()) {
    out += ",\"available\":true";
    for (const auto& link : links.by_field) {
      if (!link) continue;
      out += ",\"";
      out += kLinkFieldNames[static_cast<std::size_t>(link->field)];
      out += "\":";
      append_json_string(out, expand_url(*link, f));
    }
  }
  out += "}}";
}

std::string feature_property(const MapFeature& f, std::string_view name) {
  for (std::size_t i = 0; i < std::size(kPropertyWriters); ++i) {
    if (name != kPropertyWriters[i].name) continue;
    std::string text;
    RepeatedTexts reals{.real = true};
    append_json_value(text, f, i, reals);
    return text;
  }
  throw std::logic_error("no feature property " + std::string(name));
}

void append_feature_value(std::string& out, const MapFeature& f, std::size_t property,
                          TextEscape escape) {
  RepeatedTexts reals{.real = true};
  kPropertyWriters[property].append(out, f, reals, escape);
}

namespace {

// The collection around the features that `each_map(visit)` hands over one at a time.
template <typename EachMap>
void write_collection(EachMap each_map, const TextSink& sink, const UrlTemplates& links) {
  ChunkedText out(sink);
  out.text = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    out.text += first ? "\n" : ",\n";
    first = false;
    append_geojson_feature(out.text, f, links);
    out.flush_if_full();
  });
  out.text += "\n]}\n";
  out.finish();
}

}  // namespace

void write_geojson(const IndexListing& listing, const TextSink& sink, const UrlTemplates& links) {
  write_collection(
      [&listing](const auto& visit) {
        for (const MapFeature& f : listing.maps) visit(f);
      },
      sink, links);
}

IndexListing write_geojson(std::string_view file_bytes, MapOrder order, const TextSink& sink,
                           const UrlTemplates& links) {
  IndexListing listing;
  write_collection([&](const auto& visit) { listing = walk_maps(file_bytes, order, visit); }, sink,
                   links);
  return listing;
}

std::string geojson_text(const IndexListing& listing, const UrlTemplates& links) {
  std::string text;
  write_geojson(
      listing, [&text](std::string_view piece) { text += piece; }, links);
  return text;
}

}  // namespace ktx
