// Drawing the pages with cairo onto a PDF surface or an image surface.
#include "printout/ktxpdf/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/cp437.h"
#include "platform/whole_number.h"

namespace ktx::pdf {
namespace {

using printout::Page;
using printout::PrintedChar;
using printout::Printout;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

// Unhinted outlines and metrics: a glyph's place is the printer's, not the pixel grid's.
void set_font(cairo_t* cr, const Typeface& typeface, cairo_antialias_t antialias) {
  cairo_set_font_face(cr, typeface.face());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, antialias);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Characters go out in runs of one pitch and size, each glyph at its own place; one cluster per
// character keeps the text of the PDF the characters' own.
void draw_page(cairo_t* cr, const Page& page, const Typeface& typeface) {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string text;
  const auto flush = [&](const PrintedChar& style) {
    if (glyphs.empty()) return;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, style.pitch_pt / typeface.advance_em(), style.height_pt);
    cairo_set_font_matrix(cr, &m);
    cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
    glyphs.clear();
    clusters.clear();
    text.clear();
  };
  const PrintedChar* style = nullptr;
  for (const PrintedChar& c : page.chars) {
    if (c.code < 32) continue;  // the reader lists none; a control code has no glyph to show
    if (style && (c.pitch_pt != style->pitch_pt || c.height_pt != style->height_pt)) {
      flush(*style);
    }
    style = &c;
    glyphs.push_back({typeface.glyph(c.code), c.left_pt, c.baseline_pt});
    const std::size_t before = text.size();
    append_cp437_utf8(text, c.code);
    clusters.push_back({static_cast<int>(text.size() - before), 1});
  }
  if (style) flush(*style);
}

}  // namespace

std::string render_pdf(const Printout& printout, const Typeface& typeface, const PdfInfo& info) {
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      append_bytes, &bytes, printout.paper.width_pt, printout.paper.height_pt);
  if (!info.title.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ktxpdf");
  if (info.date) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, info.date->c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, info.date->c_str());
  }
  cairo_t* cr = cairo_create(surface);
  set_font(cr, typeface, CAIRO_ANTIALIAS_DEFAULT);
  for (const Page& page : printout.pages) {
    draw_page(cr, page, typeface);
    cairo_show_page(cr);
  }
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  check(drawn, "cannot draw the PDF");
  check(finished, "cannot make the PDF");
  return bytes;
}

std::string render_png(const Printout& printout, std::size_t index, const Typeface& typeface,
                       int dpi) {
  const double scale = dpi / 72.0;
  const int width = static_cast<int>(std::lround(printout.paper.width_pt * scale));
  const int height = static_cast<int>(std::lround(printout.paper.height_pt * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  set_font(cr, typeface, CAIRO_ANTIALIAS_GRAY);
  draw_page(cr, printout.pages.at(index), typeface);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  const cairo_status_t written = drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png_stream(
                                                                     surface, append_bytes, &bytes)
                                                               : drawn;
  cairo_surface_destroy(surface);
  check(written, "cannot make the PNG page");
  return bytes;
}

std::optional<std::string> date_from_epoch(const std::string& seconds) {
  const WholeNumber n = parse_whole_number(seconds, 999999999999);  // at most 12 digits
  if (!n.valid || n.too_large) return std::nullopt;
  const std::time_t t = static_cast<std::time_t>(n.value);
  std::tm utc{};
  if (!gmtime_r(&t, &utc) || utc.tm_year + 1900 > 9999) return std::nullopt;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text);
}

}  // namespace ktx::pdf
