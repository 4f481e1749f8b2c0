// GeoJSON writing: counter-clockwise rings with points along their parallels, west > east in the
// bbox across the antimeridian, every coordinate and extent with a decimal point.
#include "atlas/geojson.h"

#include <charconv>
#include <iterator>
#include <stdexcept>

#include "atlas/markup.h"
#include "format/shortest_text.h"

namespace ktx {

namespace {

void append_position(std::string& out, RepeatedTexts& reals, float lon, float lat) {
  out += '[';
  append_repeated(out, reals, lon, true);
  out += ',';
  append_repeated(out, reals, lat, true);
  out += "],";
}

void append_polygon(std::string& out, RepeatedTexts& reals, const LonLatBox& part) {
  out += "[[";
  visit_ring(part, [&](float lon, float lat) { append_position(out, reals, lon, lat); });
  out.back() = ']';
  out += ']';
}

void append_whole(std::string& out, unsigned long n) {
  char text[24];
  out.append(text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, n).ptr - text));
}

// A text of the index through the code page, then `escape`: its characters held in the
// scratch's room.
void append_cp437_escaped(std::string& out, std::string_view bytes, FeatureScratch& scratch,
                          TextEscape escape) {
  scratch.text.clear();
  append_cp437_text(scratch.text, bytes);
  escape(out, scratch.text);
}

// Each property's value, row by row in the order of kFeatureProperties (held to it by the
// static_assert below): a string's characters through the escaper, a number as it is written;
// the coordinates among them share the feature's repeated texts.
using F = const MapFeature&;
using S = FeatureScratch&;
using E = TextEscape;
struct PropertyWriter {
  std::string_view name;
  void (*append)(std::string& out, F f, S scratch, E escape);
};
constexpr PropertyWriter kPropertyWriters[] = {
    {"label", [](std::string& o, F f, S, E) { append_whole(o, f.entry.map_number); }},
    {"title", [](std::string& o, F f, S s, E e) { append_cp437_escaped(o, f.entry.title, s, e); }},
    {"west",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.bounds.west, true); }},
    {"east",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.bounds.east, true); }},
    {"north",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.bounds.north, true); }},
    {"south",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.bounds.south, true); }},
    {"projection",
     [](std::string& o, F f, S, E e) { e(o, without_trailing_blanks(f.entry.projection_name)); }},
    {"note", [](std::string& o, F f, S s, E e) { append_map_description(o, f, e, s.numbers); }},
    {"mapNumber", [](std::string& o, F f, S, E) { append_whole(o, f.entry.map_number); }},
    {"record", [](std::string& o, F f, S, E) { append_whole(o, f.record); }},
    {"resolution",
     [](std::string& o, F f, S s, E e) {
       append_cp437_escaped(o, std::string_view(&f.entry.resolution, 1), s, e);
     }},
    {"northSouthKm", [](std::string& o, F f, S, E) { append_whole(o, f.entry.north_south_km); }},
    {"centreLat",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.entry.centre_lat, true); }},
    {"centreLon",
     [](std::string& o, F f, S s, E) { append_repeated(o, s.numbers, f.entry.centre_lon, true); }},
};

// One property as JSON: a string in quotes.
void append_json_value(std::string& out, const MapFeature& f, std::size_t property,
                       FeatureScratch& scratch) {
  const bool text = kFeaturePropertyTypes[property] == PropertyType::kString;
  if (text) out += '"';
  kPropertyWriters[property].append(out, f, scratch, append_json_text);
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

void append_geojson_feature(std::string& out, const MapFeature& f, const UrlTemplates& links,
                            FeatureScratch& scratch) {
  const LonLatBox& b = f.bounds;
  RepeatedTexts& reals = scratch.numbers;
  out += "{\"type\":\"Feature\",\"id\":";
  append_whole(out, f.record);
  out += ",\"bbox\":[";
  for (float v : {b.west, b.south, b.east, b.north}) {
    append_repeated(out, reals, v, true);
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
    append_json_value(out, f, i, scratch);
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

void append_geojson_feature(std::string& out, const MapFeature& f, const UrlTemplates& links) {
  FeatureScratch scratch;
  append_geojson_feature(out, f, links, scratch);
}

std::string feature_property(const MapFeature& f, std::string_view name) {
  for (std::size_t i = 0; i < std::size(kPropertyWriters); ++i) {
    if (name != kPropertyWriters[i].name) continue;
    std::string text;
    FeatureScratch scratch;
    append_json_value(text, f, i, scratch);
    return text;
  }
  throw std::logic_error("no feature property " + std::string(name));
}

void append_feature_value(std::string& out, const MapFeature& f, std::size_t property,
                          TextEscape escape, FeatureScratch& scratch) {
  kPropertyWriters[property].append(out, f, scratch, escape);
}

namespace {

// The collection around the features that `each_map(visit)` hands over one at a time.
template <typename EachMap>
void write_collection(EachMap each_map, const TextSink& sink, const UrlTemplates& links) {
  ChunkedText out(sink);
  out.text = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  FeatureScratch scratch;
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    out.text += first ? "\n" : ",\n";
    first = false;
    append_geojson_feature(out.text, f, links, scratch);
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
