// Drawing the pages with cairo onto a PDF stream surface or an A8 or A1 image surface, from
// which the PNG page is written.
#include "ktxpdf/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "codepage/cp437.h"
#include "platform/whole_number.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw Failure{MessageText::own(what) + ": " + MessageText::own(cairo_status_to_string(status))};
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

// A two-level glyph's pixels, as cairo draws it: rows of 32-bit words, pixel i of a row in bit
// i % 32 of word i / 32, the first `left`, `top` pixels from the pixel its origin rounds to.
struct GlyphBits {
  bool made = false;
  int left = 0;
  int top = 0;
  int words = 0;  // a row's
  int rows = 0;
  std::vector<std::uint32_t> bits;
};

}  // namespace

// A worker's own copy of the glyphs, made once each through cairo and then put on its pages
// here: cairo puts every glyph on a page under one lock shared by all the workers, and through
// pixman's general path for each glyph, which took a quarter of a two-level page's time.
struct TwoLevelGlyphs {
  struct Style {
    double pitch_pt;
    double height_pt;
    std::array<GlyphBits, 256> glyphs;
  };
  std::vector<std::unique_ptr<Style>> styles;
};

namespace {

// cairo's two-level rows hold the first pixel in a word's lowest bit on a little-endian machine
// and in its highest on a big-endian one; turned here to the first in the lowest, and back.
std::uint32_t in_pixel_order(std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    std::uint32_t turned = 0;
    for (int b = 0; b < 32; ++b) turned |= ((word >> b) & 1u) << (31 - b);
    return turned;
  } else {
    return word;
  }
}

std::uint32_t load_word(const unsigned char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return in_pixel_order(word);
}

void or_word(unsigned char* at, std::uint32_t pixels) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word |= in_pixel_order(pixels);
  std::memcpy(at, &word, sizeof word);
}

// The glyph drawn alone by cairo as the page would draw it (the same font matrix, scale and
// options), its origin on a whole pixel, and its pixels kept from the first row and column that
// has ink to the last.
GlyphBits make_glyph_bits(const Typeface& typeface, double scale, const cairo_matrix_t& matrix,
                          unsigned long index) {
  GlyphBits made;
  made.made = true;
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A1, 1, 1);
  cairo_t* cr = cairo_create(probe);
  cairo_scale(cr, scale, scale);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_font(cr, typeface, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_matrix(cr, &matrix);
  cairo_glyph_t glyph{index, 0, 0};
  cairo_text_extents_t extents;
  cairo_glyph_extents(cr, &glyph, 1, &extents);
  const cairo_status_t probed = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  check(probed, "cannot draw the PNG page");
  if (extents.width <= 0 || extents.height <= 0) return made;
  const double bx = extents.x_bearing * scale, by = extents.y_bearing * scale;
  const int ox = 2 + static_cast<int>(std::ceil(std::max(0.0, -bx)));
  const int oy = 2 + static_cast<int>(std::ceil(std::max(0.0, -by)));
  const int width = ox + static_cast<int>(std::ceil(std::max(0.0, bx + extents.width * scale))) + 2;
  const int height =
      oy + static_cast<int>(std::ceil(std::max(0.0, by + extents.height * scale))) + 2;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_font(cr, typeface, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_matrix(cr, &matrix);
  glyph.x = ox / scale;
  glyph.y = oy / scale;
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_show_glyphs(cr, &glyph, 1);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const cairo_status_t status =
        drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    check(status, "cannot draw the PNG page");
  }
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto ink = [&](int x, int y) {
    return (load_word(data + y * stride + x / 32 * 4) >> (x % 32)) & 1u;
  };
  int x0 = width, x1 = -1, y0 = height, y1 = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!ink(x, y)) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 >= 0) {
    made.left = x0 - ox;
    made.top = y0 - oy;
    made.words = (x1 - x0) / 32 + 1;
    made.rows = y1 - y0 + 1;
    try {
      made.bits.assign(static_cast<std::size_t>(made.words) * made.rows, 0);
    } catch (...) {
      cairo_surface_destroy(surface);
      throw;
    }
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (ink(x, y))
          made.bits[static_cast<std::size_t>((y - y0) * made.words + (x - x0) / 32)] |=
              1u << ((x - x0) % 32);
      }
    }
  }
  cairo_surface_destroy(surface);
  return made;
}

