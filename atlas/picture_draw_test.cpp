// Tests of the drawn picture by its pixels (the labels' contrast, a small region's grid), of the
// SVG and PDF files, and of the formats chosen by extension.
#include "atlas/picture_draw.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "atlas/data_files.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

// Checks drawings by reading the PNG back with cairo and comparing single pixels with the layout's
// colours. read_png feeds cairo from the bytes in PngReader, and DrawnPicture owns the decoded
// surface. The free function at turns a longitude and latitude into picture coordinates, which the
// member at turns into a pixel. SVG and PDF are checked only by their opening text and, for SVG,
// its size.
struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // The position moves only by lengths that passed this test, so the subtraction cannot wrap.
  // cairo wants exactly the length it asks for, and a short rest is an error.
  if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

struct Pixel {
  int r, g, b;
};

class DrawnPicture {
 public:
  explicit DrawnPicture(const std::string& png) {
    // The reader can be local because cairo reads the whole stream during the call below; neither
    // it nor the PNG bytes are needed afterwards.
    PngReader reader{png};
    surface_ = cairo_image_surface_create_from_png_stream(read_png, &reader);
  }
  ~DrawnPicture() { cairo_surface_destroy(surface_); }
  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  Pixel at(double x, double y) const {
    // Rows are a stride apart, which may be more than four bytes times the width.
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<int>(y) * cairo_image_surface_get_stride(surface_);
    // cairo stores a pixel as a 32-bit integer in the machine's own byte order, so it is loaded
    // whole and shifted, which works on either order.
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * static_cast<int>(x), 4);
    return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255),
            static_cast<int>(argb & 255)};
  }

 private:
  cairo_surface_t* surface_;
};

void expect_near(Pixel got, Pixel want, const char* what) {
  // Two steps of 255 leave room for rounding in cairo's blending.
  EXPECT_NEAR(got.r, want.r, 2) << what;
  EXPECT_NEAR(got.g, want.g, 2) << what;
  EXPECT_NEAR(got.b, want.b, 2) << what;
}

IndexListing one_box_in_the_south_pacific() {
  MapEntry e;
  e.map_number = 7;
  e.extent[0] = -30;  // north
  e.extent[1] = -40;  // south
  // The last two values are the west and east edges.
  e.extent[2] = -150;
  e.extent[3] = -140;
  e.resolution = 'H';
  IndexListing l;
  l.display_class = "VGA";
  l.map_count = 1;
  l.maps.push_back(map_feature(e, 1));
  return l;
}

// The map is linear in both directions: longitude -180 is the left edge and latitude 90 the top.
// In a map area 720 wide, longitude -148 lies 32 / 360 * 720 = 64 from the left.
Point at(const PictureLayout& p, double lon, double lat) {
  return {p.map_area.x + (lon + 180) / 360 * p.map_area.width,
          p.map_area.y + (90 - lat) / 180 * p.map_area.height};
}

TEST(DrawPicture, ALoneBoxShowsItsFillOverTheOcean) {
  PictureOptions o;
  o.width = 720;
  const IndexListing l = one_box_in_the_south_pacific();
  const PictureLayout p = picture_layout(l, o);
  const DrawnPicture png(draw_picture(p, l, PictureFormat::kPng));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 720);
  EXPECT_EQ(png.height(), static_cast<int>(p.height));

  const Colour fill = resolution_fill('H');
  const auto blend = [&](std::uint8_t over, std::uint8_t under) {
    return static_cast<int>(over * fill.alpha + under * (1 - fill.alpha) + 0.5);
  };
  // Off the box's centre a little, clear of its label.
  const Point inside = at(p, -148, -38);
  expect_near(png.at(inside.x, inside.y),
              {blend(fill.r, p.ocean.r), blend(fill.g, p.ocean.g), blend(fill.b, p.ocean.b)},
              "the box's fill");
  const Point open_sea = at(p, -125, -50);  // far from land, boxes and grid lines
  expect_near(png.at(open_sea.x, open_sea.y), {p.ocean.r, p.ocean.g, p.ocean.b}, "the ocean");
  const Point sahara = at(p, 15, 23);
  expect_near(png.at(sahara.x, sahara.y), {p.land_fill.r, p.land_fill.g, p.land_fill.b}, "land");
}

TEST(DrawPicture, TheSvgIsOursWithTextAsTextAndATitlePerMap) {
  IndexListing l = one_box_in_the_south_pacific();
  l.maps[0].entry.title = "Tasman <Sea> & co";
  PictureOptions o;
  o.index_name = "maps.bin";
  const PictureLayout p = picture_layout(l, o);
  const std::string svg = draw_picture(p, l, PictureFormat::kSvg);
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
  EXPECT_NE(
      svg.find("width=\"1600\" height=\"" + std::to_string(static_cast<int>(p.height)) + "\""),
      std::string::npos);
  EXPECT_NE(svg.find("<title>7 Tasman &lt;Sea&gt; &amp; co</title><rect"), std::string::npos);
  EXPECT_NE(svg.find(">maps.bin \u2014 VGA \u2014 1 map</text>"), std::string::npos);
  EXPECT_NE(svg.find("paint-order=\"stroke\">\n<text"), std::string::npos);  // the labels' halo
  EXPECT_NE(svg.find("font-weight=\"bold\">7</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Resolution H: 1 map</text>"), std::string::npos);
}

