// The dump of a map index: its header as '#' lines, then every record in stored order as a CSV
// row of decoded values with both order columns.
#pragma once

#include <string>

#include "mapindex/map_index.h"

namespace ktx {

// Reads the whole index one record at a time; a damaged one dumps as far as its bytes go, with
// what is wrong told in comment lines. A record count past 32767 is "Overflow".
std::string dump_index(const IndexSource& source);

}  // namespace ktx
