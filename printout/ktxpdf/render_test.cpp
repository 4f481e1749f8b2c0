// The typeface checks and the drawing, on hand-made pages: where the ink falls on a PNG, what the
// PDF says about itself, and the same bytes for the same pages.
#include "printout/ktxpdf/render.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace ktx::pdf {
namespace {

using printout::Page;
using printout::PrintedChar;
using printout::PrinterKind;
using printout::Printout;

constexpr std::uint8_t kFullBlock = 219;

Printout two_pages() {
  Printout p{{612, 792}, {}, "Map list by Map Number"};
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
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

TEST(RenderPng, InkFallsInTheCharactersCellAndNowhereElse) {
  const Typeface t(std::nullopt);
  int width = 0, height = 0;
  // At 144 dpi a point is two pixels; the full block fills its cell from above the baseline.
  const auto grey = grey_at(render_png(two_pages(), 1, t, 144),
                            {{2 * 18 + 4, 2 * 36 - 6},
                             {2 * 18 - 3, 2 * 36 - 6},
                             {2 * 18 + 2 * 4 + 4, 2 * 36 - 6},
                             {2 * 18 + 4, 2 * 36 - 30}},
                            width, height);
  EXPECT_EQ(width, 1224);
  EXPECT_EQ(height, 1584);
  EXPECT_EQ(grey, (std::vector<int>{0, 255, 255, 255}));
}

TEST(RenderPdf, SaysItsTitleAndCreatorAndIsTheSameEachTime) {
  const Typeface t(std::nullopt);
  const PdfInfo info{"Map list by Map Number", date_from_epoch("1798020000")};
  const std::string pdf = render_pdf(two_pages(), t, info);
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  for (const char* want :
       {"/Title (Map list by Map Number)", "/Creator (ktxpdf)", "/CreationDate (20261223100000Z)",
        "/ModDate (20261223100000Z)", "/Count 2", "/MediaBox [ 0 0 612 792 ]", "DejaVuSansMono"}) {
    EXPECT_NE(pdf.find(want), std::string::npos) << want;
  }
  EXPECT_EQ(render_pdf(two_pages(), t, info), pdf);
}

TEST(DateFromEpoch, TakesOnlyWholeSeconds) {
  EXPECT_EQ(date_from_epoch("0"), "1970-01-01T00:00:00Z");
  EXPECT_EQ(date_from_epoch("1798020000"), "2026-12-23T10:00:00Z");
  for (const char* bad : {"", "-1", "12.5", "1e9", " 1", "9999999999999"}) {
    EXPECT_EQ(date_from_epoch(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace ktx::pdf
