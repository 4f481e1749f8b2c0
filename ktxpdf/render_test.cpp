// The typeface checks and the drawing, on hand-made pages: where the ink falls on a PNG, what the
// PDF says about itself, and the same bytes for the same pages.
#include "ktxpdf/render.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tests/testing/printer_sequences.h"
#include "tests/testing/scratch.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr std::uint8_t kFullBlock = 219;

Printout two_pages() {
  Printout p{{612, 792}, {}, ""};
  Page one{PrinterKind::kLaser, {}};
  for (int c = 0; c < 5; ++c) {
    one.chars.push_back({18 + 4.32 * c, 42.75, 4.32, 8.5, static_cast<std::uint8_t>("Maps!"[c])});
  }
  p.pages.push_back(one);
  p.pages.push_back({PrinterKind::kEpson, {{18, 36, 72 / 17.14, 8.5, kFullBlock}}});
  return p;
}

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* rest = static_cast<std::string_view*>(closure);
  if (rest->size() < length) return CAIRO_STATUS_READ_ERROR;
  rest->copy(reinterpret_cast<char*>(data), length);
  rest->remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

// The grey level (0 black, 255 white) of each probed pixel of a PNG.
std::vector<int> grey_at(const std::string& png, const std::vector<std::pair<int, int>>& points,
                         int& width, int& height) {
  std::string_view rest = png;
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_bytes, &rest);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  width = cairo_image_surface_get_width(s);
  height = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<int> out;
  for (auto [x, y] : points) {
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    out.push_back(static_cast<int>(pixel & 0xff));  // blue; the pages are grey
  }
  cairo_surface_destroy(s);
  return out;
}

// The page drawn as a run of it alone draws it.
std::string png_of(const Page& page, Paper paper, const Typeface& t, int dpi) {
  GlyphImageStyles images(dpi);
  images.take(page);
  return render_png(page, paper, t, dpi, images);
}

TEST(Typeface, DejaVuSansMonoIsFoundAndHasOneAdvance) {
  const Typeface t(std::nullopt);
  EXPECT_NEAR(t.advance_em(), 1233.0 / 2048, 1e-9);
  EXPECT_NE(t.glyph(kFullBlock), t.glyph('M'));
}

TEST(Typeface, AFontThatCannotPrintAtAFixedPitchIsRefused) {
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "it is not monospaced"},
      {"/nonexistent/font.ttf", "cannot read the font /nonexistent/font.ttf"},
      {"/etc/passwd", "cannot read the font /etc/passwd"},
  };
  for (const auto& c : cases) {
    try {
      const Typeface t{std::string(c.file)};
      ADD_FAILURE() << c.file << " was taken";
    } catch (const Failure& f) {
      const std::string line = f.what.text(false);
      EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
  }
}

TEST(RenderPng, InkFallsInTheCharactersCellAndNowhereElse) {
  const Typeface t(std::nullopt);
  int width = 0, height = 0;
  // At 144 dpi a point is two pixels; the full block fills its cell from above the baseline.
  const auto grey = grey_at(png_of(two_pages().pages[1], Paper::kLetter, t, 144),
                            {{2 * 18 + 4, 2 * 36 - 6},
                             {2 * 18 - 3, 2 * 36 - 6},
                             {2 * 18 + 2 * 4 + 4, 2 * 36 - 6},
                             {2 * 18 + 4, 2 * 36 - 30}},
                            width, height);
  EXPECT_EQ(width, 1224);
  EXPECT_EQ(height, 1584);
  EXPECT_EQ(grey, (std::vector<int>{0, 255, 255, 255}));
}

std::string pdf_of(const Printout& printout, const Typeface& t, const std::string& title) {
  std::string bytes;
  PdfPages pdf(Paper::kLetter, t, date_from_epoch("1798020000"),
               [&](std::string_view more) { bytes += more; });
  for (const Page& page : printout.pages) pdf.add(page);
  pdf.finish(title);
  return bytes;
}