// The page's size in points from a PDF's MediaBox.
std::string media_box(const std::string& pdf) {
  const std::size_t at = pdf.find("/MediaBox [");
  return at == std::string::npos ? "" : pdf.substr(at + 11, pdf.find(']', at) - at - 11);
}

TEST(DrawPicture, AWidePicturesPdfIsALandscapePageOfThePaper) {
  const IndexListing l = one_box_in_the_south_pacific();
  const PictureLayout p = picture_layout(l, {});
  const std::string a4 = draw_picture(p, l, PictureFormat::kPdf, Paper::kA4);
  EXPECT_TRUE(a4.starts_with("%PDF-"));
  EXPECT_EQ(media_box(a4), " 0 0 841.9 595.3 ");
  EXPECT_EQ(media_box(draw_picture(p, l, PictureFormat::kPdf, Paper::kLetter)), " 0 0 792 612 ");
}

// Luminance-based contrast of two pixels, as WCAG measures colours.
double contrast(Pixel a, Pixel b) {
  const auto colour = [](Pixel p) {
    return Colour{static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                  static_cast<std::uint8_t>(p.b), 1};
  };
  return contrast_ratio(colour(a), colour(b));
}

double brightness(Pixel p) { return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b; }

TEST(DrawPicture, LabelsOverStackedFillsKeepTheirContrast) {
  // Thirty boxes of one resolution over one another, the largest labelled: without a halo its
  // label would stand on the fills' dark blend.
  for (const ResolutionColour& c : resolution_colours()) {
    IndexListing l;
    l.display_class = "VGA";
    for (int i = 0; i < 30; ++i) {
      MapEntry e;
      e.map_number = static_cast<std::uint16_t>(4000 + i);
      e.extent[0] = static_cast<float>(20 + i * 0.2);
      e.extent[1] = static_cast<float>(-20 - i * 0.2);
      e.extent[2] = static_cast<float>(-20 - i * 0.2);
      e.extent[3] = static_cast<float>(20 + i * 0.2);
      e.resolution = c.letter;
      l.maps.push_back(map_feature(e, static_cast<std::uint32_t>(i + 1)));
    }
    l.map_count = 30;
    PictureOptions o;
    o.width = 800;
    const PictureLayout p = picture_layout(l, o);
    const Text* label = nullptr;
    for (const BoxShape& b : p.boxes)
      if (b.label) label = &*b.label;
    ASSERT_NE(label, nullptr) << c.letter;
    const DrawnPicture png(draw_picture(p, l, PictureFormat::kPng));
    ASSERT_TRUE(png.ok());
    // Over the label's ink and halo: its darkest pixel is the text, its lightest the halo.
    Pixel ink{255, 255, 255}, halo{0, 0, 0};
    const double half = label->utf8.size() * label->size * 0.35;
    for (double y = label->at.y - label->size; y <= label->at.y + 2; ++y)
      for (double x = label->at.x - half; x <= label->at.x + half; ++x) {
        const Pixel px = png.at(x, y);
        if (brightness(px) < brightness(ink)) ink = px;
        if (brightness(px) > brightness(halo)) halo = px;
      }
    EXPECT_GE(contrast(ink, halo), 4.5) << c.letter;
    // Beside the label, the fills alone: the contrast there is what the halo mends.
    const Pixel fills = png.at(label->at.x, label->at.y + 2 * label->size);
    EXPECT_LT(contrast(halo, fills), contrast(ink, halo)) << c.letter;
    expect_near(halo, {p.label_halo.r, p.label_halo.g, p.label_halo.b}, "the halo");
  }
}

