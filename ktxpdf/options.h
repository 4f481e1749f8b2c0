// ktxpdf's command line as a pure function of its arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ktxpdf/settings.h"
#include "platform/message_text.h"
#include "printout/page_model.h"

namespace ktx {

struct PdfOptions {
  std::vector<std::string> inputs;  // in order; "-" is standard input; none: standard input
  std::optional<std::string> pdf;   // -o FILE; "-" is standard output
  bool pdf_to_stdout = false;       // no -o, no --png, standard output not a terminal
  std::optional<std::string> png_dir;
  bool png_two_level = false;  // --mono
  int dpi = 150;
  Paper paper = Paper::kLetter;
  std::optional<PrinterKind> printer;
  bool help = false;
  bool version = false;
};

// A command line that cannot be run: the one line to show.
struct PdfUsageError {
  MessageText message;
};

inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 600;

// `args` without the program's name. `default_paper` is the system's; `stdout_is_terminal`
// decides whether a PDF may go to standard output.
PdfOptions parse_options(const std::vector<std::string_view>& args, Paper default_paper,
                         bool stdout_is_terminal);

std::string_view help_text();
std::string version_text();  // "ktxpdf 1.0.0\n"

}  // namespace ktx