// The glyphs of one run put on a two-level page of `width` by `height` pixels: each one's pixels
// ORed in where cairo would put them, its origin rounded half up to a whole pixel.
void add_glyph_bits(unsigned char* page, int stride, int width, int height,
                    TwoLevelGlyphs::Style& style, const Typeface& typeface, double scale,
                    const cairo_matrix_t& matrix, const std::vector<cairo_glyph_t>& glyphs,
                    const std::vector<std::uint8_t>& codes) {
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    GlyphBits& g = style.glyphs[codes[i]];
    if (!g.made) g = make_glyph_bits(typeface, scale, matrix, glyphs[i].index);
    const long x = static_cast<long>(std::floor(glyphs[i].x * scale + 0.5)) + g.left;
    const long y = static_cast<long>(std::floor(glyphs[i].y * scale + 0.5)) + g.top;
    for (int r = 0; r < g.rows; ++r) {
      if (y + r < 0 || y + r >= height) continue;
      unsigned char* row = page + (y + r) * stride;
      for (int w = 0; w < g.words; ++w) {
        const std::uint32_t v = g.bits[static_cast<std::size_t>(r * g.words + w)];
        if (!v) continue;
        const long at = x + 32L * w;
        if (at < 0 || at + 32 > width) {  // at an edge: pixel by pixel, those on the page
          for (int b = 0; b < 32; ++b) {
            if (((v >> b) & 1u) && at + b >= 0 && at + b < width)
              or_word(row + (at + b) / 32 * 4, 1u << ((at + b) % 32));
          }
          continue;
        }
        const int shift = static_cast<int>(at % 32);
        or_word(row + at / 32 * 4, v << shift);
        if (shift) or_word(row + (at / 32 + 1) * 4, v >> (32 - shift));
      }
    }
  }
}