TEST(DrawPicture, ASmallRegionHasItsOwnGraticule) {
  // A degree of open Pacific: the grid lines are all that crosses the ocean.
  PictureOptions o;
  o.width = 600;
  o.region = {-140, -30, -139, -29};
  IndexListing none;
  none.display_class = "VGA";
  const PictureLayout p = picture_layout(none, o);
  const DrawnPicture png(draw_picture(p, none, PictureFormat::kPng));
  ASSERT_TRUE(png.ok());
  const auto crossings = [&](bool across) {
    int count = 0;
    bool in_line = false;
    const Rect& a = p.map_area;
    const double length = across ? a.width : a.height;
    for (double t = 3; t < length - 3; ++t) {
      // Along rows and columns between the lines of a tenth of a degree.
      const Pixel px =
          across ? png.at(a.x + t, a.y + a.height * 0.27) : png.at(a.x + a.width * 0.33, a.y + t);
      const bool line = std::abs(px.r - p.ocean.r) + std::abs(px.b - p.ocean.b) > 6;
      if (line && !in_line) ++count;
      in_line = line;
    }
    return count;
  };
  EXPECT_GE(crossings(true), 4);
  EXPECT_LE(crossings(true), 12);
  EXPECT_GE(crossings(false), 4);
  EXPECT_LE(crossings(false), 12);
  ASSERT_FALSE(p.graticule_labels.empty());
  EXPECT_EQ(p.graticule_labels.front().utf8, "139.9\u00B0W");
}

// A name without a dot has no extension even if it reads "png", while ".png" counts as one. Only
// the last dot matters, so "g.png.txt" has no format.
TEST(PictureFormatFor, ComesFromTheExtension) {
  const struct {
    const char* name;
    std::optional<PictureFormat> format;
  } cases[] = {
      {"a.png", PictureFormat::kPng}, {"dir/B.SVG", PictureFormat::kSvg},
      {"c.Pdf", PictureFormat::kPdf}, {"d.gif", std::nullopt},
      {"png", std::nullopt},          {"e.png/f", std::nullopt},
      {"g.png.txt", std::nullopt},    {".png", PictureFormat::kPng},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_format_for(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace ktx

namespace ktx {
namespace {

TEST(PdfPageFor, ATallPictureGoesOnAnUprightPage) {
  const struct {
    double width, height;
    Paper paper;
    double page_w, page_h, scale;
  } cases[] = {
      {1600, 900, Paper::kA4, 841.9, 595.3, (841.9 - 72) / 1600},
      {1600, 1664, Paper::kA4, 595.3, 841.9, (595.3 - 72) / 1600},
      {1000, 1000, Paper::kLetter, 792, 612, (612.0 - 72) / 1000},
      {800, 1300, Paper::kLetter, 612, 792, (792.0 - 72) / 1300},
  };
  for (const auto& c : cases) {
    const PdfPage page = pdf_page_for(c.width, c.height, c.paper);
    EXPECT_NEAR(page.width_pt, c.page_w, 0.05) << c.width << "x" << c.height;
    EXPECT_NEAR(page.height_pt, c.page_h, 0.05) << c.width << "x" << c.height;
    EXPECT_NEAR(page.scale, c.scale, 1e-3) << c.width << "x" << c.height;
  }
}

// The picture of an empty index over a region with the build's base map, its pixels counted
// where they are near a colour.
struct Counted {
  int near_border = 0, near_coast = 0, land = 0, ocean = 0;
};

Counted count_base_map(const Region& region) {
  const std::string path = data_file_path(base_level_for(1600.0 / region_width(region)).file_name);
  EXPECT_NE(path, "") << "no base map beside the build's programs";
  const BaseMap base = read_base_map(read_file(path));
  PictureOptions o;
  o.region = region;
  o.base_map = &base;
  const IndexListing l;
  const PictureLayout p = picture_layout(l, o);
  const DrawnPicture png(draw_picture(p, l, PictureFormat::kPng));
  const auto near = [](Pixel a, const Colour& c, int by) {
    return std::abs(a.r - c.r) <= by && std::abs(a.g - c.g) <= by && std::abs(a.b - c.b) <= by;
  };
  Counted n;
  for (double y = p.map_area.y + 1; y < p.map_area.y + p.map_area.height - 1; ++y)
    for (double x = p.map_area.x + 1; x < p.map_area.x + p.map_area.width - 1; ++x) {
      const Pixel px = png.at(x, y);
      n.near_border += near(px, p.border_colour, 40);
      n.near_coast += near(px, p.land_stroke, 30);
      n.land += near(px, p.land_fill, 2);
      n.ocean += near(px, p.ocean, 2);
    }
  return n;
}

TEST(DrawPicture, TheBaseMapHasBordersAndCoastAtSheetScale) {
  EXPECT_STREQ(base_level_for(1600.0 / 5).file_name, "base-10m.bin");
  // The Alps: France, Switzerland, Germany, Italy and Austria meet, with no sea.
  const Counted alps = count_base_map({5, 45, 10, 50});
  EXPECT_GT(alps.near_border, 3000);
  EXPECT_EQ(alps.ocean, 0);
  // Denmark's islands and the border with Germany.
  const Counted denmark = count_base_map({8, 54, 13, 58});
  EXPECT_GT(denmark.near_coast, 5000);
  EXPECT_GT(denmark.near_border, 100);
  EXPECT_GT(denmark.land, 100'000);
  EXPECT_GT(denmark.ocean, 100'000);
}

}  // namespace
}  // namespace ktx
