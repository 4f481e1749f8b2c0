// The stream cut into printer jobs as it comes, each read by its printer's reader; the reports'
// titles; paper and margins.
#include "printout/page_model.h"

#include "codepage/cp437.h"
#include "printer/printer_sequences.h"
#include "printout/job_readers.h"

namespace ktx {

namespace {

// A finish is looked for as ESC and one byte, which may come in separate pieces.
static_assert(kLaserJobEnd.size() == 2 && kLaserJobEnd[0] == '\x1b');
static_assert(kEpsonJobEnd.size() == 2 && kEpsonJobEnd[0] == '\x1b');

// A job's kind from its set-up sequence; a job without one (a report of no maps) ends with its
// printer's finish, whichever of the two comes first. Bytes with neither are taken as the printer
// before them, the laser printer at the start. None while `s` is too short to tell and more
// may come. `scanned`: how much of `s` is known to hold no finish, so that bytes coming in small
// pieces are each looked at once.
std::optional<PrinterKind> job_kind(std::string_view s, bool at_end, PrinterKind before,
                                    std::size_t& scanned) {
  for (const auto& [set_up, kind] : {std::pair{kLaserSetupStart, PrinterKind::kLaser},
                                     std::pair{kEpsonSetupStart, PrinterKind::kEpson}}) {
    if (s.starts_with(set_up)) return kind;
    if (!at_end && set_up.starts_with(s)) return std::nullopt;
  }
  for (std::size_t i = s.find('\x1b', scanned); i != std::string_view::npos && i + 1 < s.size();
       i = s.find('\x1b', i + 1)) {
    if (s[i + 1] == kLaserJobEnd[1]) return PrinterKind::kLaser;
    if (s[i + 1] == kEpsonJobEnd[1]) return PrinterKind::kEpson;
  }
  // An ESC at the very end may yet begin a finish.
  scanned = s.empty() ? 0 : s.size() - 1;
  if (at_end || s.size() >= kJobLookAhead) return before;
  return std::nullopt;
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

constexpr std::string_view kSortedBy = "Sorted by:";
// Longer first lines and sort names than a report writes are not titles.
constexpr std::size_t kLongestLine = 1024;

}  // namespace

struct StreamReader::State {
  ReadOptions options;
  PageOut pages;
  JobOut jobs;
  PrinterKind kind = PrinterKind::kLaser;
  bool in_job = false;
  LaserJob laser;
  EpsonJob epson;
  TitleScan title;
  std::size_t job_bytes = 0;
  std::string pending;  // bytes of the next job while its kind is not yet known
  std::size_t pending_scanned = 0;
  ReportTitles titles;
};

namespace {

using State = StreamReader::State;

void end_job(State& s) {
  s.in_job = false;
  const std::string title = report_title(s.title);
  if (!title.empty()) {
    if (s.titles.first.size() < kTitlesKept) s.titles.first.push_back(title);
    ++s.titles.count;
  }
  if (s.jobs) s.jobs(s.kind, s.job_bytes);
}

// Feeds the job in hand; returns what follows its end, empty when it has not ended.
std::string_view run_job(State& s, std::string_view bytes) {
  bool ended = false;
  const std::size_t used = s.kind == PrinterKind::kLaser ? read_laser(s.laser, bytes, ended)
                                                         : read_epson(s.epson, bytes, ended);
  scan_title(s.title, bytes.substr(0, used));
  s.job_bytes += used;
  if (ended) end_job(s);
  return bytes.substr(used);
}

void start_job(State& s, PrinterKind kind) {
  s.kind = kind;
  s.in_job = true;
  s.pending_scanned = 0;
  s.job_bytes = 0;
  s.title = TitleScan{};
  if (kind == PrinterKind::kLaser) {
    start_laser_job(s.laser, s.options.paper, s.pages);
  } else {
    start_epson_job(s.epson, s.options.paper, s.pages);
  }
}

// Starts and runs the jobs the pending bytes hold, as far as their kinds can be told.
void drain(State& s, bool at_end) {
  std::string_view rest = s.pending;
  while (!rest.empty()) {
    if (!s.in_job) {
      const std::optional<PrinterKind> kind =
          s.options.forced_kind ? s.options.forced_kind
                                : job_kind(rest, at_end, s.kind, s.pending_scanned);
      if (!kind) break;
      start_job(s, *kind);
    }
    rest = run_job(s, rest);
  }
  s.pending.erase(0, s.pending.size() - rest.size());
}

}  // namespace

StreamReader::StreamReader(const ReadOptions& options, PageOut pages, JobOut jobs)
    : state_(std::make_unique<State>()) {
  state_->options = options;
  state_->pages = std::move(pages);
  state_->jobs = std::move(jobs);
}

StreamReader::~StreamReader() = default;

void StreamReader::read(std::string_view bytes) {
  State& s = *state_;
  if (s.in_job && s.pending.empty()) bytes = run_job(s, bytes);
  if (bytes.empty()) return;
  s.pending.append(bytes);
  drain(s, false);
}

void StreamReader::finish() {
  State& s = *state_;
  drain(s, true);
  if (s.in_job) {
    if (s.kind == PrinterKind::kLaser) {
      end_laser_job(s.laser);
    } else {
      end_epson_job(s.epson);
    }
    end_job(s);
  }
}

const ReportTitles& StreamReader::titles() const { return state_->titles; }

void scan_title(TitleScan& scan, std::string_view bytes) {
  if (!scan.first_line_done) {
    const std::size_t cr = bytes.find('\r');
    scan.first_line.append(bytes.substr(0, std::min(cr, kLongestLine - scan.first_line.size())));
    scan.first_line_done = cr != std::string_view::npos || scan.first_line.size() >= kLongestLine;
  }
  if (scan.state == TitleScan::Sort::kLooking) {
    // The label may be cut between two pieces: the end of the last one is looked at with the
    // start of this one.
    constexpr std::size_t kKept = kSortedBy.size() - 1;
    const std::string edge = scan.window + std::string(bytes.substr(0, kKept));
    std::size_t after = std::string_view::npos;
    if (const std::size_t at = edge.find(kSortedBy); at != std::string::npos) {
      after = at + kSortedBy.size() - scan.window.size();
    } else if (const std::size_t at = bytes.find(kSortedBy); at != std::string_view::npos) {
      after = at + kSortedBy.size();
    }
    if (after == std::string_view::npos) {
      scan.window = bytes.size() >= kKept ? std::string(bytes.substr(bytes.size() - kKept))
                                          : edge.substr(edge.size() - std::min(edge.size(), kKept));
      return;
    }
    scan.state = TitleScan::Sort::kTaking;
    bytes = bytes.substr(after);
    scan.window.clear();
  }
  if (scan.state == TitleScan::Sort::kTaking) {
    const std::size_t cr = bytes.find('\r');
    scan.sort.append(bytes.substr(0, std::min(cr, kLongestLine - scan.sort.size())));
    if (cr != std::string_view::npos || scan.sort.size() >= kLongestLine)
      scan.state = TitleScan::Sort::kDone;
  }
}

// Read from the text the report sent rather than from its pages: a report of no maps comes
// without the set-up, and the printer's default pitch cuts its footer short. A catalogue opens
// with its title line; a list's page footer, and the catalogue's summary line, name the sort
// after "Sorted by:". A list too short for a footer shows only its column header.
std::string report_title(const TitleScan& scan) {
  const std::string_view first_line = scan.first_line;
  const std::size_t catalogue = first_line.find("Catalog of ");
  if (catalogue != std::string_view::npos) return utf8(trimmed(first_line.substr(catalogue)));
  if (scan.state != TitleScan::Sort::kLooking) {
    const std::string_view sort = trimmed(scan.sort);
    if (sort == "Catalog of Maps") return utf8(sort);
    if (!sort.empty()) return "Map list by " + utf8(sort);
  }
  return first_line.find("Cnt MapNo") != std::string_view::npos ? "Map list" : "";
}

// A report named among others by its sort: "Map list by Map Number" is "Map Number list", a
// catalogue "Catalog of Maps".
std::string printout_title(const ReportTitles& titles) {
  if (titles.first.empty()) return "";
  if (titles.count == 1) return titles.first[0];
  const auto named = [](const std::string& title) {
    constexpr std::string_view kListBy = "Map list by ";
    if (title.starts_with(kListBy)) return title.substr(kListBy.size()) + " list";
    return title.starts_with("Catalog of ") ? std::string("Catalog of Maps") : title;
  };
  if (titles.count > kTitlesKept) {
    return named(titles.first[0]) + " and " + std::to_string(titles.count - 1) + " more reports";
  }
  std::string all;
  for (std::size_t i = 0; i < titles.first.size(); ++i) {
    if (i > 0) all += i + 1 == titles.first.size() ? " and " : ", ";
    all += named(titles.first[i]);
  }
  return all;
}

// The laser printer's logical page begins 0.25 in into Letter paper and 71/300 in into A4; the
// Epson printer's column 0 is 0.25 in from the paper's edge.
double column0_left_pt(PrinterKind kind, Paper paper) {
  return kind == PrinterKind::kLaser && paper == Paper::kA4 ? 71 * 72.0 / 300 : 18;
}

// The logical page is 2400 dots of 1/300 in wide on Letter, 2338 on A4.
double printable_right_pt(PrinterKind kind, Paper paper) {
  if (kind == PrinterKind::kEpson) return 18 + 8 * 72;
  return column0_left_pt(kind, paper) + (paper == Paper::kA4 ? 2338 : 2400) * 72.0 / 300;
}

Printout read_printout(std::string_view stream, const ReadOptions& options) {
  Printout out{paper_size(options.paper), {}, ""};
  StreamReader reader(options, [&](Page&& page) { out.pages.push_back(std::move(page)); });
  reader.read(stream);
  reader.finish();
  out.title = printout_title(reader.titles());
  return out;
}

std::vector<PrinterJob> split_jobs(std::string_view stream, const ReadOptions& options) {
  std::vector<PrinterJob> jobs;
  std::size_t at = 0;
  StreamReader reader(
      options, [](Page&&) {},
      [&](PrinterKind kind, std::size_t bytes) {
        jobs.push_back(PrinterJob{kind, stream.substr(at, bytes)});
        at += bytes;
      });
  reader.read(stream);
  reader.finish();
  return jobs;
}

}  // namespace ktx
