// The coverage picture's layout: plate carrée projection of the region, graticule, boxes largest
// first, legend and notes, all in pixels.
#include "atlas/picture_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

#include "atlas/markup.h"

namespace ktx {

namespace {

constexpr double kBaseWidth = 1600;  // sizes below are for this width and scale with it
constexpr double kBottom = 96;       // under the map: its degrees, the legend and the notes
constexpr double kMaxAspect = 1.5;   // a tall region is drawn narrower, not taller than this
constexpr double kFillAlpha = 0.07;
// The graticule's steps, coarsest first, with the decimals their labels need. Neighbours are at
// most 2.5 apart, so that the finest step giving at most kMostLines lines gives at least 4.
struct GraticuleStep {
  double degrees;
  int decimals;
};
constexpr GraticuleStep kSteps[] = {
    {30, 0},  {20, 0},  {15, 0},   {10, 0},   {5, 0},    {2, 0},     {1, 0},     {0.5, 1},
    {0.2, 1}, {0.1, 1}, {0.05, 2}, {0.02, 2}, {0.01, 2}, {0.005, 3}, {0.002, 3}, {0.001, 3},
};
constexpr int kMostLines = 12;
constexpr int kFewestLines = 4;
// Label text is at least this contrast to its halo (WCAG's 4.5:1 for text, with a margin for
// the blend at a glyph's edge); the halo is the picture's background.
constexpr double kLabelContrast = 7;
constexpr double kDigitWidth = 0.7;  // of a bold digit, in em

constexpr Colour kBackground = {255, 255, 255, 1};
constexpr Colour kOcean = {214, 232, 245, 1};
constexpr Colour kLandFill = {236, 232, 218, 1};
constexpr Colour kLandStroke = {140, 128, 105, 1};
constexpr Colour kBorder = {150, 90, 130, 1};
constexpr Colour kGraticule = {150, 175, 200, 1};
constexpr Colour kFrame = {90, 90, 90, 1};
constexpr Colour kText = {30, 30, 30, 1};

// The legend lists its entries in this order, whatever order the maps come in.
const std::vector<ResolutionColour> kResolutionColours = {
    {'L', {31, 119, 180, 1}}, {'M', {44, 160, 44, 1}},   {'H', {230, 110, 0, 1}},
    {'V', {214, 39, 40, 1}},  {'X', {148, 103, 189, 1}},
};

// Longitudes run on from the region's west edge: across the antimeridian they pass 180.
struct Projection {
  Region region;
  Rect area;
  double scale = 1;  // pixels per degree
  Point at(double lon, double lat) const {
    return {area.x + (lon - region.west) * scale, area.y + (region.north - lat) * scale};
  }
  // The shifts by whole turns that bring longitudes west..east into the region.
  std::vector<double> turns(double west, double east) const {
    std::vector<double> out;
    const double w = region.west, e = region.west + region_width(region);
    for (const double turn : {-360.0, 0.0, 360.0})
      if (east + turn > w && west + turn < e) out.push_back(turn);
    return out;
  }
};

// "30°N", "0°", "180°", "10.25°E"; a longitude past 180 is named as west of it.
std::string degrees_label(double value, int decimals, char positive, char negative) {
  if (positive == 'E' && value > 180) value -= 360;
  char buf[32];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  if (zero) text = "0";
  text += "\u00B0";
  if (!zero && std::fabs(value) != 180) text += value > 0 ? positive : negative;
  return text;
}

// The multiples of `step` strictly inside lo..hi (those on the frame are not drawn).
std::vector<double> lines_within(double lo, double hi, double step) {
  std::vector<double> out;
  const double slack = step * 1e-6;
  for (auto k = static_cast<long long>(std::floor(lo / step)); k * step < hi - slack; ++k)
    if (k * step > lo + slack) out.push_back(static_cast<double>(k) * step);
  return out;
}

// The finest step that gives the longer side at most kMostLines lines; the shorter side steps
// finer still when that gives it fewer than kFewestLines.
std::pair<GraticuleStep, GraticuleStep> graticule_steps(const Region& r) {
  const double width = region_width(r), height = r.north - r.south;
  const bool wide = width >= height;
  const double long_lo = wide ? r.west : r.south, long_hi = long_lo + (wide ? width : height);
  const double short_lo = wide ? r.south : r.west, short_hi = short_lo + (wide ? height : width);
  std::size_t longer = 0;
  while (longer + 1 < std::size(kSteps) &&
         lines_within(long_lo, long_hi, kSteps[longer + 1].degrees).size() <= kMostLines)
    ++longer;
  std::size_t shorter = longer;
  while (shorter + 1 < std::size(kSteps) &&
         lines_within(short_lo, short_hi, kSteps[shorter].degrees).size() < kFewestLines)
    ++shorter;
  return wide ? std::pair{kSteps[longer], kSteps[shorter]}
              : std::pair{kSteps[shorter], kSteps[longer]};
}

// A rough width of a text in the sans font, for deciding what fits.
double text_width(const std::string& utf8, double size, double em = 0.6) {
  double chars = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars * size * em;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The labels placed so far, in cells of the picture, so that a new one is checked only against
// its neighbours.
class PlacedLabels {
 public:
  explicit PlacedLabels(const Rect& area) : area_(area) {
    columns_ = static_cast<int>(area.width / kCell) + 1;
    rows_ = static_cast<int>(area.height / kCell) + 1;
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  }
  // Places `r` unless it overlaps a label placed before.
  bool place(const Rect& r) {
    const int c0 = cell(r.x - area_.x, columns_), c1 = cell(r.x + r.width - area_.x, columns_);
    const int r0 = cell(r.y - area_.y, rows_), r1 = cell(r.y + r.height - area_.y, rows_);
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col)
        for (const Rect& other : cells_[static_cast<std::size_t>(row * columns_ + col)])
          if (overlap(r, other)) return false;
    for (int row = r0; row <= r1; ++row)
      for (int col = c0; col <= c1; ++col)
        cells_[static_cast<std::size_t>(row * columns_ + col)].push_back(r);
    return true;
  }

 private:
  static constexpr double kCell = 64;
  static int cell(double offset, int count) {
    return std::clamp(static_cast<int>(offset / kCell), 0, count - 1);
  }
  Rect area_;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<Rect>> cells_;
};

// Relative luminance of an sRGB colour, as WCAG defines it.
double luminance(const Colour& c) {
  const auto channel = [](std::uint8_t v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The box's outline colour darkened until it stands out from the halo.
Colour label_colour(const Colour& stroke, const Colour& halo) {
  Colour c = stroke;
  for (double f = 1; contrast_ratio(c, halo) < kLabelContrast && f > 0.05;) {
    f -= 0.05;
    const auto dim = [f](std::uint8_t v) { return static_cast<std::uint8_t>(v * f); };
    c = {dim(stroke.r), dim(stroke.g), dim(stroke.b), 1};
  }
  return c;
}

// Rectangles that don't overlap give a width or height of 0, never a negative one; add_boxes
// relies on that to drop them.
Rect clip(const Rect& r, const Rect& area) {
  const double x0 = std::max(r.x, area.x), y0 = std::max(r.y, area.y);
  const double x1 = std::min(r.x + r.width, area.x + area.width);
  const double y1 = std::min(r.y + r.height, area.y + area.height);
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// A shape's points in pixels, once for each turn that brings it into the region; points closer
// than a fraction of a pixel to the last one kept are dropped, which a fine level has many of.
void add_shapes(std::vector<std::vector<Point>>& out, const std::vector<BaseShape>& shapes,
                double steps, const Projection& proj) {
  constexpr double kFinest = 0.4;  // pixels
  const Region& r = proj.region;
  for (const BaseShape& shape : shapes) {
    if (shape.north / steps < r.south || shape.south / steps > r.north) continue;
    for (const double turn : proj.turns(shape.west / steps, shape.east / steps)) {
      std::vector<Point> line;
      const std::size_t n = shape.points.size() / 2;
      for (std::size_t k = 0; k < n; ++k) {
        const Point at =
            proj.at(shape.points[2 * k] / steps + turn, shape.points[2 * k + 1] / steps);
        if (!line.empty() && k + 1 < n && std::fabs(at.x - line.back().x) < kFinest &&
            std::fabs(at.y - line.back().y) < kFinest)
          continue;
        line.push_back(at);
      }
      out.push_back(std::move(line));
    }
  }
}

void add_base_map(PictureLayout& p, const BaseMap& base, const Projection& proj) {
  const double steps = base.steps_per_degree;
  add_shapes(p.land, base.land, steps, proj);
  add_shapes(p.borders, base.borders, steps, proj);
}

void add_graticule(PictureLayout& p, const Projection& proj, double s) {
  const Region& r = proj.region;
  const Rect& a = proj.area;
  const double size = 12 * s;
  const auto [lon_step, lat_step] = graticule_steps(r);
  for (const double lon : lines_within(r.west, r.west + region_width(r), lon_step.degrees)) {
    const double x = proj.at(lon, 0).x;
    p.graticule.push_back({{x, a.y}, {x, a.y + a.height}});
    p.graticule_labels.push_back({{x, a.y + a.height + 16 * s},
                                  degrees_label(lon, lon_step.decimals, 'E', 'W'),
                                  size,
                                  kText,
                                  Anchor::kMiddle});
  }
  for (const double lat : lines_within(r.south, r.north, lat_step.degrees)) {
    const double y = proj.at(r.west, lat).y;
    p.graticule.push_back({{a.x, y}, {a.x + a.width, y}});
    p.graticule_labels.push_back({{a.x - 6 * s, y + size * 0.35},
                                  degrees_label(lat, lat_step.decimals, 'N', 'S'),
                                  size,
                                  kText,
                                  Anchor::kEnd});
  }
}

bool has_own_colour(char letter) {
  return std::any_of(kResolutionColours.begin(), kResolutionColours.end(),
                     [&](const ResolutionColour& c) { return c.letter == letter; });
}

std::string count_text(int n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

// The maps' boxes within the region, largest first, each labelled where its number fits and
// clears the labels of the larger boxes; the maps drawn are counted by resolution.
void add_boxes(PictureLayout& p, const IndexListing& listing, const Projection& proj, double s,
               double smallest, PlacedLabels& placed, std::map<char, int>& per_letter,
               int& whole_world) {
  std::vector<const MapFeature*> drawn;
  for (const MapFeature& f : listing.maps) {
    if (!usable(f)) continue;
    if (covers_whole_world(f)) {
      ++whole_world;
      continue;
    }
    drawn.push_back(&f);
  }
  std::stable_sort(drawn.begin(), drawn.end(), [](const MapFeature* a, const MapFeature* b) {
    return box_width(*a) * box_height(*a) > box_width(*b) * box_height(*b);
  });
  const double size = std::max(11 * s, smallest), halo = p.label_halo_width;
  for (const MapFeature* f : drawn) {
    const std::size_t first = p.boxes.size();
    for (int i = 0; i < f->part_count; ++i) {
      const LonLatBox& b = f->parts[i];
      for (const double turn : proj.turns(b.west, b.east)) {
        const Point nw = proj.at(b.west + turn, b.north), se = proj.at(b.east + turn, b.south);
        const Rect rect = clip({nw.x, nw.y, se.x - nw.x, se.y - nw.y}, proj.area);
        if (rect.width <= 0 || rect.height <= 0) continue;
        p.boxes.push_back({rect, resolution_fill(f->entry.resolution),
                           resolution_stroke(f->entry.resolution), f->record, f->entry.map_number,
                           std::nullopt});
      }
    }
    if (p.boxes.size() == first) continue;
    ++per_letter[has_own_colour(f->entry.resolution) ? f->entry.resolution : '\0'];
    // One label, in the widest part.
    BoxShape* widest = &p.boxes[first];
    for (std::size_t k = first; k < p.boxes.size(); ++k)
      if (p.boxes[k].rect.width > widest->rect.width) widest = &p.boxes[k];
    const std::string number = std::to_string(f->entry.map_number);
    const Rect& r = widest->rect;
    const double text_w = text_width(number, size, kDigitWidth);
    if (r.width < text_w + 4 * s || r.height < size + 4 * s) continue;
    const Point centre{r.x + r.width / 2, r.y + r.height / 2};
    const Rect extent{centre.x - text_w / 2 - halo, centre.y - size / 2 - halo, text_w + 2 * halo,
                      size + 2 * halo};
    if (!placed.place(extent)) continue;
    widest->label = Text{{centre.x, centre.y + size * 0.35},         number,          size,
                         label_colour(widest->stroke, p.label_halo), Anchor::kMiddle, true};
  }
}

// Per pixel of a degree at the picture's base width: 2.7 million on a world map.
constexpr double kPeoplePixels = 1.2e7;
double fewest_people(double pixels_per_degree, double s) {
  return kPeoplePixels / (pixels_per_degree / s);
}

// The places named at this scale, largest first, each where its dot and name clear the labels
// placed before it: the maps' numbers first, so that a name never hides one. A place is named
// only when its population is large for the scale: the capitals of a world map, the towns of a
// sheet's.
void add_places(PictureLayout& p, const std::vector<Place>& places, const Projection& proj,
                double s, double smallest, PlacedLabels& placed) {
  const double fewest = fewest_people(proj.scale, s);
  const double size = std::max(12 * s, smallest), radius = size * 0.2;
  const double halo = p.label_halo_width;
  const Rect& a = proj.area;
  for (const Place& place : places) {
    if (place.population < fewest) break;  // largest first
    for (const double turn : proj.turns(place.lon, place.lon)) {
      const Point at = proj.at(place.lon + turn, place.lat);
      if (at.y < a.y || at.y > a.y + a.height || at.x < a.x || at.x > a.x + a.width) continue;
      const std::string name = drawable_text(place.name);
      const double w = text_width(name, size);
      // Right of the dot where that fits in the map, else left of it.
      const bool right = at.x + radius + 3 * s + w <= a.x + a.width;
      const double x0 = right ? at.x - radius : at.x - radius - 3 * s - w;
      const Rect extent{x0 - halo, at.y - size * 0.7 - halo, w + 2 * radius + 3 * s + 2 * halo,
                        size + 2 * halo};
      if (extent.y < a.y || extent.y + extent.height > a.y + a.height || !placed.place(extent))
        continue;
      p.places.push_back(
          {at, radius,
           Text{{right ? at.x + radius + 3 * s : at.x - radius - 3 * s, at.y + size * 0.35},
                name,
                size,
                p.place_colour,
                right ? Anchor::kStart : Anchor::kEnd}});
    }
  }
}

// Lays the entries in one row from left to right, x moving on after each, with the notes on a row
// below.
void add_legend(PictureLayout& p, const std::map<char, int>& per_letter, int whole_world,
                int unusable, double s, double top) {
  const double size = 13 * s, box = 14 * s;
  double x = p.map_area.x;
  const auto entry = [&](char letter, int count) {
    const std::string name = letter ? std::string(1, letter) : std::string("other");
    LegendEntry e;
    e.swatch = {x, top, box, box};
    e.fill = resolution_fill(letter);
    e.stroke = resolution_stroke(letter);
    e.text = {{x + box + 6 * s, top + box - 2 * s},
              "Resolution " + name + ": " + count_text(count, " map", " maps"),
              size,
              kText};
    x += box + 6 * s + text_width(e.text.utf8, size) + 24 * s;
    p.legend.push_back(std::move(e));
  };
  for (const ResolutionColour& c : kResolutionColours)
    if (const auto it = per_letter.find(c.letter); it != per_letter.end())
      entry(c.letter, it->second);
  if (const auto it = per_letter.find('\0'); it != per_letter.end()) entry('\0', it->second);

  // One note starts at the left edge and the other ends at the right edge. A count of 0 leaves its
  // text empty, which tells the drawing code to skip it.
  const double notes_y = top + box + 22 * s;
  p.whole_world = {{p.map_area.x, notes_y}, "", size, kText};
  if (whole_world > 0)
    p.whole_world.utf8 =
        count_text(whole_world, " map covers the whole world", " maps cover the whole world");
  p.unusable = {{p.map_area.x + p.map_area.width, notes_y}, "", size, kText, Anchor::kEnd};
  if (unusable > 0)
    p.unusable.utf8 =
        count_text(unusable, " map has no usable extent", " maps have no usable extent");
}

}  // namespace

const std::vector<ResolutionColour>& resolution_colours() { return kResolutionColours; }

double region_width(const Region& r) {
  return r.west < r.east ? r.east - r.west : r.east + 360 - r.west;
}

double contrast_ratio(const Colour& a, const Colour& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour resolution_stroke(char letter) {
  for (const ResolutionColour& c : kResolutionColours)
    if (c.letter == letter) return c.stroke;
  return kOtherResolution;
}

Colour resolution_fill(char letter) {
  Colour c = resolution_stroke(letter);
  c.alpha = kFillAlpha;
  return c;
}

// Usability is tested first, so the size of an unusable box is never asked for.
bool covers_whole_world(const MapFeature& f) {
  return usable(f) && box_width(f) >= kWholeWorldWidth && box_height(f) >= kWholeWorldHeight;
}

std::optional<Region> parse_region(const std::string& text) {
  double v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
    const auto result = std::from_chars(p, end, v[i]);
    if (result.ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
    p = result.ptr;
  }
  if (p != end) return std::nullopt;
  const Region r{v[0], v[1], v[2], v[3]};
  if (r.west < -180 || r.east > 180 || r.south < -90 || r.north > 90) return std::nullopt;
  // 180 to -180 is no width either way round.
  if (r.west == r.east || region_width(r) <= 0 || !(r.south < r.north)) return std::nullopt;
  return r;
}

namespace {

// The map area's place in the picture and the region's projection onto it.
Projection projection_for(const PictureOptions& options) {
  const double s = options.width / kBaseWidth;
  const Region& r = options.region;
  // The margin on the left holds the parallels' labels, which a fine step makes longer.
  double left = 56 * s;
  const GraticuleStep lat_step = graticule_steps(r).second;
  for (const double lat : lines_within(r.south, r.north, lat_step.degrees))
    left = std::max(left,
                    text_width(degrees_label(lat, lat_step.decimals, 'N', 'S'), 12 * s) + 12 * s);
  const double right = 24 * s, top = 48 * s;
  Projection proj;
  proj.region = r;
  double area_w = options.width - left - right;
  proj.scale = area_w / region_width(r);
  double area_h = (r.north - r.south) * proj.scale;
  if (area_h > kMaxAspect * area_w) {
    area_h = kMaxAspect * area_w;
    proj.scale = area_h / (r.north - r.south);
    area_w = region_width(r) * proj.scale;
  }
  proj.area = {left, top, area_w, area_h};
  return proj;
}

}  // namespace

double pixels_per_degree(const PictureOptions& options) { return projection_for(options).scale; }

double fewest_people_named(const PictureOptions& options) {
  return fewest_people(projection_for(options).scale, options.width / kBaseWidth);
}

double picture_height(const PictureOptions& options) {
  const Projection proj = projection_for(options);
  return std::ceil(proj.area.y + proj.area.height + kBottom * options.width / kBaseWidth);
}

PictureLayout picture_layout(const IndexListing& listing, const PictureOptions& options) {
  const double s = options.width / kBaseWidth;
  const Projection proj = projection_for(options);
  const double left = proj.area.x, top = proj.area.y, area_h = proj.area.height;
  const double bottom = kBottom * s;

  PictureLayout p;
  p.width = options.width;
  p.height = std::ceil(top + area_h + bottom);
  p.background = kBackground;
  p.map_area = proj.area;
  p.ocean = kOcean;
  p.land_fill = kLandFill;
  p.land_stroke = kLandStroke;
  p.graticule_colour = kGraticule;
  p.graticule_width = std::max(1.0, s);
  p.stroke_width = std::max(1.0, 1.2 * s);
  p.frame_colour = kFrame;
  p.label_halo = kBackground;
  p.label_halo_width = std::max(1.5, 2 * s);
  p.border_colour = kBorder;
  p.border_width = std::max(0.8, 1.1 * s);
  p.place_colour = kText;
  add_base_map(p, options.base_map ? *options.base_map : builtin_base_map(), proj);
  add_graticule(p, proj, s);
  std::map<char, int> per_letter;
  int whole_world = 0;
  PlacedLabels placed(proj.area);
  add_boxes(p, listing, proj, s, options.smallest_label, placed, per_letter, whole_world);
  if (options.places) add_places(p, *options.places, proj, s, options.smallest_label, placed);
  p.title = {{left, 30 * s},
             drawable_text(options.index_name) + " \u2014 " + listing.display_class + " \u2014 " +
                 count_text(listing.map_count, " map", " maps"),
             18 * s,
             kText,
             Anchor::kStart,
             true};
  add_legend(p, per_letter, whole_world, listing.unusable_count, s, top + area_h + 34 * s);
  return p;
}

}  // namespace ktx
