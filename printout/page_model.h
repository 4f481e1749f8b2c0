// The pages a LaserJet (HP PCL 5, portrait) or an Epson ESC/P dot-matrix printer prints from the
// bytes ktxlst sends to LPT1:, as a pure function of those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktx::printout {

enum class PrinterKind { kLaser, kEpson };
enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width_pt;
  double height_pt;
};

// Letter 612 x 792 pt, A4 595.3 x 841.9 pt.
PaperSize paper_size(Paper paper);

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
  std::vector<PrintedChar> chars;  // in the order the printer received them (overstrikes too)
};

struct Printout {
  PaperSize paper;
  std::vector<Page> pages;
  std::string title;  // UTF-8, taken from the first report in the stream; empty when there is none
  bool cut_short = false;  // the stream held more than the limits: what is past them is left out
};

inline constexpr std::size_t kMaxPages = 10'000;
inline constexpr std::size_t kMaxMarks = 4'000'000;  // 160 MB, some 500 full pages

struct ReadOptions {
  Paper paper = Paper::kLetter;
  std::optional<PrinterKind> forced_kind;  // every job read as this printer's
  std::size_t max_pages = kMaxPages;
  std::size_t max_marks = kMaxMarks;
};

// Reads every job in `stream` (laser and Epson jobs may follow one another) into pages. A job's
// printer comes from its set-up sequence, or, for a report of no maps, from its finish sequence;
// `forced_kind` overrides both. Never fails: any byte stream renders as far as it makes sense. At
// most `max_pages` pages and about `max_marks` characters are kept; the stream past either limit is
// not read, and the printout says it was cut short.
Printout read_printout(std::string_view stream, const ReadOptions& options);

// One printer job: a laser job ends with its ESC "E", an Epson job with its ESC "@".
struct Job {
  PrinterKind kind;
  std::string_view bytes;
};

// The jobs of `stream` in order, as read_printout reads them.
std::vector<Job> split_jobs(std::string_view stream, const ReadOptions& options);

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

}  // namespace ktx::printout
