// ktxpdf's command line and its help and version texts.
#include "ktxpdf/options.h"

#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/command_options.h"
#include "platform/paper.h"
#include "platform/whole_number.h"

namespace ktx {
namespace {

constexpr std::string_view kHelp = R"(Usage: ktxpdf [OPTION]... [FILE]...
Renders the printer streams ktxlst writes (HP PCL laser and Epson ESC/P jobs,
one after another) into the pages those printers print: one PDF of all pages,
or PNG pictures of them. With no FILE, or when FILE is -, reads standard input.

  -o FILE         write the PDF to FILE (- for standard output); with neither
                  -o nor --png it goes to standard output, if not a terminal
  --png DIR       write the pages as DIR/page-001.png, ...; a PDF only with -o
  --mono          make the PNG pages black and white, not anti-aliased grey:
                  a third to a fifth of the bytes, made faster
  --dpi N         resolution of the PNG pages, 10 to 600 (default 150)
  --paper NAME    letter or a4 (default: PAPERSIZE, then the file PAPERCONF
                  names or /etc/papersize, then letter)
  --printer KIND  read every job as laser or epson, not by its own bytes
  -h, --help      show this help and exit
  -V, --version   show the version and exit

Examples:
  KTX_LPT1='|ktxpdf -o "$HOME/maps-$(date +%H%M%S).pdf"' ktxlst
  KTX_LPT1='|ktxpdf | lp -s' ktxlst
  ktxpdf reports.prn -o reports.pdf

Nothing is written unless the whole run succeeds. Exit status: 0 done, 1 failed
or no pages, 2 usage error, 128+N stopped by signal N.
)";

[[noreturn]] void usage_error(const MessageText& message) { throw PdfUsageError{message}; }

int read_dpi(std::string_view text) {
  const WholeNumber n = parse_whole_number(text, kMaxDpi);
  const int value = n.valid && !n.too_large ? static_cast<int>(n.value) : 0;
  if (value < kMinDpi) {
    usage_error("--dpi takes a whole number from " + MessageText::own(std::to_string(kMinDpi)) +
                " to " + MessageText::own(std::to_string(kMaxDpi)) + ", not " +
                quoted(OutsideText(text)));
  }
  return value;
}

}  // namespace

template <typename T>
struct Choice {
  std::string_view name;
  T value;
};
constexpr Choice<PrinterKind> kPrinters[] = {{"laser", PrinterKind::kLaser},
                                             {"epson", PrinterKind::kEpson}};

// The value named, in any case; `takes` begins the message for any other name.
template <typename T, std::size_t N>
T chosen(const Choice<T> (&choices)[N], std::string_view name, const char* takes) {
  const std::string wanted = ascii_lower(name);
  for (const Choice<T>& c : choices)
    if (c.name == wanted) return c.value;
  usage_error(MessageText::own(takes) + ", not " + quoted(OutsideText(name)));
}

enum OptionId { kOut, kPng, kMono, kDpi, kPaper, kPrinter, kHelpOption, kVersionOption };
constexpr KnownOption kOptions[] = {
    {nullptr, 'o', true}, {"png", 0, true},     {"mono", 0, false},   {"dpi", 0, true},
    {"paper", 0, true},   {"printer", 0, true}, {"help", 'h', false}, {"version", 'V', false},
};

PdfOptions parse_options(const std::vector<std::string_view>& args, Paper default_paper,
                         bool stdout_is_terminal) {
  PdfOptions o;
  o.paper = default_paper;
  const CommandArgs given = read_command_args("ktxpdf", args, kOptions);
  // In the order given: --help or --version before a fault still answers.
  for (const GivenOption& option : given.options) {
    const std::string_view value = option.value;
    switch (option.which) {
      case kHelpOption:
        o.help = true;
        return o;
      case kVersionOption:
        o.version = true;
        return o;
      case kOut:
        if (value.empty()) usage_error("-o needs a file name");
        o.pdf = std::string(value);
        break;
      case kPng:
        if (value.empty()) usage_error("--png needs a directory name");
        o.png_dir = std::string(value);
        break;
      case kMono:
        o.png_two_level = true;
        break;
      case kDpi:
        o.dpi = read_dpi(value);
        break;
      case kPaper:
        if (const std::optional<Paper> paper = paper_named(value); paper)
          o.paper = *paper;
        else
          usage_error(MessageText("--paper takes letter or a4, not ") + quoted(OutsideText(value)));
        break;
      default:
        o.printer = chosen(kPrinters, value, "--printer takes laser or epson");
    }
  }
  if (given.fault != CommandArgs::Fault::kNone) usage_error(fault_message(given));
  o.inputs = given.operands;
  if (o.png_two_level && !o.png_dir) usage_error("--mono is for PNG pages: give --png DIR too");
  if (o.pdf == "-") {
    o.pdf.reset();
    o.pdf_to_stdout = true;
  } else if (!o.pdf && !o.png_dir) {
    o.pdf_to_stdout = true;
  }
  if (o.pdf_to_stdout && stdout_is_terminal) {
    usage_error("standard output is a terminal: name the PDF with -o FILE, or give --png DIR");
  }
  return o;
}

std::string_view help_text() { return kHelp; }
std::string version_text() { return "ktxpdf " KTX_VERSION "\n"; }

}  // namespace ktx
