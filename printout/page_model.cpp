// The stream cut into printer jobs, each read by its printer's reader; paper and margins.
#include "printout/page_model.h"

#include "printout/job_readers.h"

namespace ktx::printout {

namespace {

bool starts_with(std::string_view s, std::size_t at, std::string_view prefix) {
  return s.substr(at).starts_with(prefix);
}

// A job's kind from its set-up sequence; a job without one (a report of no maps) ends with its
// printer's finish, whichever of the two comes first. Bytes with neither are taken as the printer
// before them, the laser printer at the start.
PrinterKind job_kind(std::string_view s, std::size_t at, PrinterKind before) {
  if (starts_with(s, at, "\x1b&l0O")) return PrinterKind::kLaser;
  if (starts_with(s, at, "\x1b\x0f")) return PrinterKind::kEpson;
  for (std::size_t i = s.find('\x1b', at); i != std::string_view::npos && i + 1 < s.size();
       i = s.find('\x1b', i + 1)) {
    if (s[i + 1] == 'E') return PrinterKind::kLaser;
    if (s[i + 1] == '@') return PrinterKind::kEpson;
  }
  return before;
}

std::size_t read_job(std::string_view s, std::size_t at, PrinterKind kind, Paper paper,
                     PageSink& sink) {
  return kind == PrinterKind::kLaser ? read_laser_job(s, at, paper, sink)
                                     : read_epson_job(s, at, paper, sink);
}

// Reads every job, calling `each(job, first page, pages after it)` after each.
template <typename Each>
void read_jobs(std::string_view s, const ReadOptions& options, PageSink& sink, Each each) {
  PrinterKind kind = PrinterKind::kLaser;
  for (std::size_t at = 0; at < s.size() && !sink_full(sink);) {
    kind = options.forced_kind ? *options.forced_kind : job_kind(s, at, kind);
    const std::size_t first = sink.pages.size();
    const std::size_t end = read_job(s, at, kind, options.paper, sink);
    each(Job{kind, s.substr(at, end - at)}, first, sink.pages.size());
    at = end;
  }
}

}  // namespace

PaperSize paper_size(Paper paper) {
  return paper == Paper::kA4 ? PaperSize{595.3, 841.9} : PaperSize{612, 792};
}

// The laser printer's logical page begins 0.25 in into Letter paper and 71/300 in into A4; the
// Epson printer's column 0 is 0.25 in from the paper's edge.
double column0_left_pt(PrinterKind kind, Paper paper) {
  return kind == PrinterKind::kLaser && paper == Paper::kA4 ? 71 * 72.0 / 300 : 18;
}

std::vector<Job> split_jobs(std::string_view stream, const ReadOptions& options) {
  std::vector<Job> jobs;
  PageSink sink;
  read_jobs(stream, options, sink, [&](Job job, std::size_t, std::size_t) {
    jobs.push_back(job);
    sink = PageSink{};  // only the cut between jobs is wanted here
  });
  return jobs;
}

Printout read_printout(std::string_view stream, const ReadOptions& options) {
  PageSink sink;
  std::string title;
  read_jobs(stream, options, sink, [&](Job, std::size_t first, std::size_t after) {
    if (title.empty() && after > first)
      title = report_title(sink.pages.data() + first, after - first, options.paper);
  });
  return Printout{paper_size(options.paper), std::move(sink.pages), std::move(title)};
}

}  // namespace ktx::printout
