// The menu texts: the first character of each entry is the key that selects it. The report
// cycle shows them; the footers and the summary line name the sort option with them.
#pragma once

#include <string_view>

#include "report/choices.h"

namespace ktx {

constexpr std::string_view kSortEntries[] = {"1 - Map Size", "2 - Map Number", "3 - Map Title",
                                             "4 - Catalog of Maps"};
constexpr std::string_view kOutputEntries[] = {"2 - Laser Printer", "3 - Epson Printer",
                                               "4 - Disk File"};

// The entry from its `first`th character (counted from 1) on, at most 25 characters.
constexpr std::string_view entry_from(std::string_view entry, std::size_t first) {
  return entry.substr(first - 1, 25);
}

constexpr std::string_view sort_entry(SortOption sort) { return kSortEntries[menu_key(sort) - 1]; }
constexpr std::string_view output_entry(Destination destination) {
  return kOutputEntries[menu_key(destination) - 2];
}

}  // namespace ktx
