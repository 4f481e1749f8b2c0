// The maps of an index as an RFC 7946 GeoJSON FeatureCollection with the OpenIndexMaps
// property names.
#pragma once

#include <string>
#include <string_view>

#include "atlas/listing.h"
#include "atlas/markup.h"

namespace ktx {

// One Feature per usable map, in the listing's order, each a MultiPolygon (two polygons across
// the antimeridian) with its bbox and properties; the maps without a usable extent are left out.
// UTF-8, no byte order mark, one Feature per line.
// The properties of every Feature, in the order written. The web page's own GeoJSON download
// names its properties from this list, so that the two cannot drift apart.
constexpr const char* kFeatureProperties[] = {
    "label",     "title",  "west",       "east",         "north",     "south",    "projection",
    "mapNumber", "record", "resolution", "northSouthKm", "centreLat", "centreLon"};
// One property's value as JSON text; `name` is one of kFeatureProperties.
std::string feature_property(const MapFeature& f, std::string_view name);

void write_geojson(const IndexListing& listing, const TextSink& sink);
std::string geojson_text(const IndexListing& listing);

}  // namespace ktx
