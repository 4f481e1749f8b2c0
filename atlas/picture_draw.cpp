// Drawing a picture layout with cairo onto its PNG or PDF surface; the SVG is our own markup.
#include "atlas/picture_draw.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "atlas/picture_svg.h"

namespace ktx {

namespace {

// Paints a finished layout onto a cairo surface, layer by layer, and passes the encoded file to a
// sink. SVG and PDF surfaces write through to_sink themselves, up to the moment they are finished,
// while a PNG is drawn as an image and encoded afterwards. An exception from the sink is kept in
// SinkCall while cairo's frames are on the stack, and the check in draw_picture throws it again
// once cairo has returned. The string overload uses the same path.
constexpr const char* kFont = "DejaVu Sans";

// A sink that throws would unwind through cairo's C frames: the failure is kept for after.
struct SinkCall {
  const TextSink* sink;
  std::exception_ptr failure;
};

cairo_status_t to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* call = static_cast<SinkCall*>(closure);
  // cairo may call again after an error; the sink is then left alone and the first exception is
  // kept.
  if (call->failure) return CAIRO_STATUS_WRITE_ERROR;
  try {
    (*call->sink)(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    call->failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* cr, const Colour& c) {
  // cairo takes channels from 0 to 1, so 51 becomes 0.2; alpha is already such a fraction.
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.alpha);
}

void fill_rect(cairo_t* cr, const Rect& r, const Colour& c) {
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  set_colour(cr, c);
  cairo_fill(cr);
}

void box(cairo_t* cr, const Rect& r, const Colour& fill, const Colour& stroke, double width) {
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  set_colour(cr, fill);
  // The path is preserved so that the stroke can use it again. The line is centred on the
  // rectangle's edge, half of its width over the fill, which is why it is drawn second.
  cairo_fill_preserve(cr);
  set_colour(cr, stroke);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A halo of some width is stroked round the glyphs before they are filled.
void text(cairo_t* cr, const Text& t, double halo_width = 0, const Colour& halo = {}) {
  if (t.utf8.empty()) return;
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, t.size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, t.utf8.c_str(), &ext);
  double x = t.at.x;
  if (t.anchor == Anchor::kMiddle) x -= ext.x_advance / 2;
  if (t.anchor == Anchor::kEnd) x -= ext.x_advance;
  cairo_move_to(cr, x, t.at.y);
  if (halo_width > 0) {
    cairo_text_path(cr, t.utf8.c_str());
    set_colour(cr, halo);
    cairo_set_line_width(cr, 2 * halo_width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, x, t.at.y);  // the glyphs over the halo as text, which a PDF keeps
  }
  set_colour(cr, t.colour);
  cairo_show_text(cr, t.utf8.c_str());
}

void draw(cairo_t* cr, const PictureLayout& p) {
  fill_rect(cr, {0, 0, p.width, p.height}, p.background);
  fill_rect(cr, p.map_area, p.ocean);

  cairo_save(cr);
  cairo_rectangle(cr, p.map_area.x, p.map_area.y, p.map_area.width, p.map_area.height);
  cairo_clip(cr);
  for (const auto& ring : p.land) {
    if (ring.empty()) continue;
    cairo_move_to(cr, ring[0].x, ring[0].y);
    for (const Point& pt : ring) cairo_line_to(cr, pt.x, pt.y);
    cairo_close_path(cr);
  }
  set_colour(cr, p.land_fill);
  cairo_fill_preserve(cr);
  set_colour(cr, p.land_stroke);
  cairo_set_line_width(cr, 0.8 * p.graticule_width);
  cairo_stroke(cr);
  for (const auto& line : p.borders) {
    if (line.empty()) continue;
    cairo_move_to(cr, line[0].x, line[0].y);
    for (const Point& pt : line) cairo_line_to(cr, pt.x, pt.y);
  }
  set_colour(cr, p.border_colour);
  cairo_set_line_width(cr, p.border_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);

  set_colour(cr, p.graticule_colour);
  cairo_set_line_width(cr, p.graticule_width);
  for (const Line& l : p.graticule) {
    cairo_move_to(cr, l.from.x, l.from.y);
    cairo_line_to(cr, l.to.x, l.to.y);
  }
  cairo_stroke(cr);

  for (const BoxShape& b : p.boxes) box(cr, b.rect, b.fill, b.stroke, p.stroke_width);
  for (const BoxShape& b : p.boxes)
    if (b.label) text(cr, *b.label, p.label_halo_width, p.label_halo);
  for (const PlaceMark& m : p.places) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, m.at.x, m.at.y, m.radius, 0, 2 * M_PI);
    set_colour(cr, p.label_halo);
    cairo_set_line_width(cr, p.label_halo_width);
    cairo_stroke_preserve(cr);
    set_colour(cr, p.place_colour);
    cairo_fill(cr);
    text(cr, m.name, p.label_halo_width, p.label_halo);
  }

