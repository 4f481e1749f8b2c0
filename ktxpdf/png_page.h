// A page image as the bytes of a PNG file: libpng writes the file and its chunks, and a grey
// image's rows are deflated here, by a zlib stream whose match search is tuned to the pages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ktx {

// How a PNG page shows the ink: anti-aliased in 256 levels of grey, or drawn without
// anti-aliasing in two, a pixel black or white (an eighth of the bytes to compress).
enum class PngInk { kGrey, kTwoLevel };

// A grey image's own zlib stream and buffers (in png_page.cpp).
struct GreyDeflate;

// One worker's PNG writer for images of one size and resolution: its zlib stream and its bytes
// serve page after page.
class PngEncoder {
 public:
  PngEncoder(int width, int height, int dpi, PngInk ink);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The image as a PNG file, black on white, greyscale of 8 bits or of 1, its resolution
  // recorded; valid until the next. `coverage`: the rows, `stride` bytes apart, of the ink's
  // coverage as cairo's A8 surface (a byte a pixel) or A1 surface (32-bit words, the first
  // pixel in the low bit on a little-endian machine) holds it.
  std::string_view encode(const unsigned char* coverage, int stride);

 private:
  int width_;
  int height_;
  int dpi_;
  std::unique_ptr<GreyDeflate> deflate_;  // grey only
  std::string bytes_;
};

}  // namespace ktx
