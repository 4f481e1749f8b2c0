// Which places a page carries, by a grid of whole degrees marked where the maps lie.
#include "webpage/page_places.h"

#include <algorithm>
#include <cmath>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"

namespace ktx {

namespace {

constexpr int kColumns = 360, kRows = 180;
// The margin about the maps, in cells of the grid: a place just off a sheet's edge is still
// one its users look for.
constexpr int kMargin = 1;

// Cells of one degree, marked through a difference grid so that a large map costs no more
// than a small one.
class CellGrid {
 public:
  CellGrid() : counts_((kColumns + 1) * (kRows + 1), 0) {}

  // Columns x0..x1 and rows y0..y1, inclusive; columns past either end wrap round the world.
  void mark(int x0, int x1, int y0, int y1) {
    y0 = std::max(0, y0);
    y1 = std::min(kRows - 1, y1);
    if (y0 > y1) return;
    if (x1 - x0 >= kColumns - 1) {
      add(0, kColumns - 1, y0, y1);
    } else if (x0 < 0) {
      add(x0 + kColumns, kColumns - 1, y0, y1);
      add(0, x1, y0, y1);
    } else if (x1 >= kColumns) {
      add(x0, kColumns - 1, y0, y1);
      add(0, x1 - kColumns, y0, y1);
    } else {
      add(x0, x1, y0, y1);
    }
  }

  // The running sums: after this, a cell is marked when its count is above zero.
  void finish() {
    for (int y = 0; y <= kRows; ++y)
      for (int x = 0; x <= kColumns; ++x) {
        int& c = counts_[index(x, y)];
        if (x > 0) c += counts_[index(x - 1, y)];
        if (y > 0) c += counts_[index(x, y - 1)];
        if (x > 0 && y > 0) c -= counts_[index(x - 1, y - 1)];
      }
  }

  bool marked(double lat, double lon) const {
    const int x = std::clamp(static_cast<int>(std::floor(lon + 180)), 0, kColumns - 1);
    const int y = std::clamp(static_cast<int>(std::floor(lat + 90)), 0, kRows - 1);
    return counts_[index(x, y)] > 0;
  }

 private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * (kColumns + 1) + static_cast<std::size_t>(x);
  }
  void add(int x0, int x1, int y0, int y1) {
    ++counts_[index(x0, y0)];
    --counts_[index(x1 + 1, y0)];
    --counts_[index(x0, y1 + 1)];
    ++counts_[index(x1 + 1, y1 + 1)];
  }
  std::vector<int> counts_;
};

int cell_of(float degrees, int offset) {
  return static_cast<int>(std::floor(static_cast<double>(degrees) + offset));
}

void append_ten_thousandths(std::string& out, double degrees) {
  out += std::to_string(static_cast<long>(std::lround(degrees * 10000)));
}

}  // namespace

std::vector<const Place*> places_for_page(const IndexListing& listing,
                                          const std::vector<Place>& places, std::size_t limit) {
  std::vector<const Place*> chosen;
  if (limit == 0) return chosen;
  CellGrid grid;
  for (const MapFeature& f : listing.maps) {
    if (!usable(f)) continue;
    if (covers_whole_world(f)) {
      grid.mark(0, kColumns - 1, 0, kRows - 1);
      continue;
    }
    for (int p = 0; p < f.part_count; ++p) {
      const LonLatBox& b = f.parts[p];
      // A box that ends on a whole degree ends in the cell before it.
      grid.mark(
          cell_of(b.west, 180) - kMargin, cell_of(std::nextafter(b.east, b.west), 180) + kMargin,
          cell_of(b.south, 90) - kMargin, cell_of(std::nextafter(b.north, b.south), 90) + kMargin);
    }
  }
  grid.finish();
  for (const Place& place : places) {
    if (chosen.size() == limit) break;
    if (grid.marked(place.lat, place.lon)) chosen.push_back(&place);
  }
  return chosen;
}

void append_page_places(std::string& out, const std::vector<const Place*>& places) {
  out += '[';
  for (const Place* p : places) {
    if (p != places.front()) out += ',';
    append_script_json_string(out, p->name);
    out += ',';
    // The search folds both, so an ASCII name that folds as the name does adds nothing.
    const bool same = fold_for_search(p->ascii_name) == fold_for_search(p->name);
    append_script_json_string(out, same ? std::string() : p->ascii_name);
    out += ',';
    append_script_json_string(out, p->country);
    out += ',';
    append_ten_thousandths(out, p->lat);
    out += ',';
    append_ten_thousandths(out, p->lon);
  }
  out += ']';
}

}  // namespace ktx
