// The dump of a map index: its header as '#' lines, then every record in stored order as a CSV
// row of decoded values with both order columns.
#pragma once

#include <string>

#include "mapindex/map_index.h"

namespace ktx {

// Reads the whole file one record at a time; a damaged file dumps as far as its bytes go, with
// what is wrong told in comment lines.
std::string dump_index(const MapIndex& index);

}  // namespace ktx
