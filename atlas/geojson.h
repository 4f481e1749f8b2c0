// The maps of an index as an RFC 7946 GeoJSON FeatureCollection with the OpenIndexMaps
// property names.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "atlas/listing.h"
#include "atlas/markup.h"
#include "atlas/url_template.h"
#include "format/shortest_text.h"

namespace ktx {

// One usable map as a Feature, the same wherever a GeoJSON of the maps is made:
//   id          the record, counted from 1
//   bbox        west, south, east, north as stored (west > east across the antimeridian)
//   geometry    a MultiPolygon of the feature's parts (two across the antimeridian), each ring
//               as visit_ring gives it, with points along the parallels of a part wider than
//               kParallelStep
//   properties  kFeatureProperties in order, then with link patterns `available` (true) and
//               the links, in the order of kLinkFieldNames
// Coordinates, bbox, extents and centres have a decimal point always (shortest_real), so that
// GDAL types them Real whatever the index holds.
void append_geojson_feature(std::string& out, const MapFeature& f, const UrlTemplates& links = {});
// What a writer keeps from feature to feature, so that a feature's values need no heap: the
// texts of its numbers, each made once (append_repeated), and room for a title's characters.
struct FeatureScratch {
  RepeatedTexts numbers{.real = true};
  std::string text;
};
void append_geojson_feature(std::string& out, const MapFeature& f, const UrlTemplates& links,
                            FeatureScratch& scratch);

// The properties of every Feature, in the order written: those of OpenIndexMaps (the note is
// map_description, which GeoBlacklight shows), then this catalogue's own. The web page's own
// GeoJSON download names its properties from this list, so that the two cannot drift apart.
constexpr const char* kFeatureProperties[] = {
    "label", "title",     "west",   "east",       "north",        "south",     "projection",
    "note",  "mapNumber", "record", "resolution", "northSouthKm", "centreLat", "centreLon"};
// Their types, as a typed reader (GDAL, a KML Schema) takes them.
enum class PropertyType { kString, kInt, kDouble, kBool };
constexpr PropertyType kFeaturePropertyTypes[] = {
    PropertyType::kString, PropertyType::kString, PropertyType::kDouble, PropertyType::kDouble,
    PropertyType::kDouble, PropertyType::kDouble, PropertyType::kString, PropertyType::kString,
    PropertyType::kInt,    PropertyType::kInt,    PropertyType::kString, PropertyType::kInt,
    PropertyType::kDouble, PropertyType::kDouble};
static_assert(std::size(kFeatureProperties) == std::size(kFeaturePropertyTypes));
// One property's value as JSON text; `name` is one of kFeatureProperties.
std::string feature_property(const MapFeature& f, std::string_view name);
// The value of kFeatureProperties[property] as text: a string's characters through `escape`, a
// number as the GeoJSON has it. The KML's data are these, so that both files say the same.
constexpr std::size_t kFeaturePropertyCount = std::size(kFeatureProperties);
void append_feature_value(std::string& out, const MapFeature& f, std::size_t property,
                          TextEscape escape, FeatureScratch& scratch);

// One Feature per usable map, in the listing's order; the maps without a usable extent are left
// out. UTF-8, no byte order mark, one Feature per line.
void write_geojson(const IndexListing& listing, const TextSink& sink,
                   const UrlTemplates& links = {});
// The same from an index's bytes, each Feature written as its map is read (walk_maps); the
// listing returned has no maps.
IndexListing write_geojson(std::string_view file_bytes, MapOrder order, const TextSink& sink,
                           const UrlTemplates& links = {});
std::string geojson_text(const IndexListing& listing, const UrlTemplates& links = {});

}  // namespace ktx
