// The two choices of a report, as the dialogue's menus key them: what it is sorted by (keys 1-4)
// and where it goes (keys 2-4), and what each choice means for the report.
#pragma once

#include <optional>

#include "mapindex/map_index.h"

namespace ktx {

enum class SortOption { kSize = 1, kNumber, kTitle, kCatalogue };
enum class Destination { kLaser = 2, kEpson, kDisk };

constexpr int menu_key(SortOption sort) { return static_cast<int>(sort); }
constexpr int menu_key(Destination destination) { return static_cast<int>(destination); }

constexpr std::optional<SortOption> sort_option_for_key(int key) {
  if (key < menu_key(SortOption::kSize) || key > menu_key(SortOption::kCatalogue))
    return std::nullopt;
  return static_cast<SortOption>(key);
}
constexpr std::optional<Destination> destination_for_key(int key) {
  if (key < menu_key(Destination::kLaser) || key > menu_key(Destination::kDisk))
    return std::nullopt;
  return static_cast<Destination>(key);
}

constexpr bool is_printer(Destination destination) {
  return destination == Destination::kLaser || destination == Destination::kEpson;
}

// The order the index is read in: the map size listing is the stored order, and the catalogue
// comes in map number order.
constexpr MapOrder index_order(SortOption sort) {
  switch (sort) {
    case SortOption::kNumber:
    case SortOption::kCatalogue:
      return MapOrder::kNumber;
    case SortOption::kTitle:
      return MapOrder::kTitle;
    default:
      return MapOrder::kStored;
  }
}

}  // namespace ktx
