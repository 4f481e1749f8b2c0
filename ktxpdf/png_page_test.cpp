// The PNG writer on images whose data takes several IDAT chunks, read back by libpng with every
// chunk's CRC checked: the pixels are the coverage's, in each of the grey searches and in black
// and white.
#include "ktxpdf/png_page.h"

#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ktx {
namespace {

struct Image {
  int width;
  int height;
  int stride;
  std::vector<unsigned char> coverage;
};

// Noise, so that the data does not compress into one chunk, with some runs of paper and of full
// ink; the bytes past a row's end are not the image's and are filled too.
Image image_of(PngInk ink, int width, int height, std::uint32_t seed) {
  const int stride = ink == PngInk::kGrey ? (width + 3) / 4 * 4 : (width + 31) / 32 * 4;
  Image image{width, height, stride, std::vector<unsigned char>(std::size_t(stride) * height)};
  std::uint32_t n = seed;
  for (unsigned char& byte : image.coverage) {
    n = n * 1664525u + 1013904223u;
    const std::uint32_t r = n >> 24;
    byte = static_cast<unsigned char>(r < 40 ? 0 : r < 60 ? 255 : n >> 8);
  }
  return image;
}

// The pixel at x, y as a PNG of the coverage shows it: 0 black, 255 white.
int grey_of(const Image& image, PngInk ink, int x, int y) {
  const unsigned char* row = image.coverage.data() + std::size_t(y) * image.stride;
  if (ink == PngInk::kGrey) return 255 - row[x];
  std::uint32_t word;  // cairo's A1 words hold the first pixel in the lowest bit
  std::memcpy(&word, row + x / 32 * 4, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint32_t turned = 0;
    for (int b = 0; b < 32; ++b) turned |= ((word >> b) & 1u) << (31 - b);
    word = turned;
  }
  return (word >> (x % 32)) & 1u ? 0 : 255;
}

struct Reading {
  const std::string* png;
  std::size_t at = 0;
  std::string error;
};

void read_failed(png_structp png, png_const_charp message) {
  static_cast<Reading*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* r = static_cast<Reading*>(png_get_io_ptr(png));
  if (r->png->size() - r->at < length) png_error(png, "read past the end");
  std::memcpy(data, r->png->data() + r->at, length);
  r->at += length;
}

// libpng's reading of the whole file to its IEND, a bad CRC in any chunk an error; the grey
// levels row by row, 1-bit grey widened to 0 and 255. Empty, and `error` said, when it failed.
std::vector<unsigned char> decoded(const std::string& png, Reading& r, int& width, int& height) {
  std::vector<unsigned char> grey;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, read_failed, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    grey.clear();
    return grey;
  }
  png_set_read_fn(p, &r, read_bytes);
  png_set_crc_action(p, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(p, info);
  width = static_cast<int>(png_get_image_width(p, info));
  height = static_cast<int>(png_get_image_height(p, info));
  png_set_expand_gray_1_2_4_to_8(p);
  png_read_update_info(p, info);
  grey.resize(std::size_t(width) * height);
  for (int y = 0; y < height; ++y) png_read_row(p, grey.data() + std::size_t(y) * width, nullptr);
  png_read_end(p, info);
  png_destroy_read_struct(&p, &info, nullptr);
  if (r.at != png.size()) r.error = "bytes after IEND";
  return grey;
}

// The chunks' names and lengths, in order.
std::vector<std::pair<std::string, std::uint32_t>> chunks_of(const std::string& png) {
  std::vector<std::pair<std::string, std::uint32_t>> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(png[at + i]);
    chunks.push_back({png.substr(at + 4, 4), length});
    at += 12 + std::size_t{length};
  }
  return chunks;
}

const struct Case {
  const char* what;
  PngInk ink;
  int width;
  int height;
  int dpi;
} kCases[] = {
    {"grey, 100 dpi", PngInk::kGrey, 601, 500, 100},
    {"grey, 150 dpi", PngInk::kGrey, 601, 500, 150},
    {"grey, 175 dpi", PngInk::kGrey, 601, 500, 175},
    {"grey, 300 dpi", PngInk::kGrey, 601, 500, 300},
    {"two levels, 150 dpi", PngInk::kTwoLevel, 2401, 900, 150},
    {"two levels, 300 dpi", PngInk::kTwoLevel, 2401, 900, 300},
};

// The encoder a worker keeps writes each image as a new one would: the last image's coverage
// and compression leave nothing behind.
TEST(PngEncoder, ImagesOfManyChunksReadBackAsTheirCoverage) {
  for (const Case& c : kCases) {
    const Image image = image_of(c.ink, c.width, c.height, 7);
    const Image other = image_of(c.ink, c.width, c.height, 8);
    PngEncoder encoder(c.width, c.height, c.dpi, c.ink);
    const std::string png(encoder.encode(image.coverage.data(), image.stride));
    encoder.encode(other.coverage.data(), other.stride);
    EXPECT_EQ(encoder.encode(image.coverage.data(), image.stride), png) << c.what;
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.what;
    const auto chunks = chunks_of(png);
    ASSERT_GE(chunks.size(), 6u) << c.what;
    EXPECT_EQ(chunks[0].first, "IHDR") << c.what;
    EXPECT_EQ(chunks[1].first, "pHYs") << c.what;
    for (std::size_t i = 2; i + 1 < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].first, "IDAT") << c.what;
      if (i + 2 < chunks.size()) {
        EXPECT_EQ(chunks[i].second, 65536u) << c.what << " chunk " << i;
      }
    }
    EXPECT_EQ(chunks.back(), std::make_pair(std::string("IEND"), 0u)) << c.what;
    Reading r{&png, 0, ""};
    int width = 0, height = 0;
    const std::vector<unsigned char> grey = decoded(png, r, width, height);
    ASSERT_EQ(r.error, "") << c.what;
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        differing += grey[std::size_t(y) * width + x] != grey_of(image, c.ink, x, y);
      }
    }
    EXPECT_EQ(differing, 0) << c.what;
  }
}

// A file spoiled in its last IDAT chunk or in its IEND is refused: the reading above checks.
TEST(PngEncoder, TheReadingRefusesABadCrc) {
  const Image image = image_of(PngInk::kGrey, 601, 500, 7);
  PngEncoder encoder(601, 500, 150, PngInk::kGrey);
  const std::string png(encoder.encode(image.coverage.data(), image.stride));
  for (const std::size_t from_end : {std::size_t{1}, std::size_t{13}, std::size_t{20}}) {
    std::string spoiled = png;
    spoiled[spoiled.size() - from_end] ^= 1;
    Reading r{&spoiled, 0, ""};
    int width = 0, height = 0;
    decoded(spoiled, r, width, height);
    EXPECT_NE(r.error, "") << from_end;
  }
}

}  // namespace
}  // namespace ktx
