// The base map a page carries, as its data's "land": the built-in 1:110m land of the world and,
// for a catalogue that lies in one region, the finest level whose part over that region (with a
// margin) is small enough, clipped to it, with its borders; a world-wide catalogue has the
// 1:110m borders.
//
// "land": {"world": [rings in tenths of a degree, as world_land holds them],
//          "steps": steps a degree of the rest, "box": [west, south, east, north] or null,
//          "detail": [rings], "borders": [lines]}
// where the detail's rings and the borders' lines are each a point count and then the points,
// the first as longitude, latitude in steps and every other as its difference from the one
// before. The detail is drawn inside the box, the world's land outside it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "atlas/base_map.h"
#include "atlas/listing.h"

namespace ktx {

inline constexpr std::size_t kMostPagePoints = 40'000;  // about 250 KB of the page

// A catalogue whose maps span more than this is world-wide.
inline constexpr double kRegionalWidth = 120, kRegionalHeight = 80;  // degrees

struct PageBaseMap {
  std::optional<LonLatBox> box;  // where `shapes` replaces the world's land; none for the world
  BaseMap shapes;                // the detail's rings (none for the world) and the borders
};

// `levels` in kBaseLevels' order, null where a level's file was not read.
PageBaseMap page_base_map(const IndexListing& listing, const std::vector<const BaseMap*>& levels);

// The object above, after "land":.
void append_page_land(std::string& out, const PageBaseMap& base);

}  // namespace ktx
