// SVG elements of a picture layout and the picture's SVG file, in pieces for a sink.
#include "atlas/picture_svg.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace ktx {

void append_pixels(std::string& out, double v) {
  const double rounded = std::round(v * 10) / 10;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, rounded == 0 ? 0.0 : rounded,
                               std::chars_format::fixed, 1);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  if (text.size() > 2 && text.substr(text.size() - 2) == ".0") text.remove_suffix(2);
  out += text;
}

void append_attr(std::string& out, const char* name, double v) {
  out += ' ';
  out += name;
  out += "=\"";
  append_pixels(out, v);
  out += '"';
}

std::string colour_text(const Colour& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

std::string opacity_text(double alpha) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.3g", alpha);
  return buf;
}

void append_fill(std::string& out, const Colour& c) {
  out += " fill=\"" + colour_text(c) + '"';
  if (c.alpha < 1) out += " fill-opacity=\"" + opacity_text(c.alpha) + '"';
}

void append_rect(std::string& out, const Rect& r) {
  out += "<rect";
  append_attr(out, "x", r.x);
  append_attr(out, "y", r.y);
  append_attr(out, "width", r.width);
  append_attr(out, "height", r.height);
}

void append_text(std::string& out, const Text& t, std::string_view extra) {
  if (t.utf8.empty()) return;
  out += "<text";
  out += extra;
  append_attr(out, "x", t.at.x);
  append_attr(out, "y", t.at.y);
  append_attr(out, "font-size", t.size);
  append_fill(out, t.colour);
  if (t.anchor == Anchor::kMiddle) out += " text-anchor=\"middle\"";
  if (t.anchor == Anchor::kEnd) out += " text-anchor=\"end\"";
  if (t.bold) out += " font-weight=\"bold\"";
  out += '>';
  append_xml_text(out, t.utf8);
  out += "</text>";
}

// A path's points: a move to the first, a line to each of the others.
void append_path_points(std::string& out, const std::vector<Point>& points) {
  char command = 'M';
  for (const Point& pt : points) {
    out += command;
    append_pixels(out, pt.x);
    out += ' ';
    append_pixels(out, pt.y);
    command = 'L';
  }
}

void append_land(std::string& out, const PictureLayout& p) {
  out += "<path clip-path=\"url(#area)\"";
  append_fill(out, p.land_fill);
  out += " stroke=\"" + colour_text(p.land_stroke) + '"';
  append_attr(out, "stroke-width", 0.8 * p.graticule_width);
  out += " d=\"";
  for (const auto& ring : p.land) {
    if (ring.empty()) continue;
    append_path_points(out, ring);
    out += 'Z';
  }
  out += "\"/>";
}

void append_borders(std::string& out, const PictureLayout& p) {
  out += "<path clip-path=\"url(#area)\" fill=\"none\" stroke=\"" + colour_text(p.border_colour) +
         "\" stroke-linejoin=\"round\"";
  append_attr(out, "stroke-width", p.border_width);
  out += " d=\"";
  for (const auto& line : p.borders) append_path_points(out, line);
  out += "\"/>";
}

void append_graticule(std::string& out, const PictureLayout& p) {
  out += "<path fill=\"none\" stroke=\"" + colour_text(p.graticule_colour) + '"';
  append_attr(out, "stroke-width", p.graticule_width);
  out += " d=\"";
  for (const Line& l : p.graticule) {
    out += 'M';
    append_pixels(out, l.from.x);
    out += ' ';
    append_pixels(out, l.from.y);
    out += 'L';
    append_pixels(out, l.to.x);
    out += ' ';
    append_pixels(out, l.to.y);
  }
  out += "\"/>";
}

void append_map_ground(std::string& out, const PictureLayout& p, const char* line_end) {
  append_rect(out, {0, 0, p.width, p.height});
  append_fill(out, p.background);
  out += "/>";
  out += line_end;
  out += "<clipPath id=\"area\">";
  append_rect(out, p.map_area);
  out += "/></clipPath>";
  out += line_end;
  append_rect(out, p.map_area);
  append_fill(out, p.ocean);
  out += "/>";
  out += line_end;
  append_land(out, p);
  out += line_end;
  if (!p.borders.empty()) {
    append_borders(out, p);
    out += line_end;
  }
  append_graticule(out, p);
}

