// The page without its script, for an index too large to show box by box and row by row: the
// coverage map with the boxes merged per grid cell, and the maps as the list report's lines.
#pragma once

#include <functional>
#include <string>

#include "atlas/listing.h"
#include "atlas/markup.h"
#include "atlas/picture_layout.h"

namespace ktx {

// The list report's line of the map at position k (from 0), in UTF-8, as the disk file has it.
using ListLine = std::function<std::string(int k, const MapEntry& entry)>;

// The side of a grid cell of the merged map, in the picture's pixels.
constexpr int kMergedCell = 8;

// Each cell of the map area that a box touches, filled in the outline colour of the topmost box
// there (the smallest, which the picture draws last); a path per colour, a cell row's run of one
// colour a rectangle of it.
void append_merged_boxes(std::string& out, const PictureLayout& p);

// The maps of the listing, a list report line each (line(k, entry), k counted from 0), in a
// <pre> as the disk list prints them.
void append_list_lines(std::string& out, const IndexListing& listing, const ListLine& line,
                       const TextSink& sink);

}  // namespace ktx
