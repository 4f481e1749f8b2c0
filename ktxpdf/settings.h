// What ktxpdf takes from its environment, read once at the start and passed down.
#pragma once

#include <optional>
#include <string>

#include "platform/locale_charset.h"

namespace ktx {

// Each is none when unset or empty.
struct PdfSettings {
  std::optional<std::string> papersize;  // PAPERSIZE: the paper, as libpaper names it
  std::optional<std::string> paperconf;  // PAPERCONF: the file that names the paper
  std::string spool_dir;                 // TMPDIR, else /tmp: where a PDF waits to be copied
  std::optional<std::string> source_date_epoch;  // SOURCE_DATE_EPOCH: the PDF's dates
  std::optional<std::string> font;               // KTXPDF_FONT: the font file to use
  bool utf8 = false;                             // LC_ALL, LC_CTYPE, LANG: messages in UTF-8
};

PdfSettings read_pdf_settings();

}  // namespace ktx
