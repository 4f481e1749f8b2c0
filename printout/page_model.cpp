// The stream cut into printer jobs, each read by its printer's reader; paper and margins.
#include "printout/page_model.h"

#include "platform/cp437.h"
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

std::string_view trimmed(std::string_view s) {
  const std::size_t from = s.find_first_not_of(' ');
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

std::string utf8(std::string_view cp437) {
  std::string s;
  for (const char c : cp437) append_cp437_utf8(s, static_cast<std::uint8_t>(c));
  return s;
}

}  // namespace

// Read from the text the report sent rather than from its pages: a report of no maps comes
// without the set-up, and the printer's default pitch cuts its footer short. A catalogue opens
// with its title line; a list's page footer, and the catalogue's summary line, name the sort
// after "Sorted by:". A list too short for a footer shows only its column header.
std::string report_title(std::string_view job) {
  const std::string_view first_line = job.substr(0, job.find('\r'));
  const std::size_t catalogue = first_line.find("Catalog of ");
  if (catalogue != std::string_view::npos) return utf8(trimmed(first_line.substr(catalogue)));
  const std::size_t sorted = job.find("Sorted by:");
  if (sorted != std::string_view::npos) {
    const std::string_view rest = job.substr(sorted + 10);
    const std::string_view sort = trimmed(rest.substr(0, rest.find('\r')));
    if (sort == "Catalog of Maps") return utf8(sort);
    if (!sort.empty()) return "Map list by " + utf8(sort);
  }
  return first_line.find("Cnt MapNo") != std::string_view::npos ? "Map list" : "";
}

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

// The sink takes one page and one mark beyond the limits: only a stream that holds more than
// they allow fills it, and so is cut short.
Printout read_printout(std::string_view stream, const ReadOptions& options) {
  PageSink sink;
  sink.max_pages = options.max_pages + 1;
  sink.max_marks = options.max_marks + 1;
  std::string title;
  read_jobs(stream, options, sink, [&](Job job, std::size_t, std::size_t) {
    if (title.empty()) title = report_title(job.bytes);
  });
  const bool cut_short = sink_full(sink);
  if (sink.pages.size() > options.max_pages) sink.pages.resize(options.max_pages);
  return Printout{paper_size(options.paper), std::move(sink.pages), std::move(title), cut_short};
}

}  // namespace ktx::printout
