// The coverage picture as SVG markup of our own, every text through the one escaper: the
// elements that the picture's SVG file and the web page's map share, and the whole file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "atlas/markup.h"
#include "atlas/picture_layout.h"

namespace ktx {

// Pixels with one decimal, which is finer than the screen shows: "12.3", "-4", "0".
void append_pixels(std::string& out, double v);
// ' NAME="PIXELS"'.
void append_attr(std::string& out, const char* name, double v);
std::string colour_text(const Colour& c);  // "#1f77b4"
std::string opacity_text(double alpha);    // "0.07"
// ' fill="#rrggbb"', and its opacity when not opaque.
void append_fill(std::string& out, const Colour& c);
// "<rect" and its place, left open for more attributes.
void append_rect(std::string& out, const Rect& r);
// A whole <text> element (nothing for an empty text); `extra` goes among its attributes.
void append_text(std::string& out, const Text& t, std::string_view extra = {});
// The land as one path clipped to "#area", the graticule as another.
void append_land(std::string& out, const PictureLayout& p);
void append_graticule(std::string& out, const PictureLayout& p);
// The borders as one path clipped to "#area".
void append_borders(std::string& out, const PictureLayout& p);

// The ground under the boxes: the background, the map area's clip and ocean, the land, the
// borders (when there are any) and the graticule, each element followed by `line_end` ("\n" in a file of its own, "" in the page).
void append_map_ground(std::string& out, const PictureLayout& p, const char* line_end);

// What lies over the boxes: the map area's frame, the graticule's labels, the legend (each swatch
// painted by `swatch_paint`) and the notes. With a `line_end` ("\n") the element lines end in it
// and the picture's title is among them, as a file of its own has it; the page ("") has no title.
void append_map_tail(std::string& out, const PictureLayout& p, const char* line_end,
                     const std::function<void(std::string&, const LegendEntry&)>& swatch_paint);

// "7 Tasman Sea": a map's number and title, as its box's tooltip names it.
std::string map_tooltip(const MapFeature& f);

// The boxes of `p`, a <g> per map (its parts follow one another in the layout) with the map's
// tooltip as its <title>. attributes(out, box) writes the group's own attributes, after_map()
// runs once a map is written (to pass the text on in pieces).
void append_box_groups(std::string& out, const PictureLayout& p, const IndexListing& listing,
                       const std::function<void(std::string&, const BoxShape&)>& attributes,
                       const std::function<void()>& after_map);

// The picture of `listing` as a standalone SVG file: its texts as text, each map's boxes in a
// group with the map's tooltip as its <title>.
void write_picture_svg(const PictureLayout& p, const IndexListing& listing, const TextSink& sink);

}  // namespace ktx
