// The coverage picture as a pure layout: what is drawn where, in which colour, in pixels with y
// downwards. ktxidx draws it with cairo or writes it as SVG markup, as the web page does.
//
// Draw in this order: `background` over the whole picture; `ocean` over `map_area`; the `land`
// rings (clipped to `map_area`); the `borders` (clipped too); the `graticule` lines; the `boxes` in
// their order (largest first, each already within `map_area`), then their labels; the `places`'
// dots and names (each name outlined in `label_halo` as a box's label is); the `frame` outline of
// `map_area`; and the texts: `graticule_labels`, `title`, the `legend` swatches and texts,
// `whole_world` and `unusable` (each skipped when its text is empty). A box's label is first
// outlined in `label_halo`, `label_halo_width` out from its glyphs, then filled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/base_map.h"
#include "atlas/gazetteer.h"
#include "atlas/listing.h"

namespace ktx {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  double alpha = 1;  // 0 transparent .. 1 opaque
};

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

enum class Anchor { kStart, kMiddle, kEnd };  // where `at` lies on the text's base line

struct Text {
  Point at;
  std::string utf8;
  double size = 12;  // font size in pixels
  Colour colour;
  Anchor anchor = Anchor::kStart;
  bool bold = false;
};

struct Line {
  Point from, to;
};

// One box of a map (a map across the antimeridian has two, one after the other).
struct BoxShape {
  Rect rect;
  Colour fill;               // translucent
  Colour stroke;             // opaque, `stroke_width` wide
  std::uint32_t record = 0;  // counted from 1
  std::uint16_t map_number = 0;
  std::optional<Text> label;  // the map number, where it fits inside and clear of other labels
};

struct LegendEntry {
  Rect swatch;  // filled and stroked like a box of that colour
  Colour fill, stroke;
  Text text;  // "L  (40 maps)"
};

// A place named on the map: a dot at the place and its name beside it.
struct PlaceMark {
  Point at;
  double radius = 2;
  Text name;
};

struct PictureLayout {
  double width = 0, height = 0;  // whole pixels
  Colour background;
  Rect map_area;
  Colour ocean;
  Colour land_fill, land_stroke;
  std::vector<std::vector<Point>> land;  // closed rings, the last point not repeated
  Colour border_colour;
  double border_width = 1;
  std::vector<std::vector<Point>> borders;  // open lines between countries
  Colour graticule_colour;
  double graticule_width = 1;
  std::vector<Line> graticule;
  std::vector<Text> graticule_labels;  // "30°N", "60°W", "0°", "10.5°E"
  double stroke_width = 1;             // of boxes and swatches
  std::vector<BoxShape> boxes;
  Colour label_halo;
  double label_halo_width = 0;
  Colour place_colour;
  std::vector<PlaceMark> places;  // clear of the boxes' labels and of one another
  Colour frame_colour;
  Text title;  // "KTXMAPDB.BIN - VGA - 170 maps"
  std::vector<LegendEntry> legend;  // the maps drawn in the region, by resolution
  Text whole_world;  // "12 maps cover the whole world", empty when none does
  Text unusable;     // "3 maps have no usable extent", empty when all can be drawn
};

// The part of the world shown, in degrees, south < north; west > east crosses the antimeridian
// (170,-50,-170,-30 is the 20 degrees around 180).
struct Region {
  double west = -180, south = -90, east = 180, north = 90;
};
// Degrees from west to east, the way round that the region goes.
double region_width(const Region& r);

struct PictureOptions {
  int width = 1600;  // pixels of the whole picture
  Region region;
  std::string index_name;  // the index file's name, for the title line (UTF-8)
  const BaseMap* base_map = nullptr;           // the land and borders; the built-in land if none
  const std::vector<Place>* places = nullptr;  // the gazetteer, largest first; none named if none
  double smallest_label = 0;  // pixels: the numbers and names at least this size (for paper)
};

// The scale the region is drawn at, which chooses the base map's level.
double pixels_per_degree(const PictureOptions& options);
// The population below which no place is named at this scale.
double fewest_people_named(const PictureOptions& options);
// The height of the picture laid out with these options, in whole pixels.
double picture_height(const PictureOptions& options);

// Resolution letters with a colour of their own; any other letter has `kOtherResolution`.
struct ResolutionColour {
  char letter;
  Colour stroke;
};
const std::vector<ResolutionColour>& resolution_colours();
constexpr Colour kOtherResolution = {96, 96, 96, 1};
// The outline colour of a resolution letter; its fill is the same, translucent.
Colour resolution_stroke(char letter);
Colour resolution_fill(char letter);

// Boxes at least this wide and tall are counted as covering the whole world, not drawn.
constexpr float kWholeWorldWidth = 350;
constexpr float kWholeWorldHeight = 170;
bool covers_whole_world(const MapFeature& f);

// Parses "WEST,SOUTH,EAST,NORTH"; none when it is not four numbers inside -180..180 and
// -90..90 with south < north and some width between west and east (west > east crosses the
// antimeridian).
std::optional<Region> parse_region(const std::string& text);

// The contrast ratio of two opaque colours as WCAG defines it, 1 to 21.
double contrast_ratio(const Colour& a, const Colour& b);

PictureLayout picture_layout(const IndexListing& listing, const PictureOptions& options);

}  // namespace ktx
