// One map's line of the list report, as the print service writes it: the report's lines and
// ktxidx covering's, which are the disk file's.
#pragma once

#include <string_view>

#include "format/print.h"
#include "mapindex/map_index.h"

namespace ktx {

// The disk file drops the printers' first 9 columns.
constexpr int kDiskFileCut = 9;

// 84 characters, then the extent template once per extent value.
constexpr std::string_view kListLineTemplate =
    "            #### ##### #####km \\\\\\                   \\ \\          \\ ####.## ####.## ";
constexpr std::string_view kExtentTemplate = "####.## ";

// One list line: the line template filled with position k + 1 and the entry, the extent
// template once per extent value, then the line end.
void write_list_line(PrintTarget& t, std::string_view line_template, int k, const MapEntry& e);

}  // namespace ktx
