// ktxpdf: renders the printer streams ktxlst writes into the pages a LaserJet or an Epson printer
// would print, as one PDF or as PNG pictures of the pages, page by page as the input comes.
#include <fontconfig/fontconfig.h>

#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ktxpdf/options.h"
#include "ktxpdf/output.h"
#include "ktxpdf/page_pool.h"
#include "ktxpdf/render.h"
#include "ktxpdf/settings.h"
#include "ktxpdf/typeface.h"
#include "platform/command_options.h"
#include "platform/hex_escape.h"
#include "platform/out_of_memory.h"
#include "platform/standard_descriptors.h"
#include "platform/wait.h"
#include "printout/page_model.h"

namespace ktx::pdf {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Far more than any report makes; a stream of nothing but form feeds would otherwise grow the
// PDF's page tree without end.
constexpr int kMaxPages = 100'000;
// What the PNG pages in flight may take together.
constexpr std::size_t kPngBudget = std::size_t{96} << 20;

// A failure's one line, which may carry a file name or a value from the command line: none of it
// reaches the terminal as a command or as a line of its own.
std::string message_text(const Settings& settings, std::string_view message) {
  return escaped(message, EscapePolicy::kMessageValue, settings.utf8);
}

void add_titles(ReportTitles& all, const ReportTitles& one) {
  for (const std::string& title : one.first) {
    if (all.first.size() < kTitlesKept) all.first.push_back(title);
  }
  all.count += one.count;
}

int run(int argc, char** argv, const Settings& settings) {
  Options options;
  try {
    options = parse_options(std::vector<std::string_view>(argv + 1, argv + argc),
                            ktx::system_paper(settings.papersize, settings.paperconf),
                            ktx::standard_output_is_terminal());
  } catch (const UsageError& e) {
    std::cerr << "ktxpdf: " << e.message.text(settings.utf8) << "\n"
              << try_help_line("ktxpdf") << "\n";
    return kExitUsage;
  }
  if (options.help || options.version) {
    write_stdout(options.help ? help_text() : version_text());
    return 0;
  }
  install_stop_signals();
  Waiter waiter;
  std::optional<std::string> date;
  if (const auto& epoch = settings.source_date_epoch) {
    date = date_from_epoch(*epoch);
    if (!date) throw std::runtime_error("SOURCE_DATE_EPOCH is no count of seconds: " + *epoch);
  }
  const Typeface typeface(settings.font);

  // Everything is made and staged before anything is put in place.
  std::optional<PdfOutput> pdf_out;
  std::optional<PdfPages> pdf;
  if (options.pdf || options.pdf_to_stdout) {
    pdf_out.emplace(waiter, options.pdf, settings.spool_dir);
    pdf.emplace(options.paper, typeface, date,
                [&](std::string_view bytes) { pdf_out->write(bytes); });
  }
  std::optional<StagedPages> png_out;
  GlyphImageStyles image_styles(options.dpi);  // outlives the workers that read it
  std::optional<PagePool> pool;
  if (options.png_dir) {
    png_out.emplace(*options.png_dir);
    const std::size_t at_once =
        pages_at_once(std::thread::hardware_concurrency(),
                      png_page_bytes(options.paper, options.dpi), kPngBudget);
    // The workers take no signal: the handler runs where the staged pages change only with the
    // signals held.
    start_without_signals([&] {
      pool.emplace(at_once, at_once, [&](int number, const Page& page) {
        // Not thread_local: glibc ends the process when it has no room for such a one's end.
        Waiter worker_waiter;
        png_out->write(worker_waiter, number,
                       render_png(page, options.paper, typeface, options.dpi, image_styles));
      });
    });
  }

  int pages = 0;
  const auto take_page = [&](Page&& page) {
    if (++pages > kMaxPages) {
      throw std::runtime_error("more than " + std::to_string(kMaxPages) + " pages to render");
    }
    const auto held = std::make_shared<const Page>(std::move(page));
    if (pdf) pdf->add(*held);
    if (pool) {
      image_styles.take(*held);
      pool->add(pages, held);
    }
  };
  // Each input is a stream of its own: a sequence cut off at its end goes no further.
  ReportTitles titles;
  std::vector<std::string> names = options.inputs;
  if (names.empty()) names.push_back("-");
  for (const std::string& name : names) {
    StreamReader reader({options.paper, options.printer}, take_page);
    read_input(waiter, name, [&](std::string_view bytes) { reader.read(bytes); });
    reader.finish();
    add_titles(titles, reader.titles());
  }
  if (pages == 0) throw std::runtime_error("no pages");
  if (pool) pool->finish();
  if (pdf) pdf->finish(printout_title(titles));
  if (pdf_out) pdf_out->commit();
  if (png_out) png_out->commit(waiter, pages);
  return 0;
}

}  // namespace
}  // namespace ktx::pdf

// Before any static object is made, so that not even they can end the run in an abort.
[[gnu::constructor(101)]] static void end_out_of_memory_as_a_failure() {
  ktx::install_out_of_memory_end({nullptr, "ktxpdf: out of memory\n", ktx::pdf::kExitFailure});
}

int main(int argc, char** argv) {
  const ktx::pdf::Settings settings = ktx::pdf::read_settings();
  int status = ktx::pdf::kExitFailure;
  try {
    status = ktx::pdf::run(argc, argv, settings);
  } catch (const std::bad_alloc&) {
    std::cerr << "ktxpdf: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "ktxpdf: " << ktx::pdf::message_text(settings, e.what()) << "\n";
  }
  // Said once: an allocation that fails from here on ends the run with its status, unsaid.
  if (status != 0) ktx::install_out_of_memory_end({nullptr, nullptr, status});
  // fontconfig keeps its configuration and caches until told; LeakSanitizer would report them.
  FcFini();
  return status;
}
