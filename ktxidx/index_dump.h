// The dump of a map index: its header as '#' lines, then every record in stored order as a CSV
// row of decoded values with both order columns.
#pragma once

#include <string>

#include "mapindex/map_index.h"

namespace ktx {

// Reads the whole index one record at a time; a damaged one dumps as far as its bytes go, with
// what is wrong told in comment lines. A file longer than the reports read (32767 records) is
// dumped as far as its header's map count.
std::string dump_index(const IndexSource& source);

}  // namespace ktx