// Characters go out in runs of one pitch and size, each glyph at its own place; one cluster per
// character keeps the text of the PDF the characters' own. A character whose cell crosses the
// printable area's right edge is cut there, as the printer's raster is. Without `images` every
// run is text; with it, the styles it does not take are filled as outlines. `by_lines`: the
// page's first run goes out a line at a time, added to the surface; with `two_level`, the page
// is two-level and its glyphs are put on it from there, or, where the page is cut, added in one
// call. Returns what stopped it, if anything did that cairo's own status does not
// tell.
cairo_status_t draw_page(cairo_t* cr, const Page& page, Paper paper, const Typeface& typeface,
                         const GlyphImageStyles* images, bool by_lines, TwoLevelGlyphs* two_level) {
  const double right = printable_right_pt(page.kind, paper);
  bool crosses = false;
  for (const PrintedChar& c : page.chars) crosses = crosses || c.left_pt + c.pitch_pt > right;
  if (crosses) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, right, paper_size(paper).height_pt);
    cairo_clip(cr);
  }
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::vector<std::uint8_t> codes;
  std::string text;
  cairo_status_t stopped = CAIRO_STATUS_SUCCESS;
  // Only where nothing is drawn yet does adding give what drawing over gives; a clip is left to
  // cairo's own way.
  by_lines = by_lines && !crosses;
  bool first_run = true;
  const auto flush = [&](const PrintedChar& style) {
    if (glyphs.empty() || stopped != CAIRO_STATUS_SUCCESS) return;
    const double across = style.pitch_pt / typeface.advance_em();
    if (!images || images->drawn_as_images(style.pitch_pt, style.height_pt)) {
      cairo_matrix_t m;
      cairo_matrix_init_scale(&m, across, style.height_pt);
      cairo_set_font_matrix(cr, &m);
      // cairo asserts, rather than fails, when it shows a font it could not make (no memory).
      stopped = cairo_scaled_font_status(cairo_get_scaled_font(cr));
      if (stopped != CAIRO_STATUS_SUCCESS) return;
      if (two_level && !crosses) {
        cairo_surface_t* surface = cairo_get_target(cr);
        cairo_surface_flush(surface);
        auto& styles = two_level->styles;
        auto found = std::find_if(styles.begin(), styles.end(), [&](const auto& s) {
          return s->pitch_pt == style.pitch_pt && s->height_pt == style.height_pt;
        });
        if (found == styles.end()) {
          styles.push_back(std::make_unique<TwoLevelGlyphs::Style>(
              TwoLevelGlyphs::Style{style.pitch_pt, style.height_pt, {}}));
          found = styles.end() - 1;
        }
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        add_glyph_bits(
            cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
            cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
            **found, typeface, ctm.xx, m, glyphs, codes);
        cairo_surface_mark_dirty(surface);
      } else if (two_level) {
        // On a two-level surface adding is OR, what drawing over gives. Added, cairo puts each
        // glyph straight onto the page; drawn over, through a mask of them all, a page-sized
        // two-level image cleared for every page and composited on pixman's slow general path.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      } else if (by_lines && first_run) {
        // Line by line, so that the mask cairo composites each call through is a line's and not
        // the page's (a new 2 MB a page at 150 dpi), and so that cairo's one lock on its glyph
        // images, held through each call, is not held through a page while other workers wait.
        // Added, the lines' coverage is what one mask of them all would give: the sum, capped
        // at full ink, whatever the order.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        std::size_t from = 0;
        for (std::size_t i = 1; i <= glyphs.size(); ++i) {
          if (i == glyphs.size() || glyphs[i].y != glyphs[from].y) {
            cairo_show_glyphs(cr, glyphs.data() + from, static_cast<int>(i - from));
            from = i;
          }
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      } else {
        cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
      }
    } else {
      // The typeface's own outlines, scaled here: cairo makes no font of this size, so nothing
      // of it is kept. One glyph a fill, as a fill holds the edges of its whole path.
      for (std::size_t i = 0; i < glyphs.size(); ++i) {
        cairo_save(cr);
        cairo_translate(cr, glyphs[i].x, glyphs[i].y);
        cairo_scale(cr, across / Typeface::kOutlineEm, style.height_pt / Typeface::kOutlineEm);
        cairo_append_path(cr, typeface.outline(codes[i]));
        cairo_restore(cr);
        cairo_fill(cr);
      }
    }
    first_run = false;
    glyphs.clear();
    clusters.clear();
    codes.clear();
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
    codes.push_back(c.code);
    const std::size_t before = text.size();
    append_cp437_utf8(text, c.code);
    clusters.push_back({static_cast<int>(text.size() - before), 1});
  }
  if (style) flush(*style);
  if (crosses) cairo_restore(cr);
  return stopped;
}

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<PdfPages::Out*>(closure);
  if (out->failure || !out->write) return CAIRO_STATUS_WRITE_ERROR;
  try {
    out->write(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    out->failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

struct Picture {
  int width;
  int height;
};

Picture picture_size(Paper paper, int dpi) {
  const PaperSize size = paper_size(paper);
  const double scale = dpi / 72.0;
  return {static_cast<int>(std::lround(size.width_pt * scale)),
          static_cast<int>(std::lround(size.height_pt * scale))};
}

cairo_format_t format_of(PngInk ink) {
  return ink == PngInk::kGrey ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_A1;
}

}  // namespace

PdfPages::PdfPages(Paper paper, const Typeface& typeface, const std::optional<std::string>& date,
                   Write write)
    : paper_(paper), typeface_(typeface), out_{std::move(write), nullptr} {
  const PaperSize size = paper_size(paper);
  surface_ = cairo_pdf_surface_create_for_stream(write_out, &out_, size.width_pt, size.height_pt);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "ktxpdf");
  if (date) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date->c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, date->c_str());
  }
  cr_ = cairo_create(surface_);
  set_font(cr_, typeface, CAIRO_ANTIALIAS_DEFAULT);
}