TEST(RenderPdf, SaysItsTitleAndCreatorAndIsTheSameEachTime) {
  const Typeface t(std::nullopt);
  const std::string pdf = pdf_of(two_pages(), t, "Map list by Map Number");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  for (const char* want :
       {"/Title (Map list by Map Number)", "/Creator (ktxpdf)", "/CreationDate (20261223100000Z)",
        "/ModDate (20261223100000Z)", "/Count 2", "/MediaBox [ 0 0 612 792 ]", "DejaVuSansMono"}) {
    EXPECT_NE(pdf.find(want), std::string::npos) << want;
  }
  EXPECT_EQ(pdf_of(two_pages(), t, "Map list by Map Number"), pdf);
}

TEST(RenderPdf, AFailedWriteIsTheRunsFailure) {
  const Typeface t(std::nullopt);
  PdfPages pdf(Paper::kLetter, t, std::nullopt, [](std::string_view) {
    throw Failure{"cannot write out.pdf: No space left on device"};
  });
  try {
    pdf.add(two_pages().pages[0]);
    pdf.finish("");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.what.text(false), "cannot write out.pdf: No space left on device");
  }
}

// The PNG's own header: 8-bit greyscale, and the resolution in pixels a metre.
TEST(RenderPng, GreyscaleWithItsResolution) {
  const Typeface t(std::nullopt);
  const struct {
    int dpi;
    std::uint32_t per_metre;
  } cases[] = {{100, 3937}, {150, 5906}, {600, 23622}};
  for (const auto& c : cases) {
    const std::string png = png_of(two_pages().pages[0], Paper::kA4, t, c.dpi);
    const auto u32 = [&](std::size_t at) {
      return std::uint32_t{static_cast<unsigned char>(png[at])} << 24 |
             std::uint32_t{static_cast<unsigned char>(png[at + 1])} << 16 |
             std::uint32_t{static_cast<unsigned char>(png[at + 2])} << 8 |
             std::uint32_t{static_cast<unsigned char>(png[at + 3])};
    };
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(u32(16), static_cast<std::uint32_t>(std::lround(595.3 * c.dpi / 72)));  // width
    EXPECT_EQ(png[24], 8);                                                            // bit depth
    EXPECT_EQ(png[25], 0);  // colour type: grey
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos) << c.dpi;
    EXPECT_EQ(u32(phys + 4), c.per_metre);
    EXPECT_EQ(u32(phys + 8), c.per_metre);
    EXPECT_EQ(png[phys + 12], 1);  // the metre
  }
}

// A character whose cell crosses the laser's logical page edge is cut there.
TEST(RenderPng, TheRightEdgeCutsTheGlyph) {
  const Typeface t(std::nullopt);
  Page page{PrinterKind::kLaser, {}};
  const double right = printable_right_pt(PrinterKind::kLaser, Paper::kA4);
  page.chars.push_back({right - 3, 400, 7.2, 12, kFullBlock});
  int width = 0, height = 0;
  // At 72 dpi a point is a pixel: ink up to the edge, none past it.
  const auto grey = grey_at(
      png_of(page, Paper::kA4, t, 72),
      {{static_cast<int>(right) - 2, 396}, {static_cast<int>(right) + 2, 396}}, width, height);
  EXPECT_EQ(grey, (std::vector<int>{0, 255}));
}

