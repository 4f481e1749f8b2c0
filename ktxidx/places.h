// The gazetteer installed beside ktxidx (share/ktxlst/places.tsv), read for the verbs that name
// places.
#pragma once

#include <vector>

#include "atlas/gazetteer.h"
#include "ktxidx/settings.h"
#include "platform/wait.h"

namespace ktx {

// The installed places; a missing or damaged file is a Failure that says which and why.
std::vector<Place> installed_places(Waiter& waiter);

// The same for a verb that goes on without them: what is wrong is one line on standard error,
// and there are no places.
std::vector<Place> installed_places_or_none(Waiter& waiter, const IdxSettings& settings);

}  // namespace ktx