PdfPages::~PdfPages() {
  out_.write = nullptr;  // a PDF left unfinished is not finished on the way out
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void PdfPages::add(const Page& page) {
  const cairo_status_t stopped = draw_page(cr_, page, paper_, typeface_, nullptr, false, nullptr);
  check(stopped, "cannot draw the PDF");
  cairo_show_page(cr_);
  if (out_.failure) std::rethrow_exception(out_.failure);
  check(cairo_status(cr_), "cannot draw the PDF");
}

void PdfPages::finish(const std::string& title) {
  if (!title.empty())
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  const cairo_status_t drawn = cairo_status(cr_);
  cairo_surface_finish(surface_);
  if (out_.failure) std::rethrow_exception(out_.failure);
  check(drawn, "cannot draw the PDF");
  check(cairo_surface_status(surface_), "cannot make the PDF");
}

std::size_t png_page_bytes(Paper paper, int dpi, PngInk ink) {
  const Picture picture = picture_size(paper, dpi);
  return static_cast<std::size_t>(cairo_format_stride_for_width(format_of(ink), picture.width)) *
         static_cast<std::size_t>(picture.height);
}

// Room for the glyphs of codes 33-255, each kept twice (cairo's image and pixman's copy, the
// size of its cell and a little over), with the bookkeeping of both.
std::size_t glyph_image_bytes(double pitch_pt, double height_pt, int dpi) {
  constexpr double kGlyphs = 223;
  constexpr double kKeptTwice = 2;
  constexpr double kBookkeeping = 1024;  // the two images' headers and cairo's glyph record
  const double pixels = dpi / 72.0;
  const double width = std::ceil(pitch_pt * pixels) + 2;
  const double height = std::ceil(height_pt * pixels * 1.25) + 2;  // descenders and accents
  const double bytes = kGlyphs * (kKeptTwice * width * height + kBookkeeping);
  return bytes >= static_cast<double>(SIZE_MAX) ? SIZE_MAX : static_cast<std::size_t>(bytes);
}

void GlyphImageStyles::take(const Page& page) {
  std::lock_guard lock(mutex_);
  const PrintedChar* last = nullptr;
  for (const PrintedChar& c : page.chars) {
    if (last && c.pitch_pt == last->pitch_pt && c.height_pt == last->height_pt) continue;
    last = &c;
    const std::pair style{c.pitch_pt, c.height_pt};
    if (std::find(styles_.begin(), styles_.end(), style) != styles_.end()) continue;
    // One that did not fit never does: what is taken only grows.
    const std::size_t bytes = glyph_image_bytes(c.pitch_pt, c.height_pt, dpi_);
    if (bytes > kGlyphImageBudget - bytes_) continue;
    styles_.push_back(style);
    bytes_ += bytes;
  }
}

bool GlyphImageStyles::drawn_as_images(double pitch_pt, double height_pt) const {
  std::lock_guard lock(mutex_);
  return std::find(styles_.begin(), styles_.end(), std::pair{pitch_pt, height_pt}) != styles_.end();
}

// The ink is drawn as coverage on an A8 surface, a quarter of an RGB one, or an A1 one.
PngPainter::PngPainter(Paper paper, const Typeface& typeface, int dpi, PngInk ink,
                       const GlyphImageStyles& images)
    : paper_(paper),
      typeface_(typeface),
      dpi_(dpi),
      ink_(ink),
      images_(images),
      png_(picture_size(paper, dpi).width, picture_size(paper, dpi).height, dpi, ink) {
  const Picture picture = picture_size(paper, dpi);
  surface_ = cairo_image_surface_create(format_of(ink), picture.width, picture.height);
  if (const cairo_status_t status = cairo_surface_status(surface_)) {
    cairo_surface_destroy(surface_);
    check(status, "cannot draw the PNG page");
  }
}

PngPainter::~PngPainter() { cairo_surface_destroy(surface_); }

std::string_view PngPainter::paint(const Page& page) {
  const Picture picture = picture_size(paper_, dpi_);
  unsigned char* const data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // The one surface serves every page this worker makes: the last page's ink goes.
  cairo_surface_flush(surface_);
  std::memset(data, 0, static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height));
  cairo_surface_mark_dirty(surface_);
  cairo_t* cr = cairo_create(surface_);
  cairo_scale(cr, dpi_ / 72.0, dpi_ / 72.0);
  const cairo_antialias_t antialias =
      ink_ == PngInk::kGrey ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
  cairo_set_antialias(cr, antialias);  // the outlines' fills
  set_font(cr, typeface_, antialias);  // the glyph images
  cairo_status_t stopped;
  try {
    if (ink_ == PngInk::kTwoLevel && !glyphs_) glyphs_ = std::make_unique<TwoLevelGlyphs>();
    stopped =
        draw_page(cr, page, paper_, typeface_, &images_, ink_ == PngInk::kGrey, glyphs_.get());
  } catch (...) {  // out of memory
    cairo_destroy(cr);
    throw;
  }
  const cairo_status_t drawn = stopped != CAIRO_STATUS_SUCCESS ? stopped : cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  check(drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(surface_),
        "cannot draw the PNG page");
  return png_.encode(data, stride);
}

std::string render_png(const Page& page, Paper paper, const Typeface& typeface, int dpi,
                       const GlyphImageStyles& images, PngInk ink) {
  PngPainter painter(paper, typeface, dpi, ink, images);
  return std::string(painter.paint(page));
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

}  // namespace ktx
