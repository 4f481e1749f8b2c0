// The maps of an index as an RFC 7946 GeoJSON FeatureCollection with the OpenIndexMaps
// property names.
#pragma once

#include <string>

#include "atlas/listing.h"
#include "atlas/markup.h"

namespace ktx {

// One Feature per usable map, in the listing's order, each a MultiPolygon (two polygons across
// the antimeridian) with its bbox and properties; the maps without a usable extent are left out.
// UTF-8, no byte order mark, one Feature per line.
void write_geojson(const IndexListing& listing, const TextSink& sink);
std::string geojson_text(const IndexListing& listing);

}  // namespace ktx