void append_map_tail(std::string& out, const PictureLayout& p, const char* line_end,
                     const std::function<void(std::string&, const LegendEntry&)>& swatch_paint) {
  append_rect(out, p.map_area);
  out += " fill=\"none\" stroke=\"" + colour_text(p.frame_colour) + '"';
  append_attr(out, "stroke-width", p.stroke_width);
  out += "/>";
  out += line_end;
  for (const Text& t : p.graticule_labels) append_text(out, t);
  // A file of its own carries its title; the page's heading names the index instead.
  if (*line_end) {
    out += line_end;
    append_text(out, p.title);
    out += line_end;
  }
  for (const LegendEntry& e : p.legend) {
    append_rect(out, e.swatch);
    swatch_paint(out, e);
    append_attr(out, "stroke-width", p.stroke_width);
    out += "/>";
    append_text(out, e.text);
    out += line_end;
  }
  append_text(out, p.whole_world);
  append_text(out, p.unusable);
}

std::string map_tooltip(const MapFeature& f) {
  std::string text = std::to_string(f.entry.map_number);
  const std::string title = cp437_text(f.entry.title);
  if (!title.empty()) text += " " + title;
  return text;
}

void append_box_groups(std::string& out, const PictureLayout& p, const IndexListing& listing,
                       const std::function<void(std::string&, const BoxShape&)>& attributes,
                       const std::function<void()>& after_map) {
  std::map<std::uint32_t, const MapFeature*> features;
  for (const MapFeature& f : listing.maps) features.emplace(f.record, &f);
  for (std::size_t i = 0; i < p.boxes.size();) {
    const BoxShape& b = p.boxes[i];
    out += "<g";
    attributes(out, b);
    out += "><title>";
    if (const auto it = features.find(b.record); it != features.end())
      append_xml_text(out, map_tooltip(*it->second));
    out += "</title>";
    for (; i < p.boxes.size() && p.boxes[i].record == b.record; ++i) {
      append_rect(out, p.boxes[i].rect);
      out += "/>";
    }
    out += "</g>";
    after_map();
  }
}

void write_picture_svg(const PictureLayout& p, const IndexListing& listing, const TextSink& sink) {
  ChunkedText chunks(sink);
  std::string& out = chunks.text;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  append_attr(out, "width", p.width);
  append_attr(out, "height", p.height);
  out += " viewBox=\"0 0 ";
  append_pixels(out, p.width);
  out += ' ';
  append_pixels(out, p.height);
  out += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n<title>";
  append_xml_text(out, p.title.utf8);
  out += "</title>\n";
  append_map_ground(out, p, "\n");
  out += "\n<g";
  append_attr(out, "stroke-width", p.stroke_width);
  out += ">\n";
  append_box_groups(
      out, p, listing,
      [](std::string& o, const BoxShape& b) {
        append_fill(o, b.fill);
        o += " stroke=\"" + colour_text(b.stroke) + '"';
      },
      [&chunks] {
        chunks.text += '\n';
        chunks.flush_if_full();
      });
  // The halo's outline is painted under each label's fill, so that it widens the glyphs alone.
  out += "</g>\n<g stroke=\"" + colour_text(p.label_halo) + "\" stroke-linejoin=\"round\"";
  append_attr(out, "stroke-width", 2 * p.label_halo_width);
  out += " paint-order=\"stroke\">\n";
  for (const BoxShape& b : p.boxes) {
    if (!b.label) continue;
    append_text(out, *b.label);
    out += '\n';
    chunks.flush_if_full();
  }
  for (const PlaceMark& m : p.places) {
    out += "<circle";
    append_attr(out, "cx", m.at.x);
    append_attr(out, "cy", m.at.y);
    append_attr(out, "r", m.radius);
    append_fill(out, p.place_colour);
    out += "/>";
    append_text(out, m.name);
    out += '\n';
    chunks.flush_if_full();
  }
  out += "</g>\n";
  append_map_tail(out, p, "\n", [](std::string& o, const LegendEntry& e) {
    append_fill(o, e.fill);
    o += " stroke=\"" + colour_text(e.stroke) + '"';
  });
  out += "\n</svg>\n";
  chunks.finish();
}

}  // namespace ktx
