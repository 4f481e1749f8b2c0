// The page without its script for a large index: the boxes merged per grid cell, the rows as
// the list report's lines.
#include "webpage/page_static.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "atlas/picture_svg.h"

namespace ktx {

void append_merged_boxes(std::string& out, const PictureLayout& p) {
  const Rect& area = p.map_area;
  const int columns = static_cast<int>(std::ceil(area.width / kMergedCell));
  const int rows = static_cast<int>(std::ceil(area.height / kMergedCell));
  if (columns <= 0 || rows <= 0) return;
  // The colour of each cell, by its index among the colours; -1 where no box is.
  std::map<std::string, int> colour_index;
  std::vector<std::string> colours;
  std::vector<int> cell(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1);
  const auto clamp_to = [](double v, int high) { return std::clamp(static_cast<int>(v), 0, high); };
  for (const BoxShape& b : p.boxes) {
    const std::string colour = colour_text(b.stroke);
    const auto [it, added] = colour_index.emplace(colour, static_cast<int>(colours.size()));
    if (added) colours.push_back(colour);
    const int left = clamp_to((b.rect.x - area.x) / kMergedCell, columns - 1);
    const int right =
        clamp_to(std::ceil((b.rect.x + b.rect.width - area.x) / kMergedCell) - 1, columns - 1);
    const int top = clamp_to((b.rect.y - area.y) / kMergedCell, rows - 1);
    const int bottom =
        clamp_to(std::ceil((b.rect.y + b.rect.height - area.y) / kMergedCell) - 1, rows - 1);
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        cell[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
             static_cast<std::size_t>(c)] = it->second;
  }
  // A path per colour: each run of a row a rectangle, moved to from the run before.
  std::vector<std::string> paths(colours.size());
  std::vector<std::pair<double, double>> pen(colours.size(), {0, 0});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns;) {
      const int colour = cell[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                              static_cast<std::size_t>(c)];
      int end = c + 1;
      while (end < columns && cell[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) +
                                   static_cast<std::size_t>(end)] == colour)
        ++end;
      if (colour >= 0) {
        const auto k = static_cast<std::size_t>(colour);
        const double x = area.x + c * kMergedCell, y = area.y + r * kMergedCell;
        const double width = std::min<double>((end - c) * kMergedCell, area.x + area.width - x);
        const double height = std::min<double>(kMergedCell, area.y + area.height - y);
        std::string& d = paths[k];
        const bool first = d.empty();
        d += first ? 'M' : 'm';
        append_pixels(d, first ? x : x - pen[k].first);
        d += ' ';
        append_pixels(d, first ? y : y - pen[k].second);
        d += 'h';
        append_pixels(d, width);
        d += 'v';
        append_pixels(d, height);
        d += 'h';
        append_pixels(d, -width);
        d += 'z';
        pen[k] = {x, y};
      }
      c = end;
    }
  }
  out += "<g stroke=\"none\" fill-opacity=\"0.45\">";
  for (std::size_t k = 0; k < colours.size(); ++k) {
    if (paths[k].empty()) continue;
    out += "<path fill=\"" + colours[k] + "\" d=\"" + paths[k] + "\"/>";
  }
  out += "</g>";
}

void append_list_lines(std::string& out, const IndexListing& listing, const ListLine& line,
                       const TextSink& sink) {
  out += "<pre id=\"maps-text\" aria-label=\"Maps, as the list report prints them\">";
  for (std::size_t k = 0; k < listing.maps.size(); ++k) {
    append_xml_text(out, line(static_cast<int>(k), listing.maps[k].entry));
    out += '\n';
    if (out.size() >= 64 * 1024) {
      sink(out);
      out.clear();
    }
  }
  out += "</pre>\n";
}

}  // namespace ktx