// Epson lines run across the perforation; no text touches a page's top or bottom pixel rows.
TEST(RenderPng, EpsonLinesNeverTouchAPageEdge) {
  const Typeface t(std::nullopt);
  std::string line;
  for (int code = 33; code < 127; ++code) line += static_cast<char>(code);
  // The report's own set-up: condensed type, eight lines to the inch.
  std::string stream = golden_sequences().epson_setup;
  for (int n = 0; n < 200; ++n) stream += line + "\r\n";
  for (const Paper paper : {Paper::kLetter, Paper::kA4}) {
    const Printout out = read_printout(stream, {paper, std::nullopt});
    ASSERT_EQ(out.pages.size(), 3u);
    for (std::size_t p = 0; p < out.pages.size(); ++p) {
      const std::string png = png_of(out.pages[p], paper, t, 150);
      int width = 0, height = 0;
      grey_at(png, {}, width, height);
      std::vector<std::pair<int, int>> edges;
      for (int x = 0; x < width; ++x) edges.insert(edges.end(), {{x, 0}, {x, height - 1}});
      const std::vector<int> grey = grey_at(png, edges, width, height);
      EXPECT_EQ(std::count(grey.begin(), grey.end(), 255), static_cast<long>(grey.size()))
          << (paper == Paper::kA4 ? "A4" : "Letter") << " page " << p + 1;
      // The lines come close: after the perforation a line's cell starts on the top edge, and
      // on Letter the last cell of a page ends on the bottom edge.
      std::vector<std::pair<int, int>> near;
      for (int x = 0; x < width; ++x) {
        if (p > 0) near.push_back({x, 13});
        if (paper == Paper::kLetter && p + 1 < out.pages.size()) near.push_back({x, height - 6});
      }
      if (near.empty()) continue;
      const std::vector<int> inked = grey_at(png, near, width, height);
      EXPECT_LE(std::count(inked.begin(), inked.end(), 255) + 200, static_cast<long>(inked.size()));
    }
  }
}

// Type drawn as outlines is the type drawn from glyph images: as much ink, in the same places
// but for the images' origins on whole pixels.
TEST(RenderPng, OutlinesInkAsTheGlyphImagesDo) {
  const Typeface t(std::nullopt);
  Page page{PrinterKind::kLaser, {}};
  const std::string text = "Map 12 \xdb\xb1@g";
  for (std::size_t i = 0; i < text.size(); ++i) {
    page.chars.push_back({36 + 14.4 * i, 100, 14.4, 24, static_cast<std::uint8_t>(text[i])});
  }
  const std::string images = png_of(page, Paper::kLetter, t, 100);
  const std::string outlines = render_png(page, Paper::kLetter, t, 100, GlyphImageStyles(100));
  EXPECT_NE(images, outlines);
  int width = 0, height = 0;
  std::vector<std::pair<int, int>> all;
  for (int y = 0; y < 1100; ++y) {
    for (int x = 0; x < 850; ++x) all.push_back({x, y});
  }
  const std::vector<int> a = grey_at(images, all, width, height);
  const std::vector<int> b = grey_at(outlines, all, width, height);
  long ink_a = 0, ink_b = 0, apart = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ink_a += 255 - a[i];
    ink_b += 255 - b[i];
    apart += std::abs(a[i] - b[i]);
  }
  EXPECT_GT(ink_a, 255 * 2000);
  EXPECT_NEAR(static_cast<double>(ink_b) / ink_a, 1, 0.02);
  EXPECT_LT(apart, ink_a / 4);
}

// A decoded PNG: its grey levels, row by row (0 black, 255 white).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<int> grey;
  int at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};

Pixels pixels_of(const std::string& png) {
  std::string_view rest = png;
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_bytes, &rest);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  Pixels p{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      p.grey.push_back(static_cast<int>(pixel & 0xff));  // blue; the pages are grey
    }
  }
  cairo_surface_destroy(s);
  return p;
}

// Pages that hold what the drawing must get right: every glyph of the code page in lines close
// enough for accents and descenders to meet, a character cut by the right edge, type of two
// sizes on one page, overstrikes, and an Epson page.
std::vector<Page> drawing_fixture_pages() {
  const PrinterSequences& seq = golden_sequences();
  std::string glyphs;
  for (int code = 32; code < 256; ++code) {
    if (code != 127) glyphs += static_cast<char>(code);
  }
  std::string laser = seq.laser_setup;
  for (std::size_t from = 0; from < glyphs.size(); from += 56) {
    laser += glyphs.substr(from, 56) + "\r\n";
  }
  laser += std::string(84, 'W') + "\xdb\r\n";  // past the logical page's edge
  laser += "Map title 0208\rMap title_0208 \xc9\xcd\xbb\r\n\f";
  laser += "Two sizes\r\n\x1b(s12V" + glyphs.substr(16, 40) + "\r\n\xba\xdb\xb0 gjpqy\r\n" +
           seq.laser_finish;
  std::string epson = seq.epson_setup;
  for (std::size_t from = 0; from < glyphs.size(); from += 70) {
    epson += glyphs.substr(from, 70) + "\r\n";
  }
  epson += seq.epson_finish;
  if (const char* dump = std::getenv("KTX_DUMP_STREAMS")) {
    std::ofstream(std::string(dump) + "/laser.prn", std::ios::binary) << laser;
    std::ofstream(std::string(dump) + "/epson.prn", std::ios::binary) << epson;
  }
  std::vector<Page> pages;
  for (const std::string& stream : {laser, epson}) {
    for (Page& page : read_printout(stream, {Paper::kLetter, std::nullopt}).pages) {
      pages.push_back(std::move(page));
    }
  }
  return pages;
}

