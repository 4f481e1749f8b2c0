// The Epson printer: an ESC/P stream read onto continuous paper cut into forms, one page each.
#include <algorithm>
#include <array>

#include "printout/job_readers.h"

namespace ktx::printout {

namespace {

constexpr std::uint8_t kEsc = 27;

// Positions in ticks of 1/10800 in: every pitch, line spacing and form length of the printer is a
// whole number of them (condensed is 7/120 in, A4 forms are 11.69 in).
using Ticks = std::int64_t;
constexpr Ticks kInch = 10800;
constexpr double kPtPerTick = 72.0 / kInch;
constexpr Ticks kPica = kInch / 10;
constexpr Ticks kElite = kInch / 12;
constexpr Ticks kCondensed = kInch * 7 / 120;  // 17.14 characters per inch
constexpr Ticks kLineWidth = 8 * kInch;
// Our choice of where the top-of-form line lies: its baseline 0.5 in below the form's top edge.
constexpr Ticks kTopOfForm = kInch / 2;

// The 9-pin head's capitals are 7 dots of 1/72 in tall, as are a 10 pt type's; so every pitch
// prints 10 pt type, and lines 1/8 in apart do not run into each other.
constexpr double kTypeHeightPt = 10;

struct Epson {
  PageSink& sink;
  double column0_pt;
  Ticks default_form;
  Ticks form;
  Ticks spacing = kInch / 6;
  bool condensed = false;
  bool elite = false;
  Ticks form_top = 0;  // where the current page's form begins on the strip
  Ticks y = kTopOfForm;
  Ticks x = 0;
  Page page{PrinterKind::kEpson, {}};
};

Ticks pitch(const Epson& e) { return e.elite ? kElite : e.condensed ? kCondensed : kPica; }

void initialise(Epson& e) {
  e.form = e.default_form;
  e.spacing = kInch / 6;
  e.condensed = false;
  e.elite = false;
}

// The paper moves on: every form whose perforation the line position passes is a page, blank
// or not. A baseline exactly on a perforation stays on the page above.
void feed(Epson& e, Ticks dy) {
  e.y += dy;
  while (e.y > e.form_top + e.form && !sink_full(e.sink)) {
    eject_page(e.sink, e.page);
    e.form_top += e.form;
  }
}

void line_feed(Epson& e) {
  e.x = 0;
  feed(e, e.spacing);
}

// A full line is printed and the rest goes on at the start of the next, as the printer does.
void advance(Epson& e, std::uint8_t code) {
  if (e.x + pitch(e) > kLineWidth) line_feed(e);
  if (code > 32) {
    const PrintedChar c{e.column0_pt + e.x * kPtPerTick, (e.y - e.form_top) * kPtPerTick,
                        pitch(e) * kPtPerTick, kTypeHeightPt, code};
    add_mark(e.sink, e.page, c);
  }
  e.x += pitch(e);
}

void control(Epson& e, std::uint8_t b) {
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

// Commands with data or lists of their own length; returns where reading goes on, the end of the
// input when it runs short.
std::size_t with_data(std::string_view s, std::size_t i, std::uint8_t cmd) {
  const auto have = [&](std::size_t n) { return s.size() - i >= n; };
  const auto word = [&](std::size_t at) {
    return std::size_t{byte_at(s, at)} | std::size_t{byte_at(s, at + 1)} << 8;
  };
  std::size_t data = 0;
  switch (cmd) {
    case '*': {  // bit image: m nL nH, then columns of 1, 3 or 6 bytes
      if (!have(3)) return s.size();
      const std::uint8_t m = byte_at(s, i);
      const std::size_t per = (m >= 32 && m <= 40) ? 3 : (m >= 71 && m <= 73) ? 6 : 1;
      data = word(i + 1) * per;
      i += 3;
      break;
    }
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      if (!have(2)) return s.size();
      data = word(i);
      i += 2;
      break;
    case '^':  // 9-dot graphics: two bytes a column
      if (!have(3)) return s.size();
      data = word(i + 1) * 2;
      i += 3;
      break;
    case '(':  // the extended commands: a letter, then a 2-byte length
      if (!have(3)) return s.size();
      data = word(i + 1);
      i += 3;
      break;
    case '&': {  // characters c1-c2 defined, 12 bytes each
      if (!have(3)) return s.size();
      const std::uint8_t c1 = byte_at(s, i + 1), c2 = byte_at(s, i + 2);
      data = c2 >= c1 ? (c2 - c1 + 1) * std::size_t{12} : 0;
      i += 3;
      break;
    }
    case 'D':
    case 'B':
    case 'b': {  // tab stops (ESC b after its channel byte), ended by a NUL
      if (cmd == 'b' && ++i > s.size()) return s.size();
      const std::size_t most = cmd == 'D' ? 33 : 17;
      std::size_t n = 0;
      while (n < most && i < s.size()) {
        ++n;
        if (s[i++] == 0) break;
      }
      return i;
    }
    default:
      return i;
  }
  return have(data) ? i + data : s.size();
}

// One command from its ESC at `at`; returns where reading goes on.
std::size_t command(Epson& e, std::string_view s, std::size_t at) {
  const std::uint8_t cmd = byte_at(s, at + 1);
  std::size_t i = at + 2;
  const std::size_t n = cmd < 128 ? kParams[cmd] : 0;
  if (cmd == 'C') {
    // Form length in lines at the present spacing, or with a 0 first in inches.
    if (s.size() - i < 1 || (byte_at(s, i) == 0 && s.size() - i < 2)) return s.size();
    const Ticks length = byte_at(s, i) != 0 ? byte_at(s, i) * e.spacing : byte_at(s, i + 1) * kInch;
    i += byte_at(s, i) != 0 ? 1 : 2;
    e.form = std::clamp(length, kInch, 22 * kInch);
    feed(e, 0);
    return i;
  }
  if (s.size() - i < n) return s.size();
  const std::uint8_t p = n > 0 ? byte_at(s, i) : 0;
  switch (cmd) {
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
      e.spacing = p * kInch / 216;
      break;
    case 'A':
      e.spacing = p * kInch / 72;
      break;
    case 'J':
      feed(e, p * kInch / 216);  // at once, and the print position stays in its column
      break;
    case 'M':
      e.elite = true;
      break;
    case 'P':
      e.elite = false;
      break;
    case '!':
      e.elite = (p & 1) != 0;
      e.condensed = (p & 4) != 0;
      break;
    default:
      return with_data(s, i + n, cmd);
  }
  return i + n;
}

}  // namespace

std::size_t read_epson_job(std::string_view s, std::size_t from, Paper paper, PageSink& sink) {
  const Ticks form = paper == Paper::kA4 ? kInch * 1169 / 100 : 11 * kInch;
  Epson e{.sink = sink,
          .column0_pt = column0_left_pt(PrinterKind::kEpson, paper),
          .default_form = form,
          .form = form};
  std::size_t i = from;
  while (i < s.size() && !sink_full(sink)) {
    const std::uint8_t b = byte_at(s, i);
    if (b != kEsc) {
      if (b >= 32) {
        advance(e, b);
      } else {
        control(e, b);
      }
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) break;  // a lone ESC at the end
    if (byte_at(s, i + 1) == '@') {
      initialise(e);
      if (!e.page.chars.empty()) eject_page(sink, e.page);
      return i + 2;
    }
    i = command(e, s, i);
  }
  if (!e.page.chars.empty()) eject_page(sink, e.page);
  return s.size();
}

}  // namespace ktx::printout
