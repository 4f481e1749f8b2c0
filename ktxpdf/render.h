// Printed pages drawn with cairo: every character as text at its printer position, in one
// typeface scaled to the printer's pitch; a PDF made page by page, or a PNG picture of one page.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ktxpdf/typeface.h"
#include "printout/page_model.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace ktx::pdf {

// A PDF whose pages are drawn as they come and whose bytes go out as cairo makes them: only the
// page in hand is held.
class PdfPages {
 public:
  using Write = std::function<void(std::string_view)>;
  // `date`: creation and modification date, "YYYY-MM-DDThh:mm:ssZ"; none in the PDF when unset.
  PdfPages(printout::Paper paper, const Typeface& typeface, const std::optional<std::string>& date,
           Write write);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  void add(const printout::Page& page);
  // The document's end, under `title` (UTF-8; none when empty); throws std::runtime_error when
  // cairo failed, or what `write` threw.
  void finish(const std::string& title);

  // Where cairo's bytes go, and what stopped them.
  struct Out {
    Write write;
    std::exception_ptr failure;
  };

 private:
  printout::Paper paper_;
  const Typeface& typeface_;
  Out out_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// The page as the bytes of an 8-bit greyscale PNG file at `dpi`, black on white, its resolution
// recorded.
std::string render_png(const printout::Page& page, printout::Paper paper, const Typeface& typeface,
                       int dpi);

// The bytes the image of one page takes at `dpi`, for holding the pages in flight to a budget.
std::size_t png_page_bytes(printout::Paper paper, int dpi);

// The date SOURCE_DATE_EPOCH gives (seconds since 1970, UTC) in the form above; none when the
// text is no such number.
std::optional<std::string> date_from_epoch(const std::string& seconds);

}  // namespace ktx::pdf
