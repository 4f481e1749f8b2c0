// The pages a LaserJet (HP PCL 5, portrait) or an Epson ESC/P dot-matrix printer prints from the
// bytes ktxlst sends to LPT1:, as a pure function of those bytes, read piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper.h"

namespace ktx {

enum class PrinterKind { kLaser, kEpson };

// One character the printer put on paper. Positions are in points (1/72 in) from the paper's
// top-left corner. Blanks leave no mark and are not listed.
struct PrintedChar {
  double left_pt;      // left edge of its character cell
  double baseline_pt;  // its baseline, from the paper's top edge
  double pitch_pt;     // the printer's advance at the time: the width of one column
  double height_pt;    // the type's point size at the time
  std::uint8_t code;   // code page 437, 33-255
};

// A form feed on an empty page gives a blank page: one with no chars.
struct Page {
  PrinterKind kind;
  // In the order the printer received them. A cell struck again with the same character keeps
  // its first strike only, and at most kMaxStrikesPerCell characters, the first ones.
  std::vector<PrintedChar> chars;
};

inline constexpr std::size_t kMaxStrikesPerCell = 4;
// Far more than a page holds (137 columns by 88 lines is 12,056 cells): a page past it is
// refused, so that one page's memory stays bounded whatever the stream.
inline constexpr std::size_t kMaxPageMarks = 100'000;

// The most the reader looks ahead for the end of a job that begins with no set-up.
inline constexpr std::size_t kJobLookAhead = std::size_t{1} << 20;

struct ReadOptions {
  Paper paper = Paper::kLetter;
  std::optional<PrinterKind> forced_kind;  // every job read as this printer's
};

// The reports of a stream by their titles: the first few, and how many there are.
struct ReportTitles {
  std::vector<std::string> first;  // UTF-8, at most kTitlesKept
  std::size_t count = 0;
};
inline constexpr std::size_t kTitlesKept = 3;

// Reads a stream as it comes, in pieces of any size: every job in it (laser and Epson jobs may
// follow one another), each page handed on as soon as the printer ejects it. A job's printer
// comes from its set-up sequence, or, for a report of no maps, from its finish sequence;
// `forced_kind` overrides both. Any byte stream renders as far as it makes sense; only a page of
// more than kMaxPageMarks characters throws std::runtime_error.
class StreamReader {
 public:
  using PageOut = std::function<void(Page&&)>;
  // A job read to its end: its printer and its length in bytes.
  using JobOut = std::function<void(PrinterKind, std::size_t)>;

  StreamReader(const ReadOptions& options, PageOut pages, JobOut jobs = {});
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  void read(std::string_view bytes);
  // The stream's end: a sequence cut off there goes no further, the last page is ejected.
  void finish();
  const ReportTitles& titles() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// A whole stream's pages, for tests.
struct Printout {
  PaperSize paper;
  std::vector<Page> pages;
  std::string title;
};
Printout read_printout(std::string_view stream, const ReadOptions& options);

// One printer job: a laser job ends with its ESC "E", an Epson job with its ESC "@".
struct PrinterJob {
  PrinterKind kind;
  std::string_view bytes;
};

// The jobs of `stream` in order, as the reader reads them.
std::vector<PrinterJob> split_jobs(std::string_view stream, const ReadOptions& options);

// The title of a printout of these reports: one report's own title, all of a few reports'
// ("Map Number list and Catalog of Maps"), or the first and how many follow.
std::string printout_title(const ReportTitles& titles);

// One line of a page's text: its marks left to right, blanks where the printer left columns
// empty (overstruck characters left out), as UTF-8.
struct TextLine {
  double baseline_pt;
  std::string text;
};

// The lines of a page that hold marks, from the top; for tests and text searches.
std::vector<TextLine> page_text(const Page& page, Paper paper);

// Where column 0 stands, from the paper's left edge.
double column0_left_pt(PrinterKind kind, Paper paper);

// The right edge of what the printer prints on: the laser printer's logical page, the Epson
// printer's 8 in line. A character whose cell crosses it is cut there.
double printable_right_pt(PrinterKind kind, Paper paper);

}  // namespace ktx
