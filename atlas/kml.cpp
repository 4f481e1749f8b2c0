// KML writing: a Style per resolution colour, a Polygon per box, a MultiGeometry of two across
// the antimeridian or of the pieces of a wide box.
#include "atlas/kml.h"

#include <cmath>
#include <vector>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "format/shortest_text.h"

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
  RepeatedTexts texts;
  visit_ring(b, [&](float lon, float lat) {
    append_repeated(out, texts, lon);
    out += ',';
    append_repeated(out, texts, lat);
    out += ' ';
  });
  out.pop_back();
  out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
}

// A globe fills a polygon through the plane that touches the Earth at its middle, so no piece
// may be 180 degrees wide or more: such a piece fills nothing, and one round the whole world has
// its middle at the Earth's centre, where no plane touches (CesiumJS then stops rendering). A
// wide part is drawn as equal pieces of at most this width.
constexpr float kWidestPiece = 120;

// The polygons of a box: its parts, each wide part in pieces.
std::vector<LonLatBox> drawn_pieces(const MapFeature& f) {
  std::vector<LonLatBox> pieces;
  for (int i = 0; i < f.part_count; ++i) {
    const LonLatBox& b = f.parts[i];
    const int count = static_cast<int>(std::ceil((b.east - b.west) / kWidestPiece));
    for (int k = 0; k < count; ++k) {
      const float west = k == 0 ? b.west : b.west + (b.east - b.west) * k / count;
      const float east = k + 1 == count ? b.east : b.west + (b.east - b.west) * (k + 1) / count;
      pieces.push_back({west, b.south, east, b.north});
    }
  }
  return pieces;
}

void append_placemark(std::string& out, const MapFeature& f) {
  std::string title = cp437_text(f.entry.title);
  if (title.empty()) title = "Map " + std::to_string(f.entry.map_number);
  out += "<Placemark><name>";
  append_xml_text(out, title);
  out += "</name><description>";
  append_map_description(out, f, append_xml_text);
  out += "</description><styleUrl>#" + style_id(f.entry.resolution) + "</styleUrl>";
  const std::vector<LonLatBox> pieces = drawn_pieces(f);
  if (pieces.size() > 1) out += "<MultiGeometry>";
  for (const LonLatBox& piece : pieces) append_polygon(out, piece);
  if (pieces.size() > 1) out += "</MultiGeometry>";
  out += "</Placemark>\n";
}

// The document around the placemarks of the maps that `each_map(visit)` hands over one at a time.
template <typename EachMap>
void write_document(EachMap each_map, const std::string& name, const TextSink& sink) {
  ChunkedText out(sink);
  out.text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
  append_xml_text(out.text, name);
  out.text += "</name>\n";
  for (const ResolutionColour& c : resolution_colours())
    append_style(out.text, style_id(c.letter), c.letter);
  append_style(out.text, kOtherStyle, '\0');
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    append_placemark(out.text, f);
    out.flush_if_full();
  });
  out.text += "</Document>\n</kml>\n";
  out.finish();
}

}  // namespace

void write_kml(const IndexListing& listing, const std::string& name, const TextSink& sink) {
  write_document(
      [&listing](const auto& visit) {
        for (const MapFeature& f : listing.maps) visit(f);
      },
      name, sink);
}

IndexListing write_kml(std::string_view file_bytes, MapOrder order, const std::string& name,
                       const TextSink& sink) {
  IndexListing listing;
  write_document([&](const auto& visit) { listing = walk_maps(file_bytes, order, visit); }, name,
                 sink);
  return listing;
}

std::string kml_text(const IndexListing& listing, const std::string& name) {
  std::string text;
  write_kml(listing, name, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace ktx
