// The catalogue as one self-contained web page: the table of maps beside the coverage map, with
// its style, script and drawing inline.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/base_map.h"
#include "atlas/gazetteer.h"
#include "atlas/listing.h"
#include "atlas/markup.h"
#include "webpage/page_static.h"

namespace ktx {

struct WebPageOptions {
  std::string index_name;  // the index file's name, for the heading (UTF-8)
  MapOrder order = MapOrder::kStored;
  // The gazetteer, largest first, of which the page carries up to place_limit in and about the
  // maps' extent for its search and its map; none without one.
  const std::vector<Place>* places = nullptr;
  std::size_t place_limit = 0;
  std::vector<const BaseMap*> base_levels = {};  // in kBaseLevels' order, null where not read
  // Above kStaticMapLimit maps, the page without its script lists them in these lines; without
  // it, in its table all the same.
  ListLine list_line = nullptr;
};

// The most maps that the page without its script shows box by box and in a table; past it, the
// boxes merged per grid cell and the list report's lines.
constexpr std::size_t kStaticMapLimit = 5000;

// The whole page, in UTF-8: the rows of `listing` (the maps of `index_bytes`, listed in
// options.order), sorted by title through each record's place in the index's own title order,
// and the maps as ktxidx picture draws them. A damaged index makes a page of what list_maps
// could read. Written to the sink in pieces, so that the page of the largest index is never held
// whole.
void write_web_page(std::string_view index_bytes, const IndexListing& listing,
                    const WebPageOptions& options, const TextSink& sink);
std::string web_page(std::string_view index_bytes, const IndexListing& listing,
                     const WebPageOptions& options);

// The Content-Security-Policy of a page whose only script is `script`: nothing from anywhere,
// that script by its sha256 hash.
std::string content_security_policy(std::string_view script);

// "sha256-" and the base64 of the SHA-256 of the text, as a CSP source names a script.
std::string sha256_source(std::string_view text);

// A report's "####.##" field as the page shows it: rounded as the report rounds, without the
// report's padding or its too-wide mark.
std::string two_decimals(float value);

}  // namespace ktx
