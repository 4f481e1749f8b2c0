// KML writing: a Style per resolution colour, a Polygon per box, a MultiGeometry of two across
// the antimeridian.
#include "atlas/kml.h"

#include <algorithm>
#include <cmath>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "format/number_text.h"

namespace ktx {

namespace {

constexpr const char* kOtherStyle = "res-other";

// KML colours run alpha, blue, green, red.
std::string kml_colour(const Colour& c) {
  constexpr char kHex[] = "0123456789abcdef";
  const int alpha = static_cast<int>(c.alpha * 255 + 0.5);
  std::string out;
  for (int v : {alpha, int{c.b}, int{c.g}, int{c.r}}) {
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
  }
  return out;
}

std::string style_id(char letter) {
  for (const ResolutionColour& c : resolution_colours())
    if (c.letter == letter) return std::string("res-") + letter;
  return kOtherStyle;
}

void append_style(std::string& out, const std::string& id, char letter) {
  out += "<Style id=\"" + id + "\"><LineStyle><color>" + kml_colour(resolution_stroke(letter)) +
         "</color><width>1.5</width></LineStyle><PolyStyle><color>" +
         kml_colour(resolution_fill(letter)) + "</color></PolyStyle></Style>\n";
}

// A viewer draws a polygon's edges as great circles, so the south and north edges get a point
// every 10 degrees at most to stay on their parallels (an edge of 360 degrees would vanish).
void append_polygon(std::string& out, const LonLatBox& b) {
  constexpr float kStep = 10;
  const int steps = std::max(1, static_cast<int>(std::ceil((b.east - b.west) / kStep)));
  const auto lon_at = [&](int i) {
    return i == steps ? b.east : b.west + (b.east - b.west) * static_cast<float>(i) / steps;
  };
  const auto point = [&out](float lon, float lat) {
    out += shortest_number(lon);
    out += ',';
    out += shortest_number(lat);
    out += ' ';
  };
  out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>";
  for (int i = 0; i <= steps; ++i) point(lon_at(i), b.south);
  for (int i = steps; i >= 0; --i) point(lon_at(i), b.north);
  point(b.west, b.south);
  out.pop_back();
  out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
}

std::string description(const MapFeature& f) {
  const MapEntry& e = f.entry;
  std::string resolution = cp437_text(std::string(1, e.resolution));
  return "Map " + std::to_string(e.map_number) + ", " + without_trailing_blanks(e.projection_name) +
         ", resolution " + (resolution.empty() ? std::string("blank") : resolution) + ", " +
         std::to_string(e.north_south_km) + " km north to south, centre " +
         shortest_number(e.centre_lat) + ", " + shortest_number(e.centre_lon);
}

void append_placemark(std::string& out, const MapFeature& f) {
  std::string title = cp437_text(f.entry.title);
  if (title.empty()) title = "Map " + std::to_string(f.entry.map_number);
  out += "<Placemark><name>";
  append_xml_text(out, title);
  out += "</name><description>";
  append_xml_text(out, description(f));
  out += "</description><styleUrl>#" + style_id(f.entry.resolution) + "</styleUrl>";
  if (f.part_count == 2) out += "<MultiGeometry>";
  for (int i = 0; i < f.part_count; ++i) append_polygon(out, f.parts[i]);
  if (f.part_count == 2) out += "</MultiGeometry>";
  out += "</Placemark>\n";
}

}  // namespace

void write_kml(const IndexListing& listing, const std::string& name, const TextSink& sink) {
  ChunkedText out(sink);
  out.text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
  append_xml_text(out.text, name);
  out.text += "</name>\n";
  for (const ResolutionColour& c : resolution_colours())
    append_style(out.text, style_id(c.letter), c.letter);
  append_style(out.text, kOtherStyle, '\0');
  for (const MapFeature& f : listing.maps) {
    if (!usable(f)) continue;
    append_placemark(out.text, f);
    out.flush_if_full();
  }
  out.text += "</Document>\n</kml>\n";
  out.finish();
}

std::string kml_text(const IndexListing& listing, const std::string& name) {
  std::string text;
  write_kml(listing, name, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace ktx
