// The coverage picture's layout: plate carrée projection of the region, graticule, boxes largest
// first, legend and notes, all in pixels.
#include "atlas/picture_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "atlas/markup.h"
#include "atlas/world_land.h"

namespace ktx {

namespace {

// Turns a listing of maps and a region into coloured shapes and texts in pixels, without drawing
// anything itself. picture_layout fixes one Projection first, and land, graticule and boxes all go
// through it, so they line up. add_boxes also tallies the maps by resolution letter and the
// whole-world ones, and add_legend words those tallies, so it has to run later. Sizes are
// multiplied by width / 1600: at width 800 the left margin of 56 becomes 28.
constexpr double kBaseWidth = 1600;  // sizes below are for this width and scale with it
constexpr double kMaxAspect = 1.5;   // a tall region is drawn narrower, not taller than this
constexpr double kGraticuleStep = 30;
// Low enough that overlaps stay readable: two fills on top of each other cover about 0.135, so the
// tint deepens where many maps lie.
constexpr double kFillAlpha = 0.07;

constexpr Colour kBackground = {255, 255, 255, 1};
constexpr Colour kOcean = {214, 232, 245, 1};
constexpr Colour kLandFill = {236, 232, 218, 1};
constexpr Colour kLandStroke = {140, 128, 105, 1};
constexpr Colour kGraticule = {150, 175, 200, 1};
constexpr Colour kFrame = {90, 90, 90, 1};
constexpr Colour kText = {30, 30, 30, 1};

// The legend lists its entries in this order, whatever order the maps come in.
const std::vector<ResolutionColour> kResolutionColours = {
    {'L', {31, 119, 180, 1}}, {'M', {44, 160, 44, 1}},   {'H', {230, 110, 0, 1}},
    {'V', {214, 39, 40, 1}},  {'X', {148, 103, 189, 1}},
};

// One scale serves both axes, so a degree is as long across as it is down.
struct Projection {
  Region region;
  Rect area;
  double scale = 1;  // pixels per degree
  // Latitude is subtracted from the north edge because y grows downwards. A position outside the
  // region gives a point outside the area; nothing is clamped here. For the whole world at width
  // 1600, longitude 0 gives 56 + 180 * 4.222 = 816.
  Point at(double lon, double lat) const {
    return {area.x + (lon - region.west) * scale, area.y + (region.north - lat) * scale};
  }
};

// The letter is chosen after rounding, so -0.4 gives a plain "0°". 180 has no letter either, as
// 180 east and 180 west are the same meridian.
std::string degrees_label(double value, char positive, char negative) {
  const long v = std::lround(value);
  std::string text = std::to_string(std::labs(v)) + "\u00B0";
  if (v != 0 && std::labs(v) != 180) text += v > 0 ? positive : negative;
  return text;
}

// A rough width of a text in the sans font, for deciding what fits.
double text_width(const std::string& utf8, double size) {
  double chars = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so "°" counts once
  // although it takes two bytes.
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars * size * 0.6;
}

// Rectangles that don't overlap give a width or height of 0, never a negative one; add_boxes
// relies on that to drop them.
Rect clip(const Rect& r, const Rect& area) {
  const double x0 = std::max(r.x, area.x), y0 = std::max(r.y, area.y);
  const double x1 = std::min(r.x + r.width, area.x + area.width);
  const double y1 = std::min(r.y + r.height, area.y + area.height);
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// The data is a run of rings, each a point count followed by that many longitude and latitude
// pairs in tenths of a degree. A ring that reaches the region is kept whole, so it can run past
// the map area and has to be clipped when drawn.
void add_land(PictureLayout& p, const Projection& proj) {
  const std::span<const std::int16_t> data = land_rings();
  std::size_t i = 0;
  while (i < data.size()) {
    const auto n = static_cast<std::size_t>(data[i++]);
    // A count that promises more values than are left ends the reading; the rings before it stay.
    if (i + 2 * n > data.size()) break;
    double w = 1e9, e = -1e9, s = 1e9, nn = -1e9;
    for (std::size_t k = 0; k < n; ++k) {
      w = std::min(w, data[i + 2 * k] / 10.0);
      e = std::max(e, data[i + 2 * k] / 10.0);
      s = std::min(s, data[i + 2 * k + 1] / 10.0);
      nn = std::max(nn, data[i + 2 * k + 1] / 10.0);
    }
    const Region& r = proj.region;
    // Compares bounding boxes, not points: a ring that surrounds the region has no point inside it
    // and must still be drawn.
    if (e >= r.west && w <= r.east && nn >= r.south && s <= r.north) {
      std::vector<Point> ring;
      ring.reserve(n);
      for (std::size_t k = 0; k < n; ++k)
        ring.push_back(proj.at(data[i + 2 * k] / 10.0, data[i + 2 * k + 1] / 10.0));
      p.land.push_back(std::move(ring));
    }
    i += 2 * n;
  }
}

void add_graticule(PictureLayout& p, const Projection& proj, double s) {
  const Region& r = proj.region;
  const Rect& a = proj.area;
  const double size = 12 * s;
  // Starts at the first multiple of 30 not west of the region: for -15..35 the lines are 0 and 30.
  // Both edges are included, so the whole world has lines at -180 and at 180.
  for (double lon = std::ceil(r.west / kGraticuleStep) * kGraticuleStep; lon <= r.east;
       lon += kGraticuleStep) {
    const double x = proj.at(lon, 0).x;
    p.graticule.push_back({{x, a.y}, {x, a.y + a.height}});
    p.graticule_labels.push_back(
        {{x, a.y + a.height + 16 * s}, degrees_label(lon, 'E', 'W'), size, kText, Anchor::kMiddle});
  }
  for (double lat = std::ceil(r.south / kGraticuleStep) * kGraticuleStep; lat <= r.north;
       lat += kGraticuleStep) {
    const double y = proj.at(0, lat).y;
    p.graticule.push_back({{a.x, y}, {a.x + a.width, y}});
    // The base line is set 0.35 of the font size below the line, which centres the digits on it.
    p.graticule_labels.push_back(
        {{a.x - 6 * s, y + size * 0.35}, degrees_label(lat, 'N', 'S'), size, kText, Anchor::kEnd});
  }
}

bool has_own_colour(char letter) {
  return std::any_of(kResolutionColours.begin(), kResolutionColours.end(),
                     [&](const ResolutionColour& c) { return c.letter == letter; });
}

std::string count_text(int n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

// Tallies count maps, not parts, and are taken before clipping. The boxes of one map are pushed
// one after the other, which append_boxes relies on to group them.
void add_boxes(PictureLayout& p, const IndexListing& listing, const Projection& proj, double s,
               std::map<char, int>& per_letter, int& whole_world) {
  std::vector<const MapFeature*> drawn;
  for (const MapFeature& f : listing.maps) {
    if (!usable(f)) continue;
    if (covers_whole_world(f)) {
      ++whole_world;
      continue;
    }
    drawn.push_back(&f);
    // Letters without a colour of their own are pooled under '\0', which add_legend calls "other".
    ++per_letter[has_own_colour(f.entry.resolution) ? f.entry.resolution : '\0'];
  }
  // Later boxes are painted over earlier ones, so small maps must come last to stay visible. The
  // sort is stable, so maps of equal size keep the listing's order.
  std::stable_sort(drawn.begin(), drawn.end(), [](const MapFeature* a, const MapFeature* b) {
    return box_width(*a) * box_height(*a) > box_width(*b) * box_height(*b);
  });
  const double size = 11 * s;
  for (const MapFeature* f : drawn) {
    const std::size_t first = p.boxes.size();
    for (int i = 0; i < f->part_count; ++i) {
      const LonLatBox& b = f->parts[i];
      const Point nw = proj.at(b.west, b.north), se = proj.at(b.east, b.south);
      const Rect rect = clip({nw.x, nw.y, se.x - nw.x, se.y - nw.y}, proj.area);
      if (rect.width <= 0 || rect.height <= 0) continue;
      p.boxes.push_back({rect, resolution_fill(f->entry.resolution),
                         resolution_stroke(f->entry.resolution), f->record, f->entry.map_number,
                         std::nullopt});
    }
    // The map lies wholly outside the region. Without this, p.boxes[first] below would be past the
    // end.
    if (p.boxes.size() == first) continue;
    // One label, in the widest part.
    BoxShape* widest = &p.boxes[first];
    for (std::size_t k = first; k < p.boxes.size(); ++k)
      if (p.boxes[k].rect.width > widest->rect.width) widest = &p.boxes[k];
    const std::string number = std::to_string(f->entry.map_number);
    const Rect& r = widest->rect;
    // Leaves room for a margin: at scale 1, "77" needs 2 * 11 * 0.6 + 4 = 17.2 pixels across and
    // 15 down. Otherwise the box goes without a label.
    if (r.width >= text_width(number, size) + 4 * s && r.height >= size + 4 * s)
      widest->label = Text{{r.x + r.width / 2, r.y + r.height / 2 + size * 0.35},
                           number,
                           size,
                           widest->stroke,
                           Anchor::kMiddle};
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
      // The comma must follow its number directly. from_chars skips no blanks, so "0, 0,10,10"
      // fails at the second number.
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
    const auto result = std::from_chars(p, end, v[i]);
    // from_chars accepts "nan" and "inf" as numbers, hence the test for finite values.
    if (result.ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
    p = result.ptr;
  }
  if (p != end) return std::nullopt;
  const Region r{v[0], v[1], v[2], v[3]};
  if (r.west < -180 || r.east > 180 || r.south < -90 || r.north > 90) return std::nullopt;
  if (!(r.west < r.east) || !(r.south < r.north)) return std::nullopt;
  return r;
}

// Needs west < east and south < north, as it divides by both differences. The whole world at width
// 1600 gets an area 1520 wide and 760 high.
PictureLayout picture_layout(const IndexListing& listing, const PictureOptions& options) {
  const double s = options.width / kBaseWidth;
  const double left = 56 * s, right = 24 * s, top = 48 * s, bottom = 96 * s;
  const Region& r = options.region;
  Projection proj;
  proj.region = r;
  double area_w = options.width - left - right;
  proj.scale = area_w / (r.east - r.west);
  double area_h = (r.north - r.south) * proj.scale;
  // Height is capped and the scale taken anew from it, which narrows the area. A region 10 degrees
  // wide and 60 high at width 1600 would be 9120 high; it becomes 2280 high at 38 pixels per
  // degree, and 380 wide.
  if (area_h > kMaxAspect * area_w) {
    area_h = kMaxAspect * area_w;
    proj.scale = area_h / (r.north - r.south);
    area_w = (r.east - r.west) * proj.scale;
  }
  proj.area = {left, top, area_w, area_h};

  PictureLayout p;
  p.width = options.width;
  p.height = std::ceil(top + area_h + bottom);
  p.background = kBackground;
  p.map_area = proj.area;
  p.ocean = kOcean;
  p.land_fill = kLandFill;
  p.land_stroke = kLandStroke;
  p.graticule_colour = kGraticule;
  // Line widths never fall below one pixel, however small the picture.
  p.graticule_width = std::max(1.0, s);
  p.stroke_width = std::max(1.0, 1.2 * s);
  p.frame_colour = kFrame;
  add_land(p, proj);
  add_graticule(p, proj, s);
  std::map<char, int> per_letter;
  int whole_world = 0;
  add_boxes(p, listing, proj, s, per_letter, whole_world);
  p.title = {{left, 30 * s},
             options.index_name + " \u2014 " + listing.display_class + " \u2014 " +
                 count_text(listing.map_count, " map", " maps"),
             18 * s,
             kText,
             Anchor::kStart,
             true};
  // Starts below the graticule labels, whose base line is 16 scaled pixels under the area. The
  // notes then stand at 34 + 14 + 22 = 70 of the 96 kept free at the bottom.
  add_legend(p, per_letter, whole_world, listing.unusable_count, s, top + area_h + 34 * s);
  return p;
}

}  // namespace ktx
