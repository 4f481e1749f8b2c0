// Printed pages drawn with cairo: every character as text at its printer position, in one
// typeface scaled to the printer's pitch; a PDF made page by page, or a PNG picture of one page.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ktxpdf/png_page.h"
#include "ktxpdf/typeface.h"
#include "printout/page_model.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace ktx {

// A PDF whose pages are drawn as they come and whose bytes go out as cairo makes them: only the
// page in hand is held.
class PdfPages {
 public:
  using Write = std::function<void(std::string_view)>;
  // `date`: creation and modification date, "YYYY-MM-DDThh:mm:ssZ"; none in the PDF when unset.
  PdfPages(Paper paper, const Typeface& typeface, const std::optional<std::string>& date,
           Write write);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  void add(const Page& page);
  // The document's end, under `title` (UTF-8; none when empty); throws a Failure when
  // cairo failed, or what `write` threw.
  void finish(const std::string& title);

  // Where cairo's bytes go, and what stopped them.
  struct Out {
    Write write;
    std::exception_ptr failure;
  };

 private:
  Paper paper_;
  const Typeface& typeface_;
  Out out_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// What the glyph images of a run's type styles may take together.
inline constexpr std::size_t kGlyphImageBudget = std::size_t{16} << 20;

// cairo keeps the image of every glyph it has drawn, at every size, with no cap on their bytes: a
// stream of many type heights would hold gigabytes of them. So only the first styles of a run
// (pitch and height) whose images fit kGlyphImageBudget at the resolution are drawn as glyph
// images; every other is filled as outlines, whose cached paths do not grow with the type. A
// style is decided when the reader first hands it on and keeps that for the run, whichever
// worker draws it.
class GlyphImageStyles {
 public:
  explicit GlyphImageStyles(int dpi) : dpi_(dpi) {}
  // Decides the styles of `page` not met before; before the page is drawn.
  void take(const Page& page);
  // From any thread.
  bool drawn_as_images(double pitch_pt, double height_pt) const;

 private:
  int dpi_;
  mutable std::mutex mutex_;
  std::vector<std::pair<double, double>> styles_;  // pitch and height
  std::size_t bytes_ = 0;
};

// What the images of one style's glyphs may come to at `dpi`, as cairo and pixman each keep them.
std::size_t glyph_image_bytes(double pitch_pt, double height_pt, int dpi);

// A worker's own images of the two-level glyphs it has drawn (in render.cpp).
struct TwoLevelGlyphs;

// One worker's page image, drawn over for every page it makes: a page of any number reuses its
// memory, so that the pages do not each map and unmap their own.
class PngPainter {
 public:
  // The styles `images` does not take are drawn as outlines.
  PngPainter(Paper paper, const Typeface& typeface, int dpi, PngInk ink,
             const GlyphImageStyles& images);
  ~PngPainter();
  PngPainter(const PngPainter&) = delete;
  PngPainter& operator=(const PngPainter&) = delete;

  // The page as the bytes of a PNG file at the resolution, black on white, greyscale of 8 bits
  // or of 1, its resolution recorded; valid until the next page.
  std::string_view paint(const Page& page);

 private:
  Paper paper_;
  const Typeface& typeface_;
  int dpi_;
  PngInk ink_;
  const GlyphImageStyles& images_;
  cairo_surface_t* surface_ = nullptr;
  std::unique_ptr<TwoLevelGlyphs> glyphs_;
  PngEncoder png_;
};

// One page painted as a painter of its own paints it.
std::string render_png(const Page& page, Paper paper, const Typeface& typeface, int dpi,
                       const GlyphImageStyles& images, PngInk ink = PngInk::kGrey);

// The bytes the image of one page takes at `dpi`, for holding the pages in flight to a budget.
std::size_t png_page_bytes(Paper paper, int dpi, PngInk ink = PngInk::kGrey);

// The date SOURCE_DATE_EPOCH gives (seconds since 1970, UTC) in the form above; none when the
// text is no such number.
std::optional<std::string> date_from_epoch(const std::string& seconds);

}  // namespace ktx
