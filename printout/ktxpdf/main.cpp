// ktxpdf: renders the printer streams ktxlst writes into the pages a LaserJet or an Epson printer
// would print, as one PDF or as PNG pictures of the pages.
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/command_options.h"
#include "printout/ktxpdf/options.h"
#include "printout/ktxpdf/output.h"
#include "printout/ktxpdf/render.h"
#include "printout/ktxpdf/typeface.h"
#include "printout/page_model.h"

namespace ktx::pdf {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Each input is a stream of its own (a sequence cut off at its end goes no further); their pages
// follow one another, under the first title any of them has. The limits on pages and characters
// hold for all of them together; more than they allow is a failure, not a shorter printout.
printout::Printout read_inputs(const Options& options) {
  printout::ReadOptions read{options.paper, options.printer};
  std::vector<std::string> names = options.inputs;
  if (names.empty()) names.push_back("-");
  printout::Printout all{printout::paper_size(options.paper), {}, ""};
  for (const std::string& name : names) {
    printout::Printout one = printout::read_printout(read_input(name), read);
    if (one.cut_short) {
      throw std::runtime_error("more than " + std::to_string(printout::kMaxPages) + " pages, or " +
                               std::to_string(printout::kMaxMarks) + " characters, to render");
    }
    if (all.title.empty()) all.title = one.title;
    for (auto& page : one.pages) {
      read.max_pages -= 1;
      read.max_marks -= page.chars.size();
      all.pages.push_back(std::move(page));
    }
  }
  return all;
}

int run(int argc, char** argv) {
  Options options;
  try {
    options = parse_options(std::vector<std::string_view>(argv + 1, argv + argc), system_paper(),
                            isatty(1) == 1);
  } catch (const UsageError& e) {
    std::cerr << "ktxpdf: " << e.what() << "\n" << try_help_line("ktxpdf") << "\n";
    return kExitUsage;
  }
  if (options.help || options.version) {
    write_stdout(options.help ? help_text() : version_text());
    return 0;
  }
  install_stop_signals();
  PdfInfo info;
  if (const auto epoch = env("SOURCE_DATE_EPOCH")) {
    info.date = date_from_epoch(*epoch);
    if (!info.date) throw std::runtime_error("SOURCE_DATE_EPOCH is no count of seconds: " + *epoch);
  }
  const printout::Printout printout = read_inputs(options);
  if (printout.pages.empty()) throw std::runtime_error("no pages");
  info.title = printout.title;

  const Typeface typeface(env("KTXPDF_FONT"));
  // Everything is made and staged before anything is put in place.
  const bool pdf_wanted = options.pdf || options.pdf_to_stdout;
  const std::string pdf = pdf_wanted ? render_pdf(printout, typeface, info) : std::string();
  std::optional<StagedFile> pdf_file;
  if (options.pdf) pdf_file.emplace(*options.pdf, pdf);
  std::optional<StagedPages> pages;
  if (options.png_dir) {
    pages.emplace(*options.png_dir);
    for (std::size_t i = 0; i < printout.pages.size(); ++i) {
      pages->add(render_png(printout, i, typeface, options.dpi));
    }
  }
  if (pdf_file) pdf_file->commit();
  if (pages) pages->commit();
  if (options.pdf_to_stdout) write_stdout(pdf);
  return 0;
}

}  // namespace
}  // namespace ktx::pdf

int main(int argc, char** argv) {
  int status = ktx::pdf::kExitFailure;
  try {
    status = ktx::pdf::run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "ktxpdf: " << e.what() << "\n";
  }
  // fontconfig keeps its configuration and caches until told; LeakSanitizer would report them.
  FcFini();
  return status;
}
