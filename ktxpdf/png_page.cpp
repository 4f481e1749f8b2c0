// PNG pages: the file written by libpng; a grey image's rows deflated by a zlib stream of the
// worker's own, tuned, and handed to libpng as IDAT chunks.
#include "ktxpdf/png_page.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "tool/tool_run.h"

namespace ktx {

namespace {

// IDAT chunks of 64 KiB rather than libpng's 8: a few hundred bytes fewer a page, for no time.
constexpr std::size_t kChunkBytes = 64 * 1024;

// How zlib searches a grey page's rows for matches, from a resolution up, each row checked on
// the laser list's 10 pages and the four reports' 33 at every few dpi from 10 to 600 never to
// be larger than zlib's level 6. Below 150 it is level 6 itself. At 150, the default, the
// longest match taken at once (258, not 128) and a shorter chain of candidates are smaller and
// a fifth faster; just above 150 only the longer matches are; from 200, where most rows match
// the one above, far fewer candidates and more lazy matching are smaller and faster again. From
// 150 the filtered strategy (literals rather than short matches) is smaller, as it was before.
struct GreySearch {
  int from_dpi;
  int strategy;
  int good;  // a match this long shortens the search to a quarter
  int lazy;  // one this long is taken without looking one byte on
  int nice;  // one this long ends the search
  int chain;
};
constexpr GreySearch kGreySearch[] = {
    {0, Z_DEFAULT_STRATEGY, 8, 16, 128, 128},
    {150, Z_FILTERED, 4, 4, 258, 48},
    {151, Z_FILTERED, 8, 16, 258, 128},
    {200, Z_FILTERED, 4, 64, 258, 12},
};

GreySearch grey_search(int dpi) {
  GreySearch found = kGreySearch[0];
  for (const GreySearch& s : kGreySearch) {
    if (dpi >= s.from_dpi) found = s;
  }
  return found;
}

Failure no_memory() { return Failure{"cannot make the PNG page: " + MessageText("out of memory")}; }

}  // namespace

// libpng has no way to tune the search of its own zlib stream, where nearly all of a grey page's
// time goes, so the rows are deflated here; libpng still writes every chunk.
struct GreyDeflate {
  z_stream stream{};
  GreySearch search{};
  std::vector<unsigned char> row;    // filter byte 0 (none), then the row's grey levels
  std::vector<unsigned char> chunk;  // an IDAT chunk's data
  ~GreyDeflate() { deflateEnd(&stream); }
};

namespace {

void png_failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp) {}

void png_append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void png_flushed(png_structp) {}

png_const_bytep chunk_type(const char* name) { return reinterpret_cast<png_const_bytep>(name); }

// What the stream holds goes on into the chunk in hand, each full one an IDAT chunk; at
// Z_FINISH to the stream's end.
void deflate_into_chunks(png_structp png, GreyDeflate& d, int flush) {
  z_stream& z = d.stream;
  for (;;) {
    const int status = deflate(&z, flush);
    if (status != Z_OK && status != Z_STREAM_END) png_error(png, "cannot compress the rows");
    if (z.avail_out == 0) {
      png_write_chunk(png, chunk_type("IDAT"), d.chunk.data(), d.chunk.size());
      z.next_out = d.chunk.data();
      z.avail_out = static_cast<uInt>(d.chunk.size());
      continue;
    }
    if (status == Z_STREAM_END || flush != Z_FINISH) return;
  }
}

// The rows unfiltered: text on white, whose long runs of white compress best raw (filters and
// run-length coding were measured larger). A grey level is 255 less the ink's coverage.
void write_grey_rows(png_structp png, GreyDeflate& d, const unsigned char* coverage, int stride,
                     int width, int height) {
  z_stream& z = d.stream;
  z.next_out = d.chunk.data();
  z.avail_out = static_cast<uInt>(d.chunk.size());
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = coverage + static_cast<std::ptrdiff_t>(y) * stride;
    unsigned char* to = d.row.data() + 1;  // not through the vector, so that the loop vectorizes
    for (int x = 0; x < width; ++x) to[x] = static_cast<unsigned char>(255 - from[x]);
    z.next_in = d.row.data();
    z.avail_in = static_cast<uInt>(d.row.size());
    deflate_into_chunks(png, d, Z_NO_FLUSH);
  }
  deflate_into_chunks(png, d, Z_FINISH);
  const std::size_t left = d.chunk.size() - z.avail_out;
  if (left) png_write_chunk(png, chunk_type("IDAT"), d.chunk.data(), left);
}

// libpng reports its failures by longjmp: nothing here may need a destructor.
bool write_png(std::string* bytes, std::string* error, GreyDeflate* grey,
               const unsigned char* coverage, int stride, int width, int height, int dpi) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, png_failed, png_warned);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, bytes, png_append, png_flushed);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               grey ? 8 : 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const auto per_metre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  if (grey) {
    png_write_info(png, info);
    write_grey_rows(png, *grey, coverage, stride, width, height);
    // png_write_end refuses a file whose IDAT chunks libpng did not write itself.
    png_write_chunk(png, chunk_type("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
  }
  // Two levels: each row Sub or Up as libpng's heuristic picks, at level 7 up to 200 dpi,
  // measured smallest for its time on the reports' pages (0.90 of the raw rows at level 6 for
  // 1.1 times the time; every filter at level 6 0.93; level 8 0.89 for 1.7 times, level 9 for
  // 3.6 times); from 300 dpi, where mono's bytes matter more than its time, level 8.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_compression_level(png, dpi >= 300 ? 8 : 7);
  png_set_compression_buffer_size(png, kChunkBytes);
  png_write_info(png, info);
  png_set_invert_mono(png);  // ink is a set bit, and a black pixel 0
  // cairo packs a two-level row in 32-bit words whose first pixel is the lowest bit on a
  // little-endian machine, the highest on a big-endian one; PNG wants it highest in each byte.
  if (std::endian::native == std::endian::little) png_set_packswap(png);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(coverage + static_cast<std::ptrdiff_t>(y) * stride));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngEncoder::PngEncoder(int width, int height, int dpi, PngInk ink)
    : width_(width), height_(height), dpi_(dpi) {
  if (ink != PngInk::kGrey) return;
  deflate_ = std::make_unique<GreyDeflate>();
  GreyDeflate& d = *deflate_;
  d.search = grey_search(dpi);
  d.row.assign(static_cast<std::size_t>(width) + 1, 0);
  d.chunk.resize(kChunkBytes);
  // Level 6's lazy matching, its 32 KiB window and memLevel 8 (9 was measured larger and slower).
  if (deflateInit2(&d.stream, 6, Z_DEFLATED, 15, 8, d.search.strategy) != Z_OK) throw no_memory();
}

PngEncoder::~PngEncoder() = default;

std::string_view PngEncoder::encode(const unsigned char* coverage, int stride) {
  if (deflate_) {
    // A reset puts back the level's own search, so the tune goes on again for every image.
    z_stream& z = deflate_->stream;
    const GreySearch& s = deflate_->search;
    if (deflateReset(&z) != Z_OK || deflateTune(&z, s.good, s.lazy, s.nice, s.chain) != Z_OK)
      throw Failure{"cannot make the PNG page: " + MessageText("cannot compress the rows")};
  }
  bytes_.clear();  // its room stays for the next page
  std::string error;
  if (!write_png(&bytes_, &error, deflate_.get(), coverage, stride, width_, height_, dpi_)) {
    if (error.empty()) throw no_memory();
    throw Failure{"cannot make the PNG page: " + MessageText::own(error)};
  }
  return bytes_;
}

}  // namespace ktx
