// The maps of an index as an RFC 7946 GeoJSON FeatureCollection with the OpenIndexMaps
// property names.
#pragma once

#include <string>
#include <string_view>

#include "atlas/listing.h"
#include "atlas/markup.h"

namespace ktx {

// One usable map as a Feature, the same wherever a GeoJSON of the maps is made:
//   id          the record, counted from 1
//   bbox        west, south, east, north as stored (west > east across the antimeridian)
//   geometry    a MultiPolygon of the feature's parts (two across the antimeridian), each ring
//               as visit_ring gives it, with points along the parallels of a part wider than
//               kParallelStep
//   properties  kFeatureProperties in order
// Coordinates, bbox, extents and centres have a decimal point always (shortest_real), so that
// GDAL types them Real whatever the index holds.
void append_geojson_feature(std::string& out, const MapFeature& f);

// The properties of every Feature, in the order written: those of OpenIndexMaps (the note is
// map_description, which GeoBlacklight shows), then this catalogue's own. The web page's own
// GeoJSON download names its properties from this list, so that the two cannot drift apart.
constexpr const char* kFeatureProperties[] = {
    "label", "title",     "west",   "east",       "north",        "south",     "projection",
    "note",  "mapNumber", "record", "resolution", "northSouthKm", "centreLat", "centreLon"};
// One property's value as JSON text; `name` is one of kFeatureProperties.
std::string feature_property(const MapFeature& f, std::string_view name);

// One Feature per usable map, in the listing's order; the maps without a usable extent are left
// out. UTF-8, no byte order mark, one Feature per line.
void write_geojson(const IndexListing& listing, const TextSink& sink);
// The same from an index's bytes, each Feature written as its map is read (walk_maps); the
// listing returned has no maps.
IndexListing write_geojson(std::string_view file_bytes, MapOrder order, const TextSink& sink);
std::string geojson_text(const IndexListing& listing);

}  // namespace ktx
