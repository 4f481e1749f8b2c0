// ktxpdf: renders the printer streams ktxlst writes into the pages a LaserJet or an Epson printer
// would print, as one PDF or as PNG pictures of the pages, page by page as the input comes.
#include <fontconfig/fontconfig.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ktxpdf/options.h"
#include "ktxpdf/output.h"
#include "ktxpdf/page_pool.h"
#include "ktxpdf/render.h"
#include "ktxpdf/settings.h"
#include "ktxpdf/typeface.h"
#include "platform/command_options.h"
#include "platform/out_of_memory.h"
#include "platform/standard_descriptors.h"
#include "platform/usable_cpus.h"
#include "platform/wait.h"
#include "printout/page_model.h"
#include "tool/tool_io.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr Tool kTool{"ktxpdf", "ktxpdf: out of memory\n"};
// Its input's failures: "NAME: reason", "NAME: more than 64 MiB of printer data".
constexpr InputWords kInputWords{"", "", " of printer data"};

// Far more than any report makes; a stream of nothing but form feeds would otherwise grow the
// PDF's page tree without end.
constexpr int kMaxPages = 100'000;
// What the PNG pages in flight may take together. Black and white is the small mode: its
// pictures are held to far less, which keeps a run at 300 dpi near 21 MiB (7 at once) and all
// its pages at 150 dpi on every CPU of a 15-CPU machine.
constexpr std::size_t kPngBudget = std::size_t{96} << 20;
constexpr std::size_t kTwoLevelPngBudget = std::size_t{8} << 20;

void add_titles(ReportTitles& all, const ReportTitles& one) {
  for (const std::string& title : one.first) {
    if (all.first.size() < kTitlesKept) all.first.push_back(title);
  }
  all.count += one.count;
}

int run(int argc, char** argv, const PdfSettings& settings) {
  PdfOptions options;
  try {
    options = parse_options(std::vector<std::string_view>(argv + 1, argv + argc),
                            ktx::system_paper(settings.papersize, settings.paperconf),
                            ktx::standard_output_is_terminal());
  } catch (const PdfUsageError& e) {
    Waiter waiter;
    write_tool_line(waiter, kTool, e.message + "\n" + MessageText::own(try_help_line("ktxpdf")),
                    settings.utf8);
    return kExitUsage;
  }
  if (options.help || options.version) {
    Waiter waiter;
    write_stdout(waiter, options.help ? help_text() : version_text());
    return 0;
  }
  install_stop_signals();
  Waiter waiter;
  std::optional<std::string> date;
  if (const auto& epoch = settings.source_date_epoch) {
    date = date_from_epoch(*epoch);
    if (!date) throw Failure{"SOURCE_DATE_EPOCH is no count of seconds: " + OutsideText(*epoch)};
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
    const PngInk ink = options.png_two_level ? PngInk::kTwoLevel : PngInk::kGrey;
    const std::size_t at_once =
        pages_at_once(usable_cpus(), png_page_bytes(options.paper, options.dpi, ink),
                      ink == PngInk::kTwoLevel ? kTwoLevelPngBudget : kPngBudget);
    const auto make_work = [&, ink]() -> PagePool::Work {
      // Not thread_local: glibc ends the process when it has no room for such a one's end.
      auto waiter = std::make_shared<Waiter>();
      auto painter =
          std::make_shared<PngPainter>(options.paper, typeface, options.dpi, ink, image_styles);
      return [&, waiter, painter](int number, const Page& page) {
        png_out->write(*waiter, number, painter->paint(page));
      };
    };
    // The workers take no signal: the handler runs where the staged pages change only with the
    // signals held.
    pool.emplace(at_once, at_once, make_work, start_without_signals);
  }

  int pages = 0;
  const auto take_page = [&](Page&& page) {
    if (++pages > kMaxPages) {
      throw Failure{"more than " + MessageText::own(std::to_string(kMaxPages)) +
                    " pages to render"};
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
    read_input(waiter, name, kInputWords, [&](std::string_view bytes) { reader.read(bytes); });
    reader.finish();
    add_titles(titles, reader.titles());
  }
  if (pages == 0) throw Failure{"no pages"};
  if (pool) pool->finish();
  if (pdf) pdf->finish(printout_title(titles));
  if (pdf_out) pdf_out->commit();
  if (png_out) png_out->commit(waiter, pages);
  return 0;
}

}  // namespace
}  // namespace ktx

// Before any static object is made, so that not even they can end the run in an abort.
[[gnu::constructor(101)]] static void end_out_of_memory_as_a_failure() {
  ktx::end_out_of_memory_as_failure(ktx::kTool);
}

int main(int argc, char** argv) {
  const ktx::PdfSettings settings = ktx::read_pdf_settings();
  const int status =
      ktx::run_tool(ktx::kTool, settings.utf8, [&] { return ktx::run(argc, argv, settings); });
  // fontconfig keeps its configuration and caches until told; LeakSanitizer would report them.
  FcFini();
  return status;
}
