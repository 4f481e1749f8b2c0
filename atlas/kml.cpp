// KML writing: a Style per resolution colour, a Schema of the properties, a Polygon per box, a
// MultiGeometry of two across the antimeridian or of the pieces of a wide box.
#include "atlas/kml.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "atlas/geojson.h"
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

const char* kml_type(PropertyType type) {
  switch (type) {
    case PropertyType::kString:
      return "string";
    case PropertyType::kInt:
      return "int";
    case PropertyType::kDouble:
      return "double";
    case PropertyType::kBool:
      return "bool";
  }
  return "string";
}

void append_field(std::string& out, const char* name, PropertyType type) {
  out += "<SimpleField type=\"";
  out += kml_type(type);
  out += "\" name=\"";
  out += name;
  out += "\"/>";
}

void append_schema(std::string& out, const UrlTemplates& links) {
  out += "<Schema name=\"map\" id=\"map\">";
  for (std::size_t i = 0; i < std::size(kFeatureProperties); ++i)
    append_field(out, kFeatureProperties[i], kFeaturePropertyTypes[i]);
  if (links.any()) append_field(out, "available", PropertyType::kBool);
  for (const auto& link : links.by_field)
    if (link)
      append_field(out, kLinkFieldNames[static_cast<std::size_t>(link->field)],
                   PropertyType::kString);
  out += "</Schema>\n";
}

void open_data(std::string& out, const char* name) {
  out += "<SimpleData name=\"";
  out += name;
  out += "\">";
}

void append_data(std::string& out, const MapFeature& f, const UrlTemplates& links) {
  out += "<ExtendedData><SchemaData schemaUrl=\"#map\">";
  for (std::size_t i = 0; i < std::size(kFeatureProperties); ++i) {
    open_data(out, kFeatureProperties[i]);
    append_feature_value(out, f, i, append_xml_text);
    out += "</SimpleData>";
  }
  // xsd:boolean, and what GDAL reads as its boolean
  if (links.any()) out += "<SimpleData name=\"available\">1</SimpleData>";
  for (const auto& link : links.by_field) {
    if (!link) continue;
    open_data(out, kLinkFieldNames[static_cast<std::size_t>(link->field)]);
    append_xml_text(out, expand_url(*link, f));
    out += "</SimpleData>";
  }
  out += "</SchemaData></ExtendedData>";
}

void append_placemark(std::string& out, const MapFeature& f, const UrlTemplates& links) {
  std::string title = cp437_text(f.entry.title);
  if (title.empty()) title = "Map " + std::to_string(f.entry.map_number);
  out += "<Placemark><name>";
  append_xml_text(out, title);
  out += "</name><description>";
  append_map_description(out, f, append_xml_text);
  out += "</description><styleUrl>#" + style_id(f.entry.resolution) + "</styleUrl>";
  append_data(out, f, links);
  const std::vector<LonLatBox> pieces = drawn_pieces(f);
  if (pieces.size() > 1) out += "<MultiGeometry>";
  for (const LonLatBox& piece : pieces) append_polygon(out, piece);
  if (pieces.size() > 1) out += "</MultiGeometry>";
  out += "</Placemark>\n";
}

// The document around the placemarks of the maps that `each_map(visit)` hands over one at a time,
// twice: the whole world's maps come on the second round, in their folder at the end (their fills
// stacked would tint a globe all over and their outlines show through the sheets), and nothing
// is held meanwhile.
template <typename EachMap>
void write_document(EachMap each_map, const std::string& name, const TextSink& sink,
                    const UrlTemplates& links) {
  ChunkedText out(sink);
  out.text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
  append_xml_text(out.text, name);
  out.text += "</name>\n";
  for (const ResolutionColour& c : resolution_colours())
    append_style(out.text, style_id(c.letter), c.letter);
  append_style(out.text, kOtherStyle, '\0');
  append_schema(out.text, links);
  bool world_seen = false;
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    if (covers_whole_world(f)) {
      world_seen = true;
      return;
    }
    append_placemark(out.text, f, links);
    out.flush_if_full();
  });
  if (world_seen) {
    out.text += "<Folder><name>Maps of the whole world</name><visibility>0</visibility>\n";
    each_map([&](const MapFeature& f) {
      if (!covers_whole_world(f)) return;
      append_placemark(out.text, f, links);
      out.flush_if_full();
    });
    out.text += "</Folder>\n";
  }
  out.text += "</Document>\n</kml>\n";
  out.finish();
}

}  // namespace

void write_kml(const IndexListing& listing, const std::string& name, const TextSink& sink,
               const UrlTemplates& links) {
  write_document(
      [&listing](const auto& visit) {
        for (const MapFeature& f : listing.maps) visit(f);
      },
      name, sink, links);
}

IndexListing write_kml(std::string_view file_bytes, MapOrder order, const std::string& name,
                       const TextSink& sink, const UrlTemplates& links) {
  IndexListing listing;
  write_document([&](const auto& visit) { listing = walk_maps(file_bytes, order, visit); }, name,
                 sink, links);
  return listing;
}

std::string kml_text(const IndexListing& listing, const std::string& name,
                     const UrlTemplates& links) {
  std::string text;
  write_kml(
      listing, name, [&text](std::string_view piece) { text += piece; }, links);
  return text;
}

}  // namespace ktx
