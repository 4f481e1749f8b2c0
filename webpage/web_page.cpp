// The catalogue page: the maps as data for its script, which draws the map and builds the rows in
// view; for a browser without scripts, the whole table and the map as SVG markup of our own.
#include "webpage/web_page.h"

#include <nettle/base64.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "atlas/geojson.h"
#include "atlas/markup.h"
#include "atlas/picture_layout.h"
#include "atlas/picture_svg.h"
#include "format/field_template.h"
#include "format/shortest_text.h"
#include "mapindex/map_index.h"
#include "web_page_assets.inc"
#include "webpage/page_base_map.h"
#include "webpage/page_places.h"
#include "webpage/page_rows.h"

namespace ktx {

namespace {

// The list report's columns; the first two and the last six hold numbers.
constexpr const char* kColumns[] = {"Map No",     "N-S km",  "R",      "Map Title",
                                    "Projection", "Cen-NS",  "Cen-EW", "Max-Lat",
                                    "Min-Lat",    "Min-Lon", "Max-Lon"};
constexpr int kNumberColumn = 0;
constexpr int kTitleColumn = 3;
// More rows than this are too many to print (the script tells the limit from the data).
constexpr std::size_t kPrintLimit = 3000;
// The page goes out in pieces of about this size.
constexpr std::size_t kPiece = 64 * 1024;

void flush_piece(std::string& out, const TextSink& sink) {
  if (out.size() < kPiece) return;
  sink(out);
  out.clear();
}

// Box and label colours as classes, one per fill and outline pair (boxes) or per fill (labels),
// so that a box names its colour once.
struct ColourClasses {
  std::map<std::string, int> index;
  std::string style;
  int of(const Colour& fill, const Colour& stroke) {
    const std::string rule = "fill:" + colour_text(fill) +
                             ";fill-opacity:" + opacity_text(fill.alpha) +
                             ";stroke:" + colour_text(stroke);
    const auto [it, added] = index.emplace(rule, static_cast<int>(index.size()));
    if (added) style += ".c" + std::to_string(it->second) + "{" + rule + "}";
    return it->second;
  }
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
  out += "<g stroke-width=\"";
  append_pixels(out, p.stroke_width);
  out += "\">";
  append_box_groups(
      out, p, listing,
      [&classes](std::string& o, const BoxShape& b) {
        o += " class=\"c" + std::to_string(classes.of(b.fill, b.stroke)) + "\" data-map=\"" +
             std::to_string(b.map_number) + '"';
      },
      [&out, &sink] { flush_piece(out, sink); });
  out += "</g>";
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
    if (t.size != first->size || t.anchor != Anchor::kMiddle || t.bold || t.colour.alpha < 1) {
      append_text(out, t);
      continue;
    }
    out += "<text class=\"t" + std::to_string(classes.text_of(t.colour)) + '"';
    append_attr(out, "x", t.at.x);
    append_attr(out, "y", t.at.y);
    out += '>';
    append_xml_text(out, t.utf8);
    out += "</text>";
    flush_piece(out, sink);
  }
  out += "</g>";
}

std::string index_title(const IndexListing& listing, const std::string& name) {
  return name + " \u2014 " + listing.display_class + " \u2014 " +
         std::to_string(listing.map_count) + (listing.map_count == 1 ? " map" : " maps");
}

// The coverage map as inline SVG, as the page shows it without its script: every box an element
// carrying its map number (data-map) and a tooltip with the map's title.
// Above kStaticMapLimit maps, `merged`: the boxes merged per grid cell, without their labels.
void write_svg(const PictureLayout& p, const IndexListing& listing, bool merged,
               const TextSink& sink) {
  // Every colour has its class before the style that defines them is written.
  ColourClasses classes;
  for (const BoxShape& b : p.boxes) {
    classes.of(b.fill, b.stroke);
    if (b.label) classes.text_of(b.label->colour);
  }
  for (const LegendEntry& e : p.legend) classes.of(e.fill, e.stroke);

  std::string out;
  out.reserve(2 * kPiece);
  // The page's heading names the index, so the picture starts at its map, without its title.
  const double size = p.graticule_labels.empty() ? 12 : p.graticule_labels.front().size;
  const double top = std::max(0.0, p.map_area.y - 1.5 * size);
  out += "<svg id=\"coverage\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0";
  out += ' ';
  append_pixels(out, top);
  out += ' ';
  append_pixels(out, p.width);
  out += ' ';
  append_pixels(out, p.height - top);
  out += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" aria-label=\"Coverage map\">";
  out += "<style>" + classes.style + "</style>";
  append_map_ground(out, p, "");
  if (merged)
    append_merged_boxes(out, p);
  else
    append_boxes(out, p, listing, classes, sink);
  append_map_tail(out, p, "", [&classes](std::string& o, const LegendEntry& e) {
    o += " class=\"c" + std::to_string(classes.of(e.fill, e.stroke)) + '"';
  });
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

void append_cell(std::string& out, std::string_view text) {
  out += "<td>";
  append_xml_text(out, text);
}

void append_row(std::string& out, const MapFeature& f) {
  const MapEntry& e = f.entry;
  out += "<tr><td>" + std::to_string(e.map_number);
  out += "<td>" + std::to_string(e.north_south_km);
  append_cell(out, cp437_text(std::string_view(&e.resolution, 1)));
  append_cell(out, cp437_text(e.title));
  append_cell(out, without_trailing_blanks(e.projection_name));
  out += "<td>" + two_decimals(e.centre_lat);
  out += "<td>" + two_decimals(e.centre_lon);
  for (float v : e.extent) out += "<td>" + two_decimals(v);
  out += "</tr>\n";  // closed, or the line end would be part of the last cell
}

// The whole table, as the page shows it without its script; the script builds its own table
// from the page's data, only the rows in view.
void write_table(std::string& out, const IndexListing& listing, MapOrder order,
                 const TextSink& sink) {
  const int sorted = order == MapOrder::kNumber  ? kNumberColumn
                     : order == MapOrder::kTitle ? kTitleColumn
                                                 : -1;
  out += "<table id=\"maps\">\n<thead><tr>";
  for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
    out += c == sorted ? "<th scope=\"col\" aria-sort=\"ascending\">" : "<th scope=\"col\">";
    out += kColumns[c];
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const MapFeature& f : listing.maps) {
    append_row(out, f);
    flush_piece(out, sink);
  }
  out += "</tbody></table>\n";
}

// What the script draws and lists, as JSON inside the page: the resolutions' colours, the
// GeoJSON property names, the base map (webpage/page_base_map.h), the places, as page_places
// packs them, and the maps as columns (webpage/page_rows.h): record, title rank, map number, N-S
// km, projection code, resolution, title, projection name, centre latitude and longitude, the
// four extent values, the two stored order columns, the dump's resolution and title fields where
// they are not the shown texts, and 0 (no usable extent), 1 (a box) or 2 (the whole world).
void write_data(std::string& out, std::string_view index_bytes, const IndexListing& listing,
                const std::vector<std::uint32_t>& by_title, const WebPageOptions& options,
                const std::vector<const Place*>& places, const TextSink& sink) {
  const std::string& name = options.index_name;
  const MapOrder order = options.order;
  out += "<script type=\"application/json\" id=\"data\">{\"name\":";
  append_script_json_string(out, name);
  out += ",\"order\":";
  out += order == MapOrder::kNumber  ? "\"number\""
         : order == MapOrder::kTitle ? "\"title\""
                                     : "\"size\"";
  out += ",\"printLimit\":" + std::to_string(kPrintLimit) + ",\"colours\":{";
  for (const ResolutionColour& c : resolution_colours()) {
    append_script_json_string(out, std::string(1, c.letter));
    out += ":\"" + colour_text(c.stroke) + "\",";
  }
  out += "\"\":\"" + colour_text(kOtherResolution) + "\"},\"properties\":[";
  for (const char* name : kFeatureProperties) {
    if (name != kFeatureProperties[0]) out += ',';
    append_script_json_string(out, name);
  }
  out += "],\"land\":";
  append_page_land(out, page_base_map(listing, options.base_levels));
  out += ",\"places\":";
  append_page_places(out, places);
  out += ",\"maps\":{\"count\":" + std::to_string(listing.maps.size());
  flush_piece(out, sink);
  const auto rank = title_ranks(by_title);
  const auto unranked = static_cast<std::uint32_t>(by_title.size());
  const auto int_column = [&](const char* key, auto field) {
    std::vector<std::int64_t> values;
    values.reserve(listing.maps.size());
    for (const MapFeature& f : listing.maps) values.push_back(field(f));
    out += ",\"" + std::string(key) + "\":";
    append_int_column(out, values);
    flush_piece(out, sink);
  };
  const auto text_column = [&](const char* key, auto field) {
    std::vector<std::string> values;
    values.reserve(listing.maps.size());
    for (const MapFeature& f : listing.maps) values.push_back(field(f.entry));
    out += ",\"" + std::string(key) + "\":";
    append_text_column(out, values);
    flush_piece(out, sink);
  };
  const auto number_column = [&](const char* key, auto field) {
    std::vector<float> values;
    values.reserve(listing.maps.size());
    for (const MapFeature& f : listing.maps) values.push_back(field(f.entry));
    out += ",\"" + std::string(key) + "\":";
    append_number_column(out, values);
    flush_piece(out, sink);
  };
  int_column("record", [](const MapFeature& f) { return f.record; });
  int_column("rank", [&](const MapFeature& f) {
    const auto it = rank.find(f.record);
    return std::int64_t{it != rank.end() ? it->second : unranked + f.record};
  });
  int_column("number", [](const MapFeature& f) { return f.entry.map_number; });
  int_column("km", [](const MapFeature& f) { return f.entry.north_south_km; });
  int_column("projCode", [](const MapFeature& f) { return f.entry.projection_code; });
  text_column("res",
              [](const MapEntry& e) { return cp437_text(std::string_view(&e.resolution, 1)); });
  text_column("title", [](const MapEntry& e) { return cp437_text(e.title); });
  text_column("proj", [](const MapEntry& e) {
    return std::string(without_trailing_blanks(e.projection_name));
  });
  number_column("centreLat", [](const MapEntry& e) { return e.centre_lat; });
  number_column("centreLon", [](const MapEntry& e) { return e.centre_lon; });
  number_column("north", [](const MapEntry& e) { return e.extent[0]; });
  number_column("south", [](const MapEntry& e) { return e.extent[1]; });
  number_column("west", [](const MapEntry& e) { return e.extent[2]; });
  number_column("east", [](const MapEntry& e) { return e.extent[3]; });
  // The order columns as the file holds them, which the dump's rows carry.
  const auto stored_order = [&index_bytes](const MapFeature& f, int offset) {
    unsigned char rec[kRecordSize] = {};
    const std::size_t at = kHeaderSize + (std::size_t{f.record} - 1) * kRecordSize;
    if (at < index_bytes.size()) index_bytes.copy(reinterpret_cast<char*>(rec), kRecordSize, at);
    return std::int64_t{order_column(rec, offset)};
  };
  int_column("numberOrder",
             [&](const MapFeature& f) { return stored_order(f, kNumberOrderOffset); });
  int_column("titleOrder", [&](const MapFeature& f) { return stored_order(f, kTitleOrderOffset); });
  // Where the dump's field is not the shown text's (a blank or NUL resolution, a title ending in
  // NUL bytes), the whole text, by the row's position.
  const auto untrimmed = [&](const char* key, auto bytes) {
    out += ",\"" + std::string(key) + "\":{";
    bool first = true;
    for (std::size_t k = 0; k < listing.maps.size(); ++k) {
      const std::string raw = bytes(listing.maps[k].entry);
      const std::string shown = cp437_text(raw);
      // The mark keeps the blanks and NULs that cp437_text trims.
      std::string whole = cp437_text(raw + "|");
      whole.pop_back();
      if (whole == shown) continue;
      if (!first) out += ',';
      first = false;
      out += '"' + std::to_string(k) + "\":";
      append_script_json_string(out, whole);
    }
    out += '}';
  };
  untrimmed("dumpRes", [](const MapEntry& e) { return std::string(1, e.resolution); });
  untrimmed("dumpTitle", [](const MapEntry& e) { return without_trailing_blanks(e.title); });
  int_column("kind", [](const MapFeature& f) {
    return !usable(f) ? 0 : covers_whole_world(f) ? 2 : 1;
  });
  out += "}}</script>\n";
}

// The bar above the map and the table: search, filters, the view's choice, downloads, print.
// Hidden without the script, which alone makes them work.
constexpr const char* kTools =
    "<form id=\"tools\" class=\"scripted\" role=\"search\" aria-label=\"Find maps\">"
    "<span id=\"finder\"><label>Search <input type=\"search\" id=\"q\" "
    "placeholder=\"Title, number, place or coordinates\" autocomplete=\"off\" "
    "role=\"combobox\" aria-autocomplete=\"list\" aria-expanded=\"false\" "
    "aria-controls=\"found\"></label><ul id=\"found\" role=\"listbox\" "
    "aria-label=\"Places and points\" hidden></ul></span> "
    "<label>Resolution <select id=\"res\"><option value=\"\">All</option></select></label> "
    "<label>Projection <select id=\"proj\"><option value=\"\">All</option></select></label> "
    "<label><input type=\"checkbox\" id=\"inview\"> Only maps in the map's view</label> "
    "<output id=\"shown\" aria-live=\"polite\">";
constexpr const char* kToolsEnd =
    "</output> <span class=\"actions\"><button type=\"button\" id=\"get-geojson\">GeoJSON of these "
    "maps</button> <button type=\"button\" id=\"get-csv\">CSV of these maps</button> "
    "<button type=\"button\" id=\"print\">Print</button> <small id=\"print-note\"";

constexpr const char* kMapTools =
    "<div class=\"scripted\" id=\"map-view\"><canvas id=\"chart\" tabindex=\"0\" "
    "role=\"application\" aria-roledescription=\"map\" aria-label=\"Coverage map\" "
    "aria-describedby=\"map-help\"></canvas><div id=\"pointer-at\" aria-hidden=\"true\">"
    "</div><div id=\"zoom\"><button type=\"button\" "
    "id=\"zoom-in\" aria-label=\"Zoom in\">+</button><button type=\"button\" id=\"zoom-out\" "
    "aria-label=\"Zoom out\">\u2212</button><button type=\"button\" id=\"zoom-all\" "
    "aria-label=\"Whole world\">\u25a1</button><button type=\"button\" id=\"full-window\" "
    "aria-pressed=\"false\" aria-label=\"Full window\" title=\"Full window (Esc gives it back)\">"
    "<svg width=\"16\" height=\"16\" viewBox=\"0 0 16 16\" aria-hidden=\"true\" "
    "focusable=\"false\"><path d=\"M1 6V1h5M10 1h5v5M15 10v5h-5M6 15H1v-5\" fill=\"none\" "
    "stroke=\"currentColor\" stroke-width=\"2\"/></svg></button></div></div>\n"
    "<p id=\"map-help\" class=\"scripted\">Drag or Shift and the arrow keys to move, the wheel, "
    "+ and \u2212 to zoom; the arrow keys step from map to map; a click or Enter lists the maps "
    "that cover that spot, marked by the crosshair. A row of the table lights its map where it "
    "is; a click or Enter on the row brings the map into view.</p>\n"
    "<p id=\"focus-note\" class=\"scripted\" aria-live=\"polite\"></p>\n"
    "<div id=\"covered\" class=\"scripted\" aria-live=\"polite\"><p id=\"covered-text\"></p>"
    "<ul id=\"covered-list\" aria-labelledby=\"covered-text\"></ul></div>"
    "<button type=\"button\" id=\"covered-clear\" class=\"scripted\" hidden>Clear the spot"
    "</button>\n"
    "<ul id=\"legend\" class=\"scripted\"></ul>\n";

}  // namespace

