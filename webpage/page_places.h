// The gazetteer's places that a page carries: those in and about the catalogue's extent, as a
// packed array of its data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "atlas/gazetteer.h"
#include "atlas/listing.h"

namespace ktx {

// Up to `limit` of `places` (largest first, as the gazetteer lists them) that lie on a map of
// the listing or within a degree of one; a map of the whole world takes them all.
std::vector<const Place*> places_for_page(const IndexListing& listing,
                                          const std::vector<Place>& places, std::size_t limit);

// The places as one flat JSON array, five values a place: name, ASCII name ("" when it folds as
// the name does), country, latitude and longitude in ten-thousandths of a degree.
void append_page_places(std::string& out, const std::vector<const Place*>& places);

}  // namespace ktx
