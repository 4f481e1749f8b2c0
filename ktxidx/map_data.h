// What the picture and the page draw from the data files beside the programs: the base map's
// levels and the gazetteer's places. A missing or damaged file is said in one line and the map
// is drawn without it: the built-in 1:110m land, or no place names.
#pragma once

#include <vector>

#include "atlas/base_map.h"
#include "atlas/gazetteer.h"
#include "ktxidx/settings.h"
#include "platform/wait.h"

namespace ktx {

BaseMap picture_base_map(Waiter& waiter, const IdxSettings& settings, double pixels_per_degree);
// The gazetteer, for a verb that needs it: a missing or damaged file is a Failure.
std::vector<Place> installed_places(Waiter& waiter);
// The gazetteer for the page's search and map, or none.
std::vector<Place> page_places(Waiter& waiter, const IdxSettings& settings);
// The places of `fewest` people or more, those the picture can name.
std::vector<Place> picture_places(Waiter& waiter, const IdxSettings& settings, double fewest);
// Every level in kBaseLevels' order, coarsest first, as far as the first that cannot be read.
std::vector<BaseMap> page_base_levels(Waiter& waiter, const IdxSettings& settings);

}  // namespace ktx
