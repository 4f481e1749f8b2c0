// KML writing: a Style per resolution colour, a Polygon per box, a MultiGeometry of two across
// the antimeridian or round the whole world.
#include "atlas/kml.h"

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

// A viewer draws a polygon's edges as great circles, so the south and north edges follow their
// parallels through the ring's points (an edge of 360 degrees would vanish).
void append_polygon(std::string& out, const LonLatBox& b) {
  out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>";
  visit_ring(b, [&out](float lon, float lat) {
    out += shortest_number(lon);
    out += ',';
    out += shortest_number(lat);
    out += ' ';
  });
  out.pop_back();
  out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
}

// The polygons of a box: its parts, a part round the whole world as its two halves. A globe
// places a polygon by its centre, and that of a 360-degree ring is the Earth's centre, where no
// east or north exists (CesiumJS then stops rendering the scene).
int drawn_parts(const MapFeature& f, LonLatBox (&out)[2]) {
  if (f.part_count == 1 && f.parts[0].east - f.parts[0].west >= 360) {
    const LonLatBox& b = f.parts[0];
    out[0] = {b.west, b.south, 0, b.north};
    out[1] = {0, b.south, b.east, b.north};
    return 2;
  }
  for (int i = 0; i < f.part_count; ++i) out[i] = f.parts[i];
  return f.part_count;
}

void append_placemark(std::string& out, const MapFeature& f) {
  std::string title = cp437_text(f.entry.title);
  if (title.empty()) title = "Map " + std::to_string(f.entry.map_number);
  out += "<Placemark><name>";
  append_xml_text(out, title);
  out += "</name><description>";
  append_xml_text(out, map_description(f));
  out += "</description><styleUrl>#" + style_id(f.entry.resolution) + "</styleUrl>";
  LonLatBox parts[2];
  const int count = drawn_parts(f, parts);
  if (count == 2) out += "<MultiGeometry>";
  for (int i = 0; i < count; ++i) append_polygon(out, parts[i]);
  if (count == 2) out += "</MultiGeometry>";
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
