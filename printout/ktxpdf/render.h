// Printed pages drawn with cairo: every character as text at its printer position, in one
// typeface scaled to the printer's pitch; a PDF of all pages, or a PNG picture of one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "printout/ktxpdf/typeface.h"
#include "printout/page_model.h"

namespace ktx::pdf {

struct PdfInfo {
  std::string title;                // UTF-8; none in the PDF when empty
  std::optional<std::string> date;  // creation and modification date, "YYYY-MM-DDThh:mm:ssZ"
};

// The PDF's bytes; throws std::runtime_error when cairo fails.
std::string render_pdf(const printout::Printout& printout, const Typeface& typeface,
                       const PdfInfo& info);

// Page `index` as the bytes of a PNG file at `dpi`, black on white.
std::string render_png(const printout::Printout& printout, std::size_t index,
                       const Typeface& typeface, int dpi);

// The date SOURCE_DATE_EPOCH gives (seconds since 1970, UTC) in the form above; none when the
// text is no such number.
std::optional<std::string> date_from_epoch(const std::string& seconds);

}  // namespace ktx::pdf
