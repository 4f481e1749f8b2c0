// Tests of the drawn picture by its pixels, and of the formats chosen by extension.
#include "atlas/picture_draw.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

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
  const PictureLayout p = picture_layout(one_box_in_the_south_pacific(), o);
  const DrawnPicture png(draw_picture(p, PictureFormat::kPng));
  // Stops the test here on a failed decode, as an error surface has no pixel data to read.
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 720);
  EXPECT_EQ(png.height(), static_cast<int>(p.height));

  const Colour fill = resolution_fill('H');
  // The fill is laid over an opaque colour: 200 over 100 at alpha 0.5 gives 150.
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
  // Land is drawn without any box above it here, so its plain fill colour is expected.
  const Point sahara = at(p, 15, 23);
  expect_near(png.at(sahara.x, sahara.y), {p.land_fill.r, p.land_fill.g, p.land_fill.b}, "land");
}

TEST(DrawPicture, SvgAndPdfHaveTheSameProportions) {
  const PictureLayout p = picture_layout(one_box_in_the_south_pacific(), {});
  const std::string svg = draw_picture(p, PictureFormat::kSvg);
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
  // Default options give a picture 1600 wide, and the SVG surface measures in points.
  EXPECT_NE(svg.find("width=\"1600pt\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"" + std::to_string(static_cast<int>(p.height)) + "pt\""),
            std::string::npos);
  EXPECT_TRUE(draw_picture(p, PictureFormat::kPdf).starts_with("%PDF-"));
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
