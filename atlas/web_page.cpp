// The catalogue page: heading, search, the table of maps in the list report's columns, and the
// coverage map as SVG markup of our own, since cairo's SVG cannot carry attributes.
#include "atlas/web_page.h"

#include <nettle/base64.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "atlas/picture_svg.h"
#include "format/field_template.h"
#include "web_page_assets.inc"

namespace ktx {

namespace {

// The list report's columns; the first two and the last six hold numbers.
constexpr const char* kColumns[] = {"Map No",     "N-S km",  "R",      "Map Title",
                                    "Projection", "Cen-NS",  "Cen-EW", "Max-Lat",
                                    "Min-Lat",    "Min-Lon", "Max-Lon"};
// Positions in kColumns; write_table uses them to mark the sorted column, so they must move with
// it.
constexpr int kNumberColumn = 0;
constexpr int kTitleColumn = 3;
// The page goes out in pieces of about this size.
constexpr std::size_t kPiece = 64 * 1024;

// Passes the text on once it has reached kPiece and starts afresh. The sink must be done with the
// text when it returns, because the buffer is then emptied and filled again. What is left below
// the limit at the end is not sent here: the caller has to do that.
void flush_piece(std::string& out, const TextSink& sink) {
  if (out.size() < kPiece) return;
  sink(out);
  out.clear();
}

// Box and label colours as classes, one per fill and outline pair (boxes) or per fill (labels),
// so that a box names its colour once.
struct ColourClasses {
  // Keyed by the text of the rule itself, so two colours that print alike share a class.
  std::map<std::string, int> index;
  std::string style;
  // Gives the class number of a pair, adding its rule to the style at first sight. The stroke {31,
  // 119, 180} with its fill at 0.07 gives "fill:#1f77b4;fill-opacity:0.07;stroke:#1f77b4". The
  // stroke's alpha is not written.
  int of(const Colour& fill, const Colour& stroke) {
    const std::string rule = "fill:" + colour_text(fill) +
                             ";fill-opacity:" + opacity_text(fill.alpha) +
                             ";stroke:" + colour_text(stroke);
    // The size is read before the insertion, so numbers run 0, 1, 2 and so on. A rule already
    // present keeps its old number.
    const auto [it, added] = index.emplace(rule, static_cast<int>(index.size()));
    if (added) style += ".c" + std::to_string(it->second) + "{" + rule + "}";
    return it->second;
  }
  // Labels are numbered apart from boxes; the prefixes c and t keep the two kinds from clashing.
  std::map<std::string, int> text_index;
  int text_of(const Colour& colour) {
    const std::string rule = "fill:" + colour_text(colour);
    const auto [it, added] = text_index.emplace(rule, static_cast<int>(text_index.size()));
    if (added) style += ".t" + std::to_string(it->second) + "{" + rule + "}";
    return it->second;
  }
};

void append_boxes(std::string& out, const PictureLayout& p, const IndexListing& listing,
                  ColourClasses& classes, const TextSink& sink) {
  std::map<std::uint32_t, const MapFeature*> features;
  for (const MapFeature& f : listing.maps) features.emplace(f.record, &f);
  out += "<g stroke-width=\"";
  append_pixels(out, p.stroke_width);
  out += "\">";
  // The parts of one map follow one another and share one element.
  for (std::size_t i = 0; i < p.boxes.size();) {
    const BoxShape& b = p.boxes[i];
    out += "<g class=\"c" + std::to_string(classes.of(b.fill, b.stroke)) + "\" data-map=\"" +
           std::to_string(b.map_number) + "\" data-r=\"" + std::to_string(b.record) +
           "\" tabindex=\"0\"><title>";
    if (const auto it = features.find(b.record); it != features.end())
      append_xml_text(out, map_tooltip(*it->second));
    out += "</title>";
    for (; i < p.boxes.size() && p.boxes[i].record == b.record; ++i) {
      append_rect(out, p.boxes[i].rect);
      out += "/>";
    }
    out += "</g>";
    flush_piece(out, sink);
  }
  out += "</g><g id=\"lit\" pointer-events=\"none\"";
  append_attr(out, "stroke-width", p.stroke_width);
  out += "></g>";
  // Labels share their size and anchor, which their group carries once.
  const Text* first = nullptr;
  for (const BoxShape& b : p.boxes)
    if (b.label && !first) first = &*b.label;
  if (!first) return;
  out += "<g pointer-events=\"none\" text-anchor=\"middle\"";
  append_attr(out, "font-size", first->size);
  out += '>';
  for (const BoxShape& b : p.boxes) {
    if (!b.label) continue;
    const Text& t = *b.label;
    const std::string record = " data-r=\"" + std::to_string(b.record) + '"';
    if (t.size != first->size || t.anchor != Anchor::kMiddle || t.bold || t.colour.alpha < 1) {
      append_text(out, t, record);
      continue;
    }
    out += "<text" + record + " class=\"t" + std::to_string(classes.text_of(t.colour)) + '"';
    append_attr(out, "x", t.at.x);
    append_attr(out, "y", t.at.y);
    out += '>';
    append_xml_text(out, t.utf8);
    out += "</text>";
    flush_piece(out, sink);
  }
  out += "</g>";
}

// Must read like the title in picture_layout, which the web page leaves out of its picture.
std::string index_title(const IndexListing& listing, const std::string& name) {
  return name + " \u2014 " + listing.display_class + " \u2014 " +
         std::to_string(listing.map_count) + (listing.map_count == 1 ? " map" : " maps");
}

// The coverage map as inline SVG: every box a focusable element carrying its map number
// (data-map), its record (data-r) and a tooltip with the map's title.
void write_svg(const PictureLayout& p, const IndexListing& listing, const TextSink& sink) {
  // Every colour has its class before the style that defines them is written.
  ColourClasses classes;
  for (const BoxShape& b : p.boxes) {
    classes.of(b.fill, b.stroke);
    if (b.label) classes.text_of(b.label->colour);
  }
  // The legend counts a map before its boxes are clipped, so a swatch can have a colour that no
  // box above has brought in.
  for (const LegendEntry& e : p.legend) classes.of(e.fill, e.stroke);

  std::string out;
  out.reserve(2 * kPiece);
  // The page's heading names the index, so the picture starts at its map, without its title.
  const double size = p.graticule_labels.empty() ? 12 : p.graticule_labels.front().size;
  // Keeps one and a half text heights above the map: with the area at 48 and size 12, the view
  // starts at 30. The view's height shrinks by the same amount, so the bottom edge stays where it
  // was.
  const double top = std::max(0.0, p.map_area.y - 1.5 * size);
  out += "<svg id=\"coverage\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0";
  out += ' ';
  append_pixels(out, top);
  out += ' ';
  append_pixels(out, p.width);
  out += ' ';
  append_pixels(out, p.height - top);
  out += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" aria-label=\"Coverage map\">";
  out += "<style>" + classes.style + "</style>";
  append_rect(out, {0, 0, p.width, p.height});
  append_fill(out, p.background);
  out += "/>";
  out += "<clipPath id=\"area\">";
  append_rect(out, p.map_area);
  out += "/></clipPath>";
  // SVG paints in document order, so the order of these calls is the order of the layers. The
  // frame follows the boxes and covers the edges of those cut at the border.
  append_rect(out, p.map_area);
  append_fill(out, p.ocean);
  out += "/>";
  append_land(out, p);
  append_graticule(out, p);
  // May send pieces on and empty out in between, so nothing after this can count on the earlier
  // text still being there.
  append_boxes(out, p, listing, classes, sink);
  append_rect(out, p.map_area);
  out += " fill=\"none\" stroke=\"" + colour_text(p.frame_colour) + '"';
  append_attr(out, "stroke-width", p.stroke_width);
  out += "/>";
  for (const Text& t : p.graticule_labels) append_text(out, t);
  for (const LegendEntry& e : p.legend) {
    append_rect(out, e.swatch);
    out += " class=\"c" + std::to_string(classes.of(e.fill, e.stroke)) + '"';
    append_attr(out, "stroke-width", p.stroke_width);
    out += "/>";
    append_text(out, e.text);
  }
  append_text(out, p.whole_world);
  append_text(out, p.unusable);
  out += "</svg>";
  sink(out);
}

// Each record's place in the index's own title order: the first position whose title order
// column names it. A record that no position names (a damaged column) comes after all of them.
std::map<std::uint32_t, std::uint32_t> title_ranks(const std::vector<std::uint32_t>& by_title) {
  std::map<std::uint32_t, std::uint32_t> rank;
  for (std::size_t k = 0; k < by_title.size(); ++k)
    rank.emplace(by_title[k], static_cast<std::uint32_t>(k));
  return rank;
}

// HTML lets a cell go without its end tag when another cell or the end of the row follows, which
// saves bytes in each row.
void append_cell(std::string& out, std::string_view text) {
  out += "<td>";
  append_xml_text(out, text);
}

// The cells must come in the order of kColumns. Numbers go in directly, while texts pass through
// append_cell to be escaped.
void append_row(std::string& out, const MapFeature& f, std::uint32_t rank) {
  const MapEntry& e = f.entry;
  out += "<tr data-r=\"" + std::to_string(f.record) + "\" data-t=\"" + std::to_string(rank) + "\">";
  out += "<td>" + std::to_string(e.map_number);
  out += "<td>" + std::to_string(e.north_south_km);
  // The letter is a single char without a closing zero, so the view is given its length of 1.
  append_cell(out, cp437_text(std::string_view(&e.resolution, 1)));
  append_cell(out, cp437_text(e.title));
  append_cell(out, without_trailing_blanks(e.projection_name));
  out += "<td>" + two_decimals(e.centre_lat);
  out += "<td>" + two_decimals(e.centre_lon);
  // The extent holds north, south, west, east, which is the order of the last four headings.
  for (float v : e.extent) out += "<td>" + two_decimals(v);
  out += "</tr>\n";  // closed, or the line end would be part of the last cell
}

void write_table(std::string& out, const IndexListing& listing,
                 const std::vector<std::uint32_t>& by_title, MapOrder order, const TextSink& sink) {
  const int sorted = order == MapOrder::kNumber  ? kNumberColumn
                     : order == MapOrder::kTitle ? kTitleColumn
                                                 : -1;
  out += "<table id=\"maps\">\n<thead><tr>";
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    out += c == sorted ? "<th scope=\"col\" aria-sort=\"ascending\">" : "<th scope=\"col\">";
    out += "<button type=\"button\">";
    out += kColumns[c];
    out += "</button></th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  const auto rank = title_ranks(by_title);
  const auto unranked = static_cast<std::uint32_t>(by_title.size());
  for (const MapFeature& f : listing.maps) {
    const auto it = rank.find(f.record);
    append_row(out, f, it != rank.end() ? it->second : unranked + f.record);
    flush_piece(out, sink);
  }
  out += "</tbody></table>\n";
}

}  // namespace

// Drops the blanks and percent signs at the front of the fixed-width field. A field of nothing
// else gives an empty text.
std::string two_decimals(float value) {
  std::string text = digit_field_text(4, 2, true, value);
  const std::size_t start = text.find_first_not_of(" %");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// Gives a script's hash in the form a Content-Security-Policy expects: the name of the method, a
// dash and the digest in base64.
std::string sha256_source(std::string_view text) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  char base64[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
  base64_encode_raw(base64, sizeof digest, digest);
  // base64_encode_raw adds no closing zero, so the length is given: 32 bytes make 44 characters.
  return "sha256-" + std::string(base64, sizeof base64);
}

// Forbids everything by default and then allows the one script with this hash, the inline styles,
// and images from data: addresses such as the page's empty icon.
std::string content_security_policy(std::string_view script) {
  return "default-src 'none'; script-src '" + sha256_source(script) +
         "'; style-src 'unsafe-inline'; img-src data:; connect-src 'none'; base-uri 'none'; "
         "form-action 'none'";
}

void write_web_page(const IndexListing& listing, const std::vector<std::uint32_t>& by_title,
                    const WebPageOptions& options, const TextSink& sink) {
  PictureOptions picture;
  picture.index_name = options.index_name;
  const PictureLayout layout = picture_layout(listing, picture);
  const std::string title = index_title(listing, options.index_name);

  std::string out;
  out.reserve(2 * kPiece);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  append_xml_attribute(out, content_security_policy(kPageScript));
  out += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<link rel=\"icon\" href=\"data:,\">\n<title>";
  append_xml_text(out, title);
  out += "</title>\n<style>\n";
  out += kPageStyle;
  out += "</style>\n</head>\n<body>\n<h1>";
  append_xml_text(out, options.index_name);
  out += " <small>";
  append_xml_text(out, listing.display_class + " \u2014 " + std::to_string(listing.map_count) +
                           (listing.map_count == 1 ? " map" : " maps"));
  out += "</small></h1>\n<main>\n<section id=\"list\" aria-label=\"Maps\">\n";
  out +=
      "<div id=\"tools\" hidden><label for=\"q\">Search</label> <input type=\"search\" "
      "id=\"q\" placeholder=\"Title or map number\" autocomplete=\"off\"> <output id=\"shown\" "
      "for=\"q\" aria-live=\"polite\">";
  out += std::to_string(listing.maps.size()) + " of " + std::to_string(listing.maps.size()) +
         " maps</output></div>\n";
  write_table(out, listing, by_title, options.order, sink);
  out += "</section>\n<figure id=\"map\">";
  sink(out);
  write_svg(layout, listing, sink);
  out = "</figure>\n</main>\n<script>";
  out += kPageScript;
  out += "</script>\n</body>\n</html>\n";
  sink(out);
}

std::string web_page(const IndexListing& listing, const std::vector<std::uint32_t>& by_title,
                     const WebPageOptions& options) {
  std::string page;
  write_web_page(listing, by_title, options, [&page](std::string_view piece) { page += piece; });
  return page;
}

}  // namespace ktx
