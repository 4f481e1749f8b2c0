// The laser printer: an HP PCL 5 stream read onto portrait pages of the logical page's columns
// and lines.
#include <algorithm>
#include <cmath>

#include "printout/job_readers.h"

namespace ktx::printout {

namespace {

constexpr std::uint8_t kEsc = 27;

// The printer moves across the page in whole dots of 1/300 in: 16.67 characters per inch is an
// advance of 18 dots, 4.32 pt.
constexpr double kPtPerDot = 72.0 / 300;
constexpr double kTopMarginPt = 36;

struct Settings {
  int hmi_dots = 30;  // 10 characters per inch
  double height_pt = 12;
  double vmi_pt = 12;  // 6 lines per inch
};

struct Laser {
  PageSink& sink;
  double paper_height_pt;
  double column0_pt;
  int width_dots;  // the logical page: 8 in on Letter, 7.79 in on A4
  Settings set{};
  int text_length = 1;
  int line = 1;
  int x_dots = 0;
  Page page{PrinterKind::kLaser, {}};
};

// Lines of the text area: from the top margin to 0.5 in above the paper's bottom edge.
int text_length_of(const Laser& l) {
  const double lines = (l.paper_height_pt - 72) / l.set.vmi_pt;
  return std::max(1, static_cast<int>(std::floor(lines + 1e-9)));
}

void reset(Laser& l) {
  l.set = Settings{};
  l.text_length = text_length_of(l);
  l.line = 1;
  l.x_dots = 0;
}

void eject(Laser& l, bool even_blank) {
  if (even_blank || !l.page.chars.empty()) eject_page(l.sink, l.page);
  l.line = 1;
}

void line_feed(Laser& l) {
  if (++l.line > l.text_length) eject(l, true);  // the perforation skip
}

// A character cell past the logical page's right edge is not printed, and the cursor stays there.
void advance(Laser& l, std::uint8_t code) {
  if (l.x_dots + l.set.hmi_dots > l.width_dots) return;
  if (code > 32) {
    const PrintedChar c{l.column0_pt + l.x_dots * kPtPerDot,
                        kTopMarginPt + l.set.vmi_pt * (l.line - 0.25), l.set.hmi_dots * kPtPerDot,
                        l.set.height_pt, code};
    add_mark(l.sink, l.page, c);
  }
  l.x_dots += l.set.hmi_dots;
}

void control(Laser& l, std::uint8_t b) {
  switch (b) {
    case 8:
      l.x_dots = std::max(0, l.x_dots - l.set.hmi_dots);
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

// A value field: digits with a sign and a decimal point. Its magnitude is held below 10^9 so that
// absurd values stay numbers; every command clamps what it takes.
struct Value {
  double number = 0;
  bool negative = false;
};

bool is_value_char(std::uint8_t c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

Value parse_value(std::string_view field) {
  Value v;
  double scale = 0;
  for (const char ch : field) {
    if (ch == '-') v.negative = true;
    if (ch == '.') scale = scale == 0 ? 0.1 : scale;
    if (ch < '0' || ch > '9') continue;
    const int d = ch - '0';
    if (scale == 0) {
      v.number = std::min(v.number * 10 + d, 1e9);
    } else if (scale > 1e-6) {
      v.number += d * scale;
      scale /= 10;
    }
  }
  return v;
}

void apply(Laser& l, std::uint8_t family, std::uint8_t group, std::uint8_t param, Value v) {
  if (family == '(' && group == 's') {
    if (param == 'h' && !v.negative && v.number > 0) {
      const double pitch = std::clamp(v.number, 1.0, 100.0);
      l.set.hmi_dots = static_cast<int>(std::lround(300 / pitch));
    } else if (param == 'v' && !v.negative && v.number > 0) {
      l.set.height_pt = std::clamp(v.number, 0.25, 999.75);
    }
  } else if (family == '&' && group == 'l') {
    if (param == 'd') {
      // Only the line spacings the printer offers are taken; others are ignored.
      constexpr int kLpi[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
      for (const int lpi : kLpi) {
        if (!v.negative && v.number == lpi) {
          l.set.vmi_pt = 72.0 / lpi;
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

// A parameterised sequence from its ESC at `at`: a family character, an optional group character,
// then value fields each ended by a parameter character (lower case: more follow). Returns where
// reading goes on; a sequence cut off by the end of the input, or a data length past it, ends the
// input.
std::size_t parameterised(Laser& l, std::string_view s, std::size_t at) {
  const std::uint8_t family = byte_at(s, at + 1);
  std::size_t i = at + 2;
  std::uint8_t group = 0;
  if (i < s.size() && byte_at(s, i) >= 96 && byte_at(s, i) <= 126) group = byte_at(s, i++);
  for (;;) {
    const std::size_t start = i;
    while (i < s.size() && is_value_char(byte_at(s, i))) ++i;
    if (i >= s.size()) return s.size();
    const std::uint8_t c = byte_at(s, i);
    // Anything but a parameter character ends the sequence and is read again as itself.
    if (c < 64 || c > 126 || c == 95) return i;
    const std::uint8_t param = c | 0x20;
    const Value v = parse_value(s.substr(start, i - start));
    ++i;
    if (carries_data(family, group, param)) {
      const double n = v.negative ? 0 : v.number;
      if (n > static_cast<double>(s.size() - i)) return s.size();
      i += static_cast<std::size_t>(n);
    } else {
      apply(l, family, group, param, v);
    }
    if (c < 96) return i;
  }
}

}  // namespace

std::size_t read_laser_job(std::string_view s, std::size_t from, Paper paper, PageSink& sink) {
  const PaperSize size = paper_size(paper);
  Laser l{.sink = sink,
          .paper_height_pt = size.height_pt,
          .column0_pt = column0_left_pt(PrinterKind::kLaser, paper),
          .width_dots = paper == Paper::kA4 ? 2338 : 2400};
  reset(l);
  std::size_t i = from;
  while (i < s.size() && !sink_full(sink)) {
    const std::uint8_t b = byte_at(s, i);
    if (b != kEsc) {
      if (b >= 32) {
        advance(l, b);
      } else {
        control(l, b);
      }
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) break;  // a lone ESC at the end
    const std::uint8_t c = byte_at(s, i + 1);
    if (c >= 33 && c <= 47) {
      i = parameterised(l, s, i);
    } else if (c >= 48 && c <= 126) {
      i += 2;
      if (c == 'E') {
        eject(l, false);
        return i;
      }
    } else {
      ++i;  // ESC before a byte that begins no sequence: the byte is read as itself
    }
  }
  eject(l, false);
  return s.size();
}

}  // namespace ktx::printout
