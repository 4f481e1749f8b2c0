// Fuzz target: any byte stream read as printer jobs, on both papers and as either printer, with
// what must hold of the pages: codes that print, positions on the paper, jobs that cover it all.
//
// Input: one flags byte (paper, forced printer), then the stream.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "printout/page_model.h"

namespace {

using namespace ktx::printout;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_printout: %s\n", what);
  std::abort();
}

void check(const Printout& out, Paper paper) {
  const PaperSize size = paper_size(paper);
  if (out.pages.size() > kMaxPages) fail("more pages than the limit");
  std::size_t marks = 0;
  for (const Page& page : out.pages) {
    marks += page.chars.size();
    for (const PrintedChar& c : page.chars) {
      if (c.code < 33) fail("a blank or control code as a mark");
      if (!std::isfinite(c.left_pt) || c.left_pt < 0 || c.left_pt + c.pitch_pt > size.width_pt)
        fail("a character off the paper's width");
      // An Epson form may be set longer than the sheet, up to 22 in.
      const double bottom = page.kind == PrinterKind::kLaser ? size.height_pt : 22 * 72 + 1e-6;
      if (!std::isfinite(c.baseline_pt) || c.baseline_pt <= 0 || c.baseline_pt > bottom)
        fail("a baseline off the page");
      if (!(c.pitch_pt > 0) || !(c.height_pt > 0)) fail("no pitch or height");
    }
    if (!page.chars.empty()) page_text(page, paper);
  }
  if (marks > kMaxMarks) fail("more marks than the limit");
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

  check(read_printout(stream, options), options.paper);

  // The jobs follow one another and cover the whole stream.
  std::size_t at = 0;
  for (const Job& job : split_jobs(stream, options)) {
    if (job.bytes.data() != stream.data() + at || job.bytes.empty()) fail("jobs do not cover it");
    at += job.bytes.size();
  }
  if (at != stream.size()) fail("jobs end before the stream");
  return 0;
}
