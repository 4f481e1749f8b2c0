// The maps of an index as a KML 2.2 document: one Placemark per usable map, styled by its
// resolution letter in the picture's colours.
#pragma once

#include <string>
#include <string_view>

#include "atlas/listing.h"
#include "atlas/markup.h"
#include "atlas/url_template.h"

namespace ktx {

// `name` names the Document (the index file's name, UTF-8). Maps without a usable extent are
// left out. The Document holds the Styles, one Schema ("map") of the properties and links, the
// placemarks, and last a Folder of the maps that cover the whole world, hidden at first
// (covers_whole_world).
void write_kml(const IndexListing& listing, const std::string& name, const TextSink& sink,
               const UrlTemplates& links = {});
// The same from an index's bytes, each Placemark written as its map is read (walk_maps); the
// listing returned has no maps.
IndexListing write_kml(std::string_view file_bytes, MapOrder order, const std::string& name,
                       const TextSink& sink, const UrlTemplates& links = {});
std::string kml_text(const IndexListing& listing, const std::string& name,
                     const UrlTemplates& links = {});

}  // namespace ktx
