// KML writing: a Style per resolution colour, a Schema of the properties, a Polygon per box, a
// MultiGeometry of two across the antimeridian or of the pieces of a wide box.
#include "atlas/kml.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "atlas/geojson.h"
#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "format/shortest_text.h"

namespace ktx {

namespace {

// Builds the document in one pass over the listing: the head, one shared style for each resolution
// colour plus a fallback, then a placemark for each usable map. A placemark refers to its style by
// id, and both sides get that id from style_id or the fallback constant, so they have to change
// together. The text gathers in a ChunkedText and goes to the sink between placemarks and at the
// end. kml_text runs the same path with a sink that joins the pieces.
constexpr const char* kOtherStyle = "res-other";

// KML colours run alpha, blue, green, red.
std::string kml_colour(const Colour& c) {
  constexpr char kHex[] = "0123456789abcdef";
  // The fraction is rounded to the nearest step of 255: 0.5 gives 128, written as 80.
  const int alpha = static_cast<int>(c.alpha * 255 + 0.5);
  std::string out;
  // The bytes are widened to int so that the list has a single type and the values take part in
  // the shifts as numbers.
  for (int v : {alpha, int{c.b}, int{c.g}, int{c.r}}) {
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
  }
  return out;
}

// A letter missing from the colour table gets the fallback id, so a placemark does not point at a
// style that was not written.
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
void append_polygon(std::string& out, const LonLatBox& b, RepeatedTexts& numbers) {
  out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>";
  // The points straight into the text, with room for the longest: "lon,lat " each.
  const std::size_t start = out.size();
  const std::size_t points = 2 * static_cast<std::size_t>(parallel_steps(b)) + 3;
  out.resize(start + points * (2 * kLongestNumberText + 2));
  char* const begin = out.data() + start;
  char* at = begin;
  visit_ring(b, [&](float lon, float lat) {
    at = put_repeated(at, numbers, lon, false);
    *at++ = ',';
    at = put_repeated(at, numbers, lat, false);
    *at++ = ' ';
  });
  out.resize(start + static_cast<std::size_t>(at - begin) - 1);  // less the last blank
  out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
}

// A globe fills a polygon through the plane that touches the Earth at its middle, so no piece
// may be 180 degrees wide or more: such a piece fills nothing, and one round the whole world has
// its middle at the Earth's centre, where no plane touches (CesiumJS then stops rendering). A
// wide part is drawn as equal pieces of at most this width.
constexpr float kWidestPiece = 120;

// The polygons of a box: its parts, each wide part in pieces (a part is at most 360 degrees
// wide, so three pieces).
struct DrawnPieces {
  int count = 0;
  LonLatBox pieces[2 * 3];
};

DrawnPieces drawn_pieces(const MapFeature& f) {
  DrawnPieces drawn;
  for (int i = 0; i < f.part_count; ++i) {
    const LonLatBox& b = f.parts[i];
    const int count = std::min(3, static_cast<int>(std::ceil((b.east - b.west) / kWidestPiece)));
    for (int k = 0; k < count; ++k) {
      const float west = k == 0 ? b.west : b.west + (b.east - b.west) * k / count;
      const float east = k + 1 == count ? b.east : b.west + (b.east - b.west) * (k + 1) / count;
      drawn.pieces[drawn.count++] = {west, b.south, east, b.north};
    }
  }
  return drawn;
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

constexpr std::size_t property_index(std::string_view name) {
  std::size_t i = 0;
  while (i < kFeaturePropertyCount && kFeatureProperties[i] != name) ++i;
  return i;
}
constexpr std::size_t kTitle = property_index("title");
constexpr std::size_t kNote = property_index("note");
static_assert(kTitle < kFeaturePropertyCount && kNote < kFeaturePropertyCount);

// What a document's placemarks share: the text between their values, made once, and the room
// their title and description are made in, kept from one placemark to the next.
struct PlacemarkWriter {
  explicit PlacemarkWriter(const UrlTemplates& links);
  const UrlTemplates& links;
  std::string before_value[kFeaturePropertyCount];  // the SimpleData element each value is in
  std::string after_values;
  FeatureScratch scratch;
  std::string title, note;
};

PlacemarkWriter::PlacemarkWriter(const UrlTemplates& l) : links(l) {
  for (std::size_t i = 0; i < kFeaturePropertyCount; ++i) {
    std::string& piece = before_value[i];
    piece = i == 0 ? "<ExtendedData><SchemaData schemaUrl=\"#map\">" : "</SimpleData>";
    piece += "<SimpleData name=\"";
    piece += kFeatureProperties[i];
    piece += "\">";
  }
  after_values = "</SimpleData>";
  // xsd:boolean, and what GDAL reads as its boolean
  if (links.any()) after_values += "<SimpleData name=\"available\">1</SimpleData>";
}

void append_style_url(std::string& out, char letter) {
  for (const ResolutionColour& c : resolution_colours()) {
    if (c.letter != letter) continue;
    out += "<styleUrl>#res-";
    out += letter;
    out += "</styleUrl>";
    return;
  }
  out += "<styleUrl>#res-other</styleUrl>";
}

void append_placemark(std::string& out, const MapFeature& f, PlacemarkWriter& w) {
  // The title and the description stand in the data too: each made once.
  w.title.clear();
  append_feature_value(w.title, f, kTitle, append_xml_text, w.scratch);
  w.note.clear();
  append_feature_value(w.note, f, kNote, append_xml_text, w.scratch);
  out += "<Placemark><name>";
  if (w.title.empty()) {
    out += "Map ";
    out += std::to_string(f.entry.map_number);
  } else {
    out += w.title;
  }
  out += "</name><description>";
  out += w.note;
  out += "</description>";
  append_style_url(out, f.entry.resolution);
  for (std::size_t i = 0; i < kFeaturePropertyCount; ++i) {
    out += w.before_value[i];
    if (i == kTitle)
      out += w.title;
    else if (i == kNote)
      out += w.note;
    else
      append_feature_value(out, f, i, append_xml_text, w.scratch);
  }
  out += w.after_values;
  for (const auto& link : w.links.by_field) {
    if (!link) continue;
    out += "<SimpleData name=\"";
    out += kLinkFieldNames[static_cast<std::size_t>(link->field)];
    out += "\">";
    append_xml_text(out, expand_url(*link, f));
    out += "</SimpleData>";
  }
  out += "</SchemaData></ExtendedData>";
  const DrawnPieces drawn = drawn_pieces(f);
  if (drawn.count > 1) out += "<MultiGeometry>";
  for (int i = 0; i < drawn.count; ++i) append_polygon(out, drawn.pieces[i], w.scratch.numbers);
  if (drawn.count > 1) out += "</MultiGeometry>";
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
  PlacemarkWriter writer(links);
  each_map([&](const MapFeature& f) {
    if (!usable(f)) return;
    if (covers_whole_world(f)) {
      world_seen = true;
      return;
    }
    append_placemark(out.text, f, writer);
    out.flush_if_full();
  });
  if (world_seen) {
    out.text += "<Folder><name>Maps of the whole world</name><visibility>0</visibility>\n";
    each_map([&](const MapFeature& f) {
      if (!covers_whole_world(f)) return;
      append_placemark(out.text, f, writer);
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
