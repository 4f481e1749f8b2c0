// Fuzz target: any byte stream read as printer jobs, on both papers and as either printer, with
// what must hold of the pages: codes that print, positions on the paper, jobs that cover it all,
// the same pages when the stream comes in pieces.
//
// Input: one flags byte (paper, forced printer, piece size), then the stream.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "printout/job_readers.h"
#include "printout/page_model.h"

namespace {

using namespace ktx;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_printout: %s\n", what);
  std::abort();
}

void check(const Printout& out, Paper paper) {
  const PaperSize size = paper_size(paper);
  for (const Page& page : out.pages) {
    if (page.chars.size() > kMaxPageMarks) fail("more marks on a page than the limit");
    const double right = printable_right_pt(page.kind, paper);
    for (const PrintedChar& c : page.chars) {
      if (c.code < 33) fail("a blank or control code as a mark");
      if (!std::isfinite(c.left_pt) || c.left_pt < 0 || c.left_pt >= right || right > size.width_pt)
        fail("a character off the printable width");
      // An Epson form may be set longer than the sheet, up to 22 in.
      const double bottom = page.kind == PrinterKind::kLaser ? size.height_pt : 22 * 72 + 1e-6;
      if (!std::isfinite(c.baseline_pt) || c.baseline_pt <= 0 || c.baseline_pt > bottom)
        fail("a baseline off the page");
      if (!(c.pitch_pt > 0) || !(c.height_pt > 0)) fail("no pitch or height");
    }
    std::vector<PrintedChar> thinned = page.chars;
    thin_strikes(thinned);
    if (thinned.size() != page.chars.size()) fail("strikes left to thin");
    if (!page.chars.empty()) page_text(page, paper);
  }
}

std::string marks(const Printout& out) {
  std::string s;
  for (const Page& page : out.pages) {
    for (const PrintedChar& c : page.chars) {
      char text[96];
      std::snprintf(text, sizeof text, "%c%a %a %a %a;", c.code, c.left_pt, c.baseline_pt,
                    c.pitch_pt, c.height_pt);
      s += text;
    }
    s += "/";
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  ReadOptions options;
  options.paper = (flags & 1) != 0 ? Paper::kA4 : Paper::kLetter;
  if ((flags & 6) == 2) options.forced_kind = PrinterKind::kLaser;
  if ((flags & 6) == 4) options.forced_kind = PrinterKind::kEpson;

  Printout whole;
  try {
    whole = read_printout(stream, options);
  } catch (const std::runtime_error&) {
    return 0;  // a page of more characters than any page holds
  }
  check(whole, options.paper);

  const std::size_t piece = (flags >> 3) + 1;
  Printout cut{whole.paper, {}, ""};
  StreamReader reader(options, [&](Page&& page) { cut.pages.push_back(std::move(page)); });
  for (std::size_t at = 0; at < stream.size(); at += piece) reader.read(stream.substr(at, piece));
  reader.finish();
  if (marks(cut) != marks(whole)) fail("pieces give other pages");
  if (printout_title(reader.titles()) != whole.title) fail("pieces give another title");

  // The jobs follow one another and cover the whole stream.
  std::size_t at = 0;
  for (const PrinterJob& job : split_jobs(stream, options)) {
    if (job.bytes.data() != stream.data() + at || job.bytes.empty()) fail("jobs do not cover it");
    at += job.bytes.size();
  }
  if (at != stream.size()) fail("jobs end before the stream");
  return 0;
}