std::string two_decimals(float value) {
  std::string text = digit_field_text(4, 2, true, value);
  const std::size_t start = text.find_first_not_of(" %");
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string sha256_source(std::string_view text) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  char base64[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
  base64_encode_raw(base64, sizeof digest, digest);
  return "sha256-" + std::string(base64, sizeof base64);
}

std::string content_security_policy(std::string_view script) {
  return "default-src 'none'; script-src '" + sha256_source(script) +
         "'; style-src 'unsafe-inline'; img-src data:; connect-src 'none'; base-uri 'none'; "
         "form-action 'none'";
}

void write_web_page(std::string_view index_bytes, const IndexListing& listing,
                    const WebPageOptions& options, const TextSink& sink) {
  const std::vector<std::uint32_t> by_title = listed_records(index_bytes, MapOrder::kTitle);
  PictureOptions picture;
  picture.index_name = options.index_name;
  const PictureLayout layout = picture_layout(listing, picture);
  const std::vector<const Place*> places =
      options.places ? places_for_page(listing, *options.places, options.place_limit)
                     : std::vector<const Place*>();
  const std::string title = index_title(listing, options.index_name);

  std::string out;
  out.reserve(2 * kPiece);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  append_xml_attribute(out, content_security_policy(kPageScript));
  out += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"description\" content=\"";
  append_xml_attribute(out, title);
  out += "\">\n<link rel=\"icon\" href=\"data:,\">\n<title>";
  append_xml_text(out, title);
  out += "</title>\n<style>\n";
  out += kPageStyle;
  out +=
      "</style>\n<noscript><style>.scripted{display:none!important}"
      "#maps-text{overflow-x:auto}</style></noscript>\n"
      "</head>\n<body>\n<header><h1>";
  // The name keeps its direction to itself, and its direction controls are left as they are.
  append_isolated_html_text(out, options.index_name);
  out += " <small>";
  append_xml_text(out, listing.display_class + " \u2014 " + std::to_string(listing.map_count) +
                           (listing.map_count == 1 ? " map" : " maps"));
  out += "</small></h1></header>\n<main>\n";
  out += kTools;
  out +=
      std::to_string(listing.maps.size()) + " of " + std::to_string(listing.maps.size()) + " maps";
  out += kToolsEnd;
  // Chromium's print does not finish a table of tens of thousands of rows.
  if (listing.maps.size() <= kPrintLimit) out += " hidden";
  out += ">Search or filter first: a printout of more than " + std::to_string(kPrintLimit) +
         " maps may not finish.</small></span></form>\n";
  // On paper only: what chose the rows, and the map as it was in view (the script fills both).
  out +=
      "<div id=\"printout\" class=\"scripted\"><h2 id=\"printed-what\"></h2>"
      "<p id=\"printed-order\"></p><canvas id=\"printed-map\" role=\"img\" "
      "aria-label=\"The map as it was shown\"></canvas></div>\n";
  out += "<div id=\"panes\">\n<section id=\"map\" aria-label=\"Coverage map\">\n";
  out += kMapTools;
  out += "<noscript>";
  sink(out);
  out.clear();
  write_svg(layout, listing, listing.maps.size() > kStaticMapLimit, sink);
  out += "</noscript>\n";
  if (!places.empty())
    out +=
        "<p id=\"credit\" class=\"scripted\">Place names from GeoNames (geonames.org), "
        "licensed under CC BY 4.0 (creativecommons.org/licenses/by/4.0).</p>\n";
  out += "</section>\n<section id=\"list\" aria-label=\"Maps\">\n<noscript>";
  if (listing.maps.size() > kStaticMapLimit && options.list_line)
    append_list_lines(out, listing, options.list_line, sink);
  else
    write_table(out, listing, options.order, sink);
  out += "</noscript>\n</section>\n</div>\n</main>\n";
  write_data(out, index_bytes, listing, by_title, options, places, sink);
  out += "<script>";
  out += kPageScript;
  out += "</script>\n</body>\n</html>\n";
  sink(out);
}

std::string web_page(std::string_view index_bytes, const IndexListing& listing,
                     const WebPageOptions& options) {
  std::string page;
  write_web_page(index_bytes, listing, options, [&page](std::string_view piece) { page += piece; });
  return page;
}

}  // namespace ktx
