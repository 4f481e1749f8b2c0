// One report: the map list of sort options 1-3 or the catalogue of option 4, written through the
// output channel under the progress display.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "listline/list_line.h"
#include "mapindex/map_index.h"
#include "report/output_channel.h"
#include "report/run_state.h"

namespace ktx {

constexpr int kMapsPerPage = 75;
constexpr int kReportLimit = 700;

// 115 characters; the disk file drops the first 9.
constexpr std::string_view kListHeader =
    "             Cnt MapNo   N-S   R Map Title             Projection    Cen-NS  Cen-EW"
    " Max-Lat Min-Lat Min-Lon Max-Lon";

// Opens the index and the output channel of rs.destination, writes the whole report and closes
// the channel. Esc pressed while the output takes nothing (a printer not ready, a FIFO nobody
// drains) stops it there and abandons the channel. Leaves the display class, the map count and
// the number of maps listed in the run state.
void run_report(Console& con, RunState& rs, OutputChannel& ch);

// The count text of the footers and the summary line: right-aligned in four columns when it
// fits, else written whole so the line grows by the extra characters.
void print_map_count(PrintStatement& st, std::int16_t map_count);

// The items the page footer and the catalogue's summary line begin with: the map count,
// " Maps", the display class, the date and the time, each but the count moving to the next zone.
void print_count_class_and_clock(PrintStatement& st, const RunState& rs);

// The page footer line (sort options 1-3 on the printers).
void write_page_footer(PrintTarget& ch, const RunState& rs, int page);

}  // namespace ktx
