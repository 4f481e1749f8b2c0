// The readers of one laser or one Epson job, fed piece by piece, and the page they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "printout/page_model.h"

namespace ktx {

// The page in the printer, handed on when ejected.
struct PageInHand {
  const StreamReader::PageOut* out = nullptr;
  Page page{PrinterKind::kLaser, {}};
  std::size_t compact_at = 0;
};

void start_page(PageInHand& hand, PrinterKind kind, const StreamReader::PageOut& out);
// The strikes on one cell are thinned out as they come, so that no stream grows a page
// past its cells; throws std::runtime_error for a page of more than kMaxPageMarks.
void add_mark(PageInHand& hand, const PrintedChar& c);
void eject_page(PageInHand& hand);

// Repeated strikes of a cell with the same character dropped, and strikes past
// kMaxStrikesPerCell; the rest keep their order.
void thin_strikes(std::vector<PrintedChar>& chars);

inline std::uint8_t byte_at(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// A value field of a laser sequence: digits with a sign and a decimal point, as they come.
struct PclValue {
  double number = 0;
  bool negative = false;
  double scale = 0;
};

struct LaserJob {
  PageInHand hand;
  double paper_height_pt = 0;
  double column0_pt = 0;
  int width_dots = 0;  // the logical page: 8 in on Letter, 7.79 in on A4
  int hmi_dots = 30;
  double height_pt = 12;
  double vmi_pt = 12;
  int text_length = 1;
  int line = 1;
  int x_dots = 0;
  // Where reading stands inside an escape sequence.
  enum class In : std::uint8_t { kText, kEsc, kFamily, kField, kData } in = In::kText;
  In after_data = In::kText;
  std::uint8_t family = 0;
  std::uint8_t group = 0;
  PclValue value;
  std::uint64_t skip = 0;
};

struct EpsonJob {
  PageInHand hand;
  double column0_pt = 0;
  std::int64_t default_form = 0;
  std::int64_t form = 0;
  std::int64_t spacing = 0;
  bool condensed = false;
  bool elite = false;
  std::int64_t form_top = 0;  // where the current page's form begins on the strip
  std::int64_t y = 0;         // the baseline of the line being printed
  std::int64_t x = 0;
  enum class In : std::uint8_t { kText, kEsc, kParams, kData, kTabs } in = In::kText;
  std::uint8_t command = 0;
  std::uint8_t params[6] = {};
  std::size_t have = 0;
  std::size_t need = 0;
  std::uint64_t skip = 0;
  std::size_t tabs_left = 0;
};

// Each starts a job with the printer freshly reset, reads `bytes` up to and including the
// sequence that ends the job and returns how many it took, setting `ended` when the job ended.
void start_laser_job(LaserJob& job, Paper paper, const StreamReader::PageOut& out);
std::size_t read_laser(LaserJob& job, std::string_view bytes, bool& ended);
void start_epson_job(EpsonJob& job, Paper paper, const StreamReader::PageOut& out);
std::size_t read_epson(EpsonJob& job, std::string_view bytes, bool& ended);
// The stream ended inside the job: its last page, when marked, is ejected.
void end_laser_job(LaserJob& job);
void end_epson_job(EpsonJob& job);

// A job's report title from its bytes as they pass: its first line, and what follows the first
// "Sorted by:".
struct TitleScan {
  std::string first_line;
  bool first_line_done = false;
  std::string sort;
  enum class Sort : std::uint8_t { kLooking, kTaking, kDone } state = Sort::kLooking;
  std::string window;  // the last bytes seen while looking, for a label cut between pieces
};
void scan_title(TitleScan& scan, std::string_view bytes);
// Empty when the job shows none.
std::string report_title(const TitleScan& scan);

}  // namespace ktx