// The anti-aliased pages are, pixel for pixel, those of the drawing every page was made with
// before the lines were drawn one at a time: the checked-in pages are that build's
// `ktxpdf laser.prn epson.prn --png DIR --dpi 100` of the streams KTX_DUMP_STREAMS=DIR writes.
TEST(RenderPng, GreyPagesArePixelForPixelAsBefore) {
  const Typeface t(std::nullopt);
  const std::vector<Page> pages = drawing_fixture_pages();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string name = "ktxpdf_page-" + std::to_string(i + 1) + ".png";
    const Pixels want = pixels_of(golden_file(name));
    const Pixels got = pixels_of(png_of(pages[i], Paper::kLetter, t, 100));
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    EXPECT_TRUE(got.grey == want.grey) << name;
  }
}

// The two-level pages, whose glyphs each worker puts on them from its own copy, are pixel for
// pixel those of the build whose glyphs cairo put on the page: the checked-in pages are that
// build's `ktxpdf laser.prn epson.prn --png DIR --dpi 100 --mono` of the streams above.
TEST(RenderPng, TwoLevelPagesArePixelForPixelAsCairoDrawsThem) {
  const Typeface t(std::nullopt);
  const std::vector<Page> pages = drawing_fixture_pages();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string name = "ktxpdf_mono_page-" + std::to_string(i + 1) + ".png";
    GlyphImageStyles images(100);
    images.take(pages[i]);
    const Pixels want = pixels_of(golden_file(name));
    const Pixels got =
        pixels_of(render_png(pages[i], Paper::kLetter, t, 100, images, PngInk::kTwoLevel));
    ASSERT_EQ(got.width, want.width) << name;
    ASSERT_EQ(got.height, want.height) << name;
    EXPECT_TRUE(got.grey == want.grey) << name;
  }
}

// Two-level pages ink where the grey ones are at least half ink, and leave paper where they are
// at least half paper, each within a pixel.
TEST(RenderPng, TwoLevelPagesInkWhereGreyOnesAreHalfInk) {
  const Typeface t(std::nullopt);
  // Whether `p` has a pixel of a grey level `wanted` accepts within a pixel of x, y.
  const auto near = [](const Pixels& p, int x, int y, auto wanted) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && wanted(p.at(nx, ny)))
          return true;
      }
    }
    return false;
  };
  const auto black = [](int grey) { return grey == 0; };
  const auto white = [](int grey) { return grey == 255; };
  for (const int dpi : {100, 150}) {
    for (const Page& page : drawing_fixture_pages()) {
      GlyphImageStyles images(dpi);
      images.take(page);
      const Pixels grey = pixels_of(render_png(page, Paper::kLetter, t, dpi, images));
      const Pixels mono =
          pixels_of(render_png(page, Paper::kLetter, t, dpi, images, PngInk::kTwoLevel));
      ASSERT_EQ(mono.width, grey.width);
      ASSERT_EQ(mono.height, grey.height);
      long half_ink = 0, no_ink = 0, other_levels = 0;
      for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
          other_levels += !black(mono.at(x, y)) && !white(mono.at(x, y));
          if (grey.at(x, y) <= 127) {
            ++half_ink;
            no_ink += !near(mono, x, y, black);
          } else {
            no_ink += !near(mono, x, y, white);
          }
        }
      }
      EXPECT_GT(half_ink, 1000) << dpi;
      EXPECT_EQ(no_ink, 0) << dpi << " dpi";
      EXPECT_EQ(other_levels, 0) << dpi << " dpi";
    }
  }
}

