// One map's line of the list report, as the print service writes it: the report's lines and
// ktxidx covering's, which are the disk file's.
#pragma once

#include <string>
#include <string_view>

#include "format/compiled_template.h"
#include "format/print.h"
#include "mapindex/map_index.h"

namespace ktx {

// The disk file drops the printers' first 9 columns.
constexpr int kDiskFileCut = 9;

// 84 characters, then the extent template once per extent value.
constexpr std::string_view kListLineTemplate =
    "            #### ##### #####km \\\\\\                   \\ \\          \\ ####.## ####.## ";
constexpr std::string_view kExtentTemplate = "####.## ";

// The line's templates parsed once for all the lines of a report.
struct ListLineFormat {
  CompiledTemplate line;
  CompiledTemplate extent;
  std::string text;  // the room a line is made in
};
ListLineFormat list_line_format(std::string_view line_template);

// One list line: the line template filled with position k + 1 and the entry, the extent
// template once per extent value, then the line end. The line goes to the target in one write.
void write_list_line(PrintTarget& t, ListLineFormat& format, int k, const MapEntry& e);
// The same for a single line.
void write_list_line(PrintTarget& t, std::string_view line_template, int k, const MapEntry& e);

}  // namespace ktx
