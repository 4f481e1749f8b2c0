// The laser printer: an HP PCL 5 stream read onto portrait pages of the logical page's columns
// and lines, byte by byte, so that a sequence may be cut anywhere between two pieces.
#include <algorithm>
#include <cmath>

#include "printout/job_readers.h"

namespace ktx {

namespace {

constexpr std::uint8_t kEsc = 27;

// The printer moves across the page in whole dots of 1/300 in: 16.67 characters per inch is an
// advance of 18 dots, 4.32 pt.
constexpr double kPtPerDot = 72.0 / 300;
constexpr double kTopMarginPt = 36;

using In = LaserJob::In;

// Lines of the text area: from the top margin to 0.5 in above the paper's bottom edge.
int text_length_of(const LaserJob& l) {
  const double lines = (l.paper_height_pt - 72) / l.vmi_pt;
  return std::max(1, static_cast<int>(std::floor(lines + 1e-9)));
}

void eject(LaserJob& l, bool even_blank) {
  if (even_blank || !l.hand.page.chars.empty()) eject_page(l.hand);
  l.line = 1;
}

void line_feed(LaserJob& l) {
  if (++l.line > l.text_length) eject(l, true);  // the perforation skip
}

// The printer clips its raster at the logical page's right edge: a character whose cell crosses
// it prints what lies inside. Past the edge nothing prints and the cursor stays.
void advance(LaserJob& l, std::uint8_t code) {
  if (l.x_dots >= l.width_dots) return;
  if (code > 32) {
    add_mark(l.hand, PrintedChar{l.column0_pt + l.x_dots * kPtPerDot,
                                 kTopMarginPt + l.vmi_pt * (l.line - 0.25), l.hmi_dots * kPtPerDot,
                                 l.height_pt, code});
  }
  l.x_dots += l.hmi_dots;
}

void control(LaserJob& l, std::uint8_t b) {
  switch (b) {
    case 8:
      l.x_dots = std::max(0, l.x_dots - l.hmi_dots);
      break;
    case 10:
      line_feed(l);
      break;
    case 12:
      eject(l, true);
      break;
    case 13:
      l.x_dots = 0;
      break;
    default:
      break;  // other control codes print nothing in PC-8
  }
}

bool is_value_char(std::uint8_t c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Its magnitude is held below 10^9 so that absurd values stay numbers; every command clamps
// what it takes.
void take_value_char(PclValue& v, std::uint8_t ch) {
  if (ch == '-') v.negative = true;
  if (ch == '.') v.scale = v.scale == 0 ? 0.1 : v.scale;
  if (ch < '0' || ch > '9') return;
  const int d = ch - '0';
  if (v.scale == 0) {
    v.number = std::min(v.number * 10 + d, 1e9);
  } else if (v.scale > 1e-6) {
    v.number += d * v.scale;
    v.scale /= 10;
  }
}

void apply(LaserJob& l, std::uint8_t param, const PclValue& v) {
  if (l.family == '(' && l.group == 's') {
    if (param == 'h' && !v.negative && v.number > 0) {
      const double pitch = std::clamp(v.number, 1.0, 100.0);
      l.hmi_dots = static_cast<int>(std::lround(300 / pitch));
    } else if (param == 'v' && !v.negative && v.number > 0) {
      l.height_pt = std::clamp(v.number, 0.25, 999.75);
    }
  } else if (l.family == '&' && l.group == 'l') {
    if (param == 'd') {
      // Only the line spacings the printer offers are taken; others are ignored.
      constexpr int kLpi[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
      for (const int lpi : kLpi) {
        if (!v.negative && v.number == lpi) {
          l.vmi_pt = 72.0 / lpi;
          l.text_length = text_length_of(l);
          l.line = std::min(l.line, l.text_length);  // the cursor stays in the text area
        }
      }
    } else if (param == 'h') {
      eject(l, false);  // paper source: the page is printed when marked
    }
  }
}

bool carries_data(std::uint8_t family, std::uint8_t group, std::uint8_t param) {
  return param == 'w' || (family == '*' && group == 'b' && param == 'v') ||
         (family == '&' && group == 'p' && param == 'x');
}

// One byte of a parameterised sequence: a family character, an optional group character, then
// value fields each ended by a parameter character (lower case: more follow). Returns false
// when the byte is not the sequence's and must be read again as itself.
bool sequence_byte(LaserJob& l, std::uint8_t c) {
  if (l.in == In::kFamily) {
    l.in = In::kField;
    l.value = PclValue{};
    if (c >= 96 && c <= 126) {
      l.group = c;
      return true;
    }
  }
  if (is_value_char(c)) {
    take_value_char(l.value, c);
    return true;
  }
  // Anything but a parameter character ends the sequence and is read again as itself.
  if (c < 64 || c > 126 || c == 95) {
    l.in = In::kText;
    return false;
  }
  const std::uint8_t param = c | 0x20;
  const In next = c < 96 ? In::kText : In::kField;
  const PclValue v = l.value;
  l.value = PclValue{};
  l.in = next;
  if (carries_data(l.family, l.group, param)) {
    l.skip = v.negative ? 0 : static_cast<std::uint64_t>(v.number);
    if (l.skip > 0) {
      l.after_data = next;
      l.in = In::kData;
    }
  } else {
    apply(l, param, v);
  }
  return true;
}

}  // namespace

void start_laser_job(LaserJob& l, Paper paper, const StreamReader::PageOut& out) {
  l = LaserJob{};
  start_page(l.hand, PrinterKind::kLaser, out);
  l.paper_height_pt = paper_size(paper).height_pt;
  l.column0_pt = column0_left_pt(PrinterKind::kLaser, paper);
  l.width_dots = paper == Paper::kA4 ? 2338 : 2400;
  l.text_length = text_length_of(l);
}

std::size_t read_laser(LaserJob& l, std::string_view s, bool& ended) {
  ended = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = byte_at(s, i);
    switch (l.in) {
      case In::kText:
        if (b == kEsc) {
          l.in = In::kEsc;
        } else if (b >= 32) {
          advance(l, b);
        } else {
          control(l, b);
        }
        ++i;
        break;
      case In::kEsc:
        if (b >= 33 && b <= 47) {
          l.family = b;
          l.group = 0;
          l.in = In::kFamily;
          ++i;
        } else if (b >= 48 && b <= 126) {
          l.in = In::kText;
          ++i;
          if (b == 'E') {
            eject(l, false);
            ended = true;
            return i;
          }
        } else {
          l.in = In::kText;  // ESC before a byte that begins no sequence: the byte is itself
        }
        break;
      case In::kFamily:
      case In::kField:
        if (sequence_byte(l, b)) ++i;
        break;
      case In::kData: {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(l.skip, s.size() - i));
        i += n;
        l.skip -= n;
        if (l.skip == 0) l.in = l.after_data;
        break;
      }
    }
  }
  return i;
}

void end_laser_job(LaserJob& l) { eject(l, false); }

}  // namespace ktx