// The header of a two-level page: 1-bit greyscale.
TEST(RenderPng, TwoLevelPagesAreOneBitGreyscale) {
  const Typeface t(std::nullopt);
  const std::string png = render_png(two_pages().pages[0], Paper::kA4, t, 150,
                                     GlyphImageStyles(150), PngInk::kTwoLevel);
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png[24], 1);  // bit depth
  EXPECT_EQ(png[25], 0);  // colour type: grey
  EXPECT_NE(png.find("pHYs"), std::string::npos);
}

// A painter reused for page after page draws each as a painter of its own would.
TEST(RenderPng, APainterDrawsEachPageAsANewOneWould) {
  const Typeface t(std::nullopt);
  const std::vector<Page> pages = drawing_fixture_pages();
  for (const PngInk ink : {PngInk::kGrey, PngInk::kTwoLevel}) {
    GlyphImageStyles images(100);
    for (const Page& page : pages) images.take(page);
    PngPainter painter(Paper::kLetter, t, 100, ink, images);
    for (const Page& page : {pages[0], pages[2], pages[1], pages[0]}) {
      EXPECT_EQ(painter.paint(page), render_png(page, Paper::kLetter, t, 100, images, ink));
    }
  }
}

Page page_in(std::initializer_list<std::pair<double, double>> styles) {
  Page page{PrinterKind::kLaser, {}};
  for (auto [pitch, height] : styles) page.chars.push_back({18, 100, pitch, height, 'M'});
  return page;
}

// The reports' own styles: the laser list's, the laser printer's default, the three Epson pitches.
TEST(GlyphImageStyles, TheReportsStylesAreImagesAtEveryResolution) {
  for (const int dpi : {10, 150, 600}) {
    GlyphImageStyles images(dpi);
    images.take(page_in({{4.32, 8.5}, {7.2, 12}, {7.2, 6}, {6, 6}, {4.2, 6}}));
    for (auto [pitch, height] : std::initializer_list<std::pair<double, double>>{
             {4.32, 8.5}, {7.2, 12}, {7.2, 6}, {6, 6}, {4.2, 6}}) {
      EXPECT_TRUE(images.drawn_as_images(pitch, height))
          << dpi << " dpi " << pitch << " x " << height;
    }
    EXPECT_FALSE(images.drawn_as_images(7.2, 13)) << "a style not taken";
  }
}

// Styles are taken in the order they come while their images fit; a large one never fits.
TEST(GlyphImageStyles, LargeTypeAndStylesPastTheBudgetAreOutlines) {
  GlyphImageStyles images(600);
  images.take(page_in({{72, 999}, {4.32, 8.5}}));
  EXPECT_FALSE(images.drawn_as_images(72, 999));
  EXPECT_TRUE(images.drawn_as_images(4.32, 8.5));
  std::size_t taken = glyph_image_bytes(4.32, 8.5, 600), heights = 0;
  for (double height = 10; height < 30; height += 0.5) {
    images.take(page_in({{7.2, height}}));
    if (images.drawn_as_images(7.2, height)) {
      taken += glyph_image_bytes(7.2, height, 600);
      ++heights;
    }
  }
  EXPECT_GT(heights, 2u);
  EXPECT_LT(heights, 10u);
  EXPECT_LE(taken, kGlyphImageBudget);
  // One that did not fit still does not, met again.
  images.take(page_in({{7.2, 29.5}}));
  EXPECT_FALSE(images.drawn_as_images(7.2, 29.5));
  EXPECT_TRUE(images.drawn_as_images(4.32, 8.5));
}

TEST(DateFromEpoch, TakesOnlyWholeSeconds) {
  EXPECT_EQ(date_from_epoch("0"), "1970-01-01T00:00:00Z");
  EXPECT_EQ(date_from_epoch("1798020000"), "2026-12-23T10:00:00Z");
  for (const char* bad : {"", "-1", "12.5", "1e9", " 1", "9999999999999"}) {
    EXPECT_EQ(date_from_epoch(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace ktx
