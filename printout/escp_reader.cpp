// The Epson printer: an ESC/P stream read onto continuous paper cut into forms, one page each,
// byte by byte, so that a command may be cut anywhere between two pieces.
#include <algorithm>
#include <array>

#include "printout/job_readers.h"

namespace ktx {

namespace {

constexpr std::uint8_t kEsc = 27;

// Positions in ticks of 1/10800 in: every pitch, line spacing and form length of the printer is a
// whole number of them, and so is A4's 841.9 pt (150 ticks a point).
using Ticks = std::int64_t;
constexpr Ticks kInch = 10800;
constexpr Ticks kPica = kInch / 10;
constexpr Ticks kElite = kInch / 12;
constexpr Ticks kCondensed = kInch * 7 / 120;  // 17.14 characters per inch
constexpr Ticks kLineWidth = 8 * kInch;

// The head's nine pins, 1/72 in apart, print a line in a cell 1/8 in high: 7 pt of it above
// the baseline, 2 pt below.
constexpr Ticks kCellAbove = kInch * 7 / 72;
constexpr Ticks kCellBelow = kInch * 2 / 72;
// Our choice of where the top-of-form line lies: its cell begins 0.5 in below the form's top
// edge, so that 1/8 in lines tile an 11 in form with no cell on a perforation.
constexpr Ticks kTopOfForm = kInch / 2 + kCellAbove;

// The type fits the cell with a 150-dpi pixel to spare at each end, after the picture's glyphs
// are put on whole pixels: DejaVu Sans Mono rises 0.93 em above its baseline and falls 0.24 em
// below it, 5.6 pt and 1.4 pt at 6 pt.
constexpr double kTypeHeightPt = 6;

using In = EpsonJob::In;

// Whole points come out exact.
double points(Ticks t) { return static_cast<double>(t) * 72 / kInch; }

Ticks pitch(const EpsonJob& e) { return e.elite ? kElite : e.condensed ? kCondensed : kPica; }

void initialise(EpsonJob& e) {
  e.form = e.default_form;
  e.spacing = kInch / 6;
  e.condensed = false;
  e.elite = false;
}

// The paper moves on: every form whose perforation the line's cell passes is a page, blank or
// not. A cell that would cross a perforation starts the next form at its top instead, as a
// line feed across it would, and the lines after it follow it.
void feed(EpsonJob& e, Ticks dy) {
  e.y += dy;
  for (;;) {
    const Ticks bottom = e.form_top + e.form;
    if (e.y - kCellAbove >= bottom) {
      eject_page(e.hand);
      e.form_top = bottom;
    } else if (e.y + kCellBelow > bottom) {
      e.y = bottom + kCellAbove;
    } else {
      return;
    }
  }
}

void line_feed(EpsonJob& e) {
  e.x = 0;
  feed(e, e.spacing);
}

// A full line is printed and the rest goes on at the start of the next, as the printer does.
void advance(EpsonJob& e, std::uint8_t code) {
  if (e.x + pitch(e) > kLineWidth) line_feed(e);
  if (code > 32) {
    add_mark(e.hand, PrintedChar{e.column0_pt + points(e.x), points(e.y - e.form_top),
                                 points(pitch(e)), kTypeHeightPt, code});
  }
  e.x += pitch(e);
}

void control(EpsonJob& e, std::uint8_t b) {
  switch (b) {
    case 8:
      e.x = std::max<Ticks>(0, e.x - pitch(e));
      break;
    case 10:
      line_feed(e);
      break;
    case 12:
      e.x = 0;
      feed(e, e.form_top + e.form + kTopOfForm - e.y);
      break;
    case 13:
      e.x = 0;
      break;
    case 15:
      e.condensed = true;
      break;
    case 18:
      e.condensed = false;
      break;
    default:
      break;
  }
}

// Parameter bytes after ESC and the command character, for the commands without data; 0 for
// those that take none and for unknown ones.
constexpr std::array<std::uint8_t, 128> kParams = [] {
  std::array<std::uint8_t, 128> n{};
  for (const char c : std::string_view("!-3AJjNQlRSWwxktUsIiqapr%h/+ m\x19")) n[c] = 1;
  for (const char c : std::string_view("$\\efc?")) n[c] = 2;
  for (const char c : std::string_view(":X")) n[c] = 3;
  n['.'] = 6;
  return n;
}();

// The bytes a command takes before its data or its list.
std::size_t header_bytes(std::uint8_t cmd) {
  switch (cmd) {
    case 'C':  // form length: 1 byte, or 0 and a second one
    case 'b':  // tab stops of a channel: its number first
      return 1;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      return 2;
    case '*':
    case '^':
    case '(':
    case '&':
      return 3;
    case 'D':
    case 'B':
      return 0;
    default:
      return cmd < 128 ? kParams[cmd] : 0;
  }
}

std::size_t word(const std::uint8_t* p) { return std::size_t{p[0]} | std::size_t{p[1]} << 8; }

// The command with all its parameter bytes in hand: done, or its data or its list to skip.
void run_command(EpsonJob& e) {
  const std::uint8_t* p = e.params;
  e.in = In::kText;
  switch (e.command) {
    case 'C': {  // form length in lines at the present spacing, or with a 0 first in inches
      const Ticks length = p[0] != 0 ? p[0] * e.spacing : p[1] * kInch;
      e.form = std::clamp(length, kInch, 22 * kInch);
      feed(e, 0);
      break;
    }
    case 15:
      e.condensed = true;
      break;
    case '0':
      e.spacing = kInch / 8;
      break;
    case '1':
      e.spacing = kInch * 7 / 72;
      break;
    case '2':
      e.spacing = kInch / 6;
      break;
    case '3':
      e.spacing = p[0] * kInch / 216;
      break;
    case 'A':
      e.spacing = p[0] * kInch / 72;
      break;
    case 'J':
      feed(e, p[0] * kInch / 216);  // at once, and the print position stays in its column
      break;
    case 'M':
      e.elite = true;
      break;
    case 'P':
      e.elite = false;
      break;
    case '!':
      e.elite = (p[0] & 1) != 0;
      e.condensed = (p[0] & 4) != 0;
      break;
    case '*': {  // bit image: m nL nH, then columns of 1, 3 or 6 bytes
      const std::uint8_t m = p[0];
      const std::size_t per = (m >= 32 && m <= 40) ? 3 : (m >= 71 && m <= 73) ? 6 : 1;
      e.skip = word(p + 1) * per;
      break;
    }
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      e.skip = word(p);
      break;
    case '^':  // 9-dot graphics: two bytes a column
      e.skip = word(p + 1) * 2;
      break;
    case '(':  // the extended commands: a letter, then a 2-byte length
      e.skip = word(p + 1);
      break;
    case '&':  // characters c1-c2 defined, 12 bytes each
      e.skip = p[2] >= p[1] ? (p[2] - p[1] + 1) * std::uint64_t{12} : 0;
      break;
    case 'D':
    case 'B':
    case 'b':  // tab stops, ended by a NUL
      e.tabs_left = e.command == 'D' ? 33 : 17;
      e.in = In::kTabs;
      return;
    default:
      return;
  }
  if (e.skip > 0) e.in = In::kData;
}

}  // namespace

void start_epson_job(EpsonJob& e, Paper paper, const StreamReader::PageOut& out) {
  e = EpsonJob{};
  start_page(e.hand, PrinterKind::kEpson, out);
  e.column0_pt = column0_left_pt(PrinterKind::kEpson, paper);
  // 11 in continuous forms; on A4 the form is the sheet.
  e.default_form = paper == Paper::kA4 ? static_cast<Ticks>(paper_size(paper).height_pt * 150 + 0.5)
                                       : 11 * kInch;
  initialise(e);
  e.y = kTopOfForm;
}

std::size_t read_epson(EpsonJob& e, std::string_view s, bool& ended) {
  ended = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = byte_at(s, i++);
    switch (e.in) {
      case In::kText:
        if (b == kEsc) {
          e.in = In::kEsc;
        } else if (b >= 32) {
          advance(e, b);
        } else {
          control(e, b);
        }
        break;
      case In::kEsc:
        if (b == '@') {
          initialise(e);
          e.in = In::kText;
          if (!e.hand.page.chars.empty()) eject_page(e.hand);
          ended = true;
          return i;
        }
        e.command = b;
        e.have = 0;
        e.need = header_bytes(b);
        e.in = In::kParams;
        if (e.need == 0) run_command(e);
        break;
      case In::kParams:
        e.params[e.have++] = b;
        if (e.command == 'C' && e.have == 1 && b == 0) e.need = 2;
        if (e.have == e.need) run_command(e);
        break;
      case In::kData: {
        --i;
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(e.skip, s.size() - i));
        i += n;
        e.skip -= n;
        if (e.skip == 0) e.in = In::kText;
        break;
      }
      case In::kTabs:
        if (b == 0 || --e.tabs_left == 0) e.in = In::kText;
        break;
    }
  }
  return i;
}

void end_epson_job(EpsonJob& e) {
  if (!e.hand.page.chars.empty()) eject_page(e.hand);
}

}  // namespace ktx