  cairo_rectangle(cr, p.map_area.x, p.map_area.y, p.map_area.width, p.map_area.height);
  set_colour(cr, p.frame_colour);
  cairo_set_line_width(cr, p.stroke_width);
  cairo_stroke(cr);

  for (const Text& t : p.graticule_labels) text(cr, t);
  text(cr, p.title);
  for (const LegendEntry& e : p.legend) {
    box(cr, e.swatch, e.fill, e.stroke, p.stroke_width);
    text(cr, e.text);
  }
  text(cr, p.whole_world);
  text(cr, p.unusable);
}

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

std::optional<PictureFormat> picture_format_for(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory, as in "e.png/f", and the
  // file itself has no extension.
  if (dot == std::string_view::npos || file_name.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string ext(file_name.substr(dot + 1));
  // tolower is defined only for unsigned char values and EOF, hence the parameter type.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return PictureFormat::kPng;
  if (ext == "svg") return PictureFormat::kSvg;
  if (ext == "pdf") return PictureFormat::kPdf;
  return std::nullopt;
}

PdfPage pdf_page_for(double width, double height, Paper paper) {
  const PaperSize upright = paper_size(paper);
  PdfPage page{upright.width_pt, upright.height_pt};
  if (width >= height) std::swap(page.width_pt, page.height_pt);  // the long side across
  page.scale = std::min((page.width_pt - 2 * kPdfMargin) / width,
                        (page.height_pt - 2 * kPdfMargin) / height);
  return page;
}

// cairo's font caches and fontconfig's configuration are let go once a picture is made, so that
// a finished run holds nothing of them (LeakSanitizer reports them otherwise).
struct FontCachesReleased {
  ~FontCachesReleased() {
    // cairo goes first because its caches hold fontconfig objects, which have to be released
    // before FcFini. No cairo object may be alive anywhere in the process at this point.
    cairo_debug_reset_static_data();
    FcFini();
  }
};

void draw_picture(const PictureLayout& layout, const IndexListing& listing, PictureFormat format,
                  const TextSink& sink, Paper paper) {
  if (format == PictureFormat::kSvg) return write_picture_svg(layout, listing, sink);
  const FontCachesReleased released;  // after the surface below is gone
  SinkCall call{&sink, nullptr};
  const auto check = [&call](cairo_status_t status) {
    if (call.failure) std::rethrow_exception(call.failure);
    if (status != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(status));
  };
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface;
  const int w = static_cast<int>(layout.width), h = static_cast<int>(layout.height);
  const PdfPage page = pdf_page_for(layout.width, layout.height, paper);
  const double page_w = page.width_pt, page_h = page.height_pt;
  if (format == PictureFormat::kPng)
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  else
    surface.reset(cairo_pdf_surface_create_for_stream(to_sink, &call, page_w, page_h));
  check(cairo_surface_status(surface.get()));
  {
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    if (format == PictureFormat::kPdf) {
      const double scale = page.scale;
      cairo_translate(cr.get(), (page_w - layout.width * scale) / 2,
                      (page_h - layout.height * scale) / 2);
      cairo_scale(cr.get(), scale, scale);
    }
    draw(cr.get(), layout);
    check(cairo_status(cr.get()));
  }
  if (format == PictureFormat::kPng)
    check(cairo_surface_write_to_png_stream(surface.get(), to_sink, &call));
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
}

std::string draw_picture(const PictureLayout& layout, const IndexListing& listing,
                         PictureFormat format, Paper paper) {
  std::string bytes;
  draw_picture(
      layout, listing, format, [&bytes](std::string_view piece) { bytes += piece; }, paper);
  return bytes;
}

}  // namespace ktx
