// ktxidx covering: the maps that cover a point typed, a place of the gazetteer, or meet a box,
// smallest first or in an order column's order, as list report lines or dump rows.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "atlas/covering.h"
#include "atlas/gazetteer.h"
#include "atlas/listing.h"
#include "ktxidx/settings.h"
#include "platform/message_text.h"
#include "platform/wait.h"

namespace ktx {

enum class CoveringAsk { kAt, kBox, kPlace };

struct CoveringRequest {
  std::string file;
  CoveringAsk ask = CoveringAsk::kAt;
  double lat = 0, lon = 0;        // --at's point
  GeoBox box;                     // --box's
  std::string place;              // --place's name, perhaps with ", CC"
  std::optional<MapOrder> order;  // none: smallest first
  bool csv = false;
};

// The words after the verb (argv[0] is the verb); a usage error comes back as its message.
std::variant<CoveringRequest, MessageText> read_covering_args(int argc, const char* const* argv);

// The place a --place names, or the failure that says why none: no such name, or a name of
// places in more than one country, listed largest first. `note` says which of several places of
// one country was taken.
const Place& chosen_place(const std::vector<Place>& places, const std::string& query,
                          MessageText& note);

// The maps of the listing that cover the request's point or meet its box, smallest first (area
// on the sphere, then map number, then record) or in the listing's order.
std::vector<const MapFeature*> covering_maps(const IndexListing& listing,
                                             const CoveringRequest& req);

// The list report's line for the map at position k (counted from 0), as the disk file writes it,
// in UTF-8 without trailing blanks.
std::string list_line_utf8(int k, const MapEntry& e);

int run_covering(Waiter& waiter, const IdxSettings& settings, int argc, char** argv);

}  // namespace ktx
