// The catalogue of sort option 4: title line, category headings, four entries a line, summary.
#pragma once

#include "format/print.h"
#include "mapindex/map_index.h"
#include "report/run_state.h"

namespace ktx {

struct CatalogueState {
  int scan_start = 0;   // the lowest map number the next category scan examines
  int entry_count = 0;  // entries on the current, unfinished line (0-3)
};

constexpr std::string_view kCatalogueTitle = "Catalog of Kartolux maps by catagory";
constexpr std::string_view kCatalogueEntryTemplate = "  ###### \\                    \\  ";

CatalogueState start_catalogue();
void write_catalogue_title(PrintTarget& ch);
void write_catalogue_entry(PrintTarget& ch, CatalogueState& cat, const MapEntry& entry);
void write_summary_line(PrintTarget& ch, const RunState& rs);

}  // namespace ktx
