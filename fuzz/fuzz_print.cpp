// Fuzz target: single values and templates through the print service: number texts, digit fields
// of every width, and whole print statements checked against a model of the plain-item rules.
//
// Input: 4 bytes of a single value, a line width byte, a flags byte, a template up to "\n", then a
// script of print items (see run_script).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "basic/run_error.h"
#include "format/field_template.h"
#include "format/number_text.h"
#include "format/print.h"
#include "tests/testing/memory_channel.h"

namespace {

using namespace ktx;

[[noreturn]] void fail(const char* what, const std::string& text, float value) {
  std::fprintf(stderr, "fuzz_print: %s: \"%s\" for %.9g\n", what, text.c_str(),
               static_cast<double>(value));
  std::abort();
}

// Reads the input front to back; past its end every byte reads as zero.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::string bytes(std::size_t n) {
    std::string s;
    while (n-- > 0 && !done()) s += static_cast<char>(byte());
    return s;
  }
  std::string line() {
    std::string s;
    while (!done()) {
      const char c = static_cast<char>(byte());
      if (c == '\n') break;
      s += c;
    }
    return s;
  }
  float single() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{byte()} << (8 * i);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::int16_t integer() {
    const unsigned lo = byte(), hi = byte();
    return static_cast<std::int16_t>(lo | (hi << 8));
  }
};

Decimal seven_digits(float v) {
  const Decimal d = decimal16(v);
  return round_half_away(d, d.exp10 - 6);
}

void check_number_text(float v) {
  const std::string t = number_text(v);
  if (std::isnan(v)) {
    if (t != " NAN") fail("NaN text", t, v);
    return;
  }
  if (t.empty() || t[0] != (v < 0 ? '-' : ' ')) fail("sign position", t, v);
  if (std::isinf(v)) {
    if (t.substr(1) != "INF") fail("infinity text", t, v);
    return;
  }
  if (t.size() > 13) fail("longer than the longest single text", t, v);
  if (t.find_first_not_of("0123456789.E+-", 1) != std::string::npos) fail("stray character", t, v);
  char* end = nullptr;
  const float back = std::strtof(t.c_str(), &end);
  if (*end != '\0') fail("does not parse back", t, v);
  // The text is the value to 7 digits: reading it back gives a value with the same 7 digits.
  if (!(seven_digits(back) == seven_digits(v))) fail("parses back to other digits", t, v);
  if ((back < 0) != (v < 0)) fail("sign lost", t, v);
}

void check_integer_text(std::int16_t n) {
  const std::string t = number_text(n);
  if (t[0] != (n < 0 ? '-' : ' ') || std::strtol(t.c_str(), nullptr, 10) != n)
    fail("integer text", t, n);
}

// Value of a digit field's text; "-" alone, or blanks alone, count as zero.
double parsed(const std::string& t) {
  const std::size_t digit = t.find_first_of("0123456789");
  return digit == std::string::npos ? 0.0 : std::strtod(t.c_str(), nullptr);
}

void check_digit_field(int p, int q, float v) {
  const bool has_point = q > 0;
  const std::size_t width = static_cast<std::size_t>(p + (has_point ? q + 1 : 0));
  const std::string t = digit_field_text(p, q, has_point, v);
  if (t.size() < width) fail("shorter than its field", t, v);
  if (!std::isfinite(v)) {
    const std::size_t mark = t.find_first_not_of(' ');
    if (mark == std::string::npos || t[mark] != '%')
      fail("no mark for a value that never fits", t, v);
    if (mark > 0 && t.size() != width) fail("a padded mark is not the field's width", t, v);
    return;
  }
  if ((t.find('-') != std::string::npos && t.find('E') == std::string::npos) && !(v < 0))
    fail("minus for a value that is not negative", t, v);
  if (t[0] != '%') {
    if (t.size() != width) fail("a fitting value is not the field's width", t, v);
    if (has_point && t[t.size() - 1 - static_cast<std::size_t>(q)] != '.') fail("point", t, v);
  } else if (t.find('E') == std::string::npos) {
    if (t.size() - 1 - width > 4) fail("written in full though too wide", t, v);
  }
  const std::size_t e = t.find('E');
  const double slack = std::fabs(static_cast<double>(v)) * 1e-14;
  if (e == std::string::npos) {
    const double got = parsed(t[0] == '%' ? t.substr(1) : t);
    if (std::fabs(got - static_cast<double>(v)) > 0.5 * std::pow(10.0, -q) * (1 + 1e-9) + slack)
      fail("digits are not the value rounded", t, v);
    return;
  }
  // Exponent form: the value to as many significant digits as the form shows.
  const std::string mantissa = t.substr(1, e - 1);
  int digits = 0;
  for (char c : mantissa) digits += c >= '0' && c <= '9';
  const double got = std::strtod(t.c_str() + 1, nullptr);
  if (std::fabs(got - static_cast<double>(v)) >
      0.5 * std::pow(10.0, 1 - digits) * std::fabs(got) * (1 + 1e-9) + slack)
    fail("exponent form is not the value rounded", t, v);
}

void check_fields(const std::string& tmpl) {
  std::size_t from = 0;
  while (const auto f = find_field(tmpl, from)) {
    if (f->start < from || f->start + f->length > tmpl.size() || f->length == 0)
      fail("field outside the template", tmpl, 0);
    if (f->is_digit && f->length != static_cast<std::size_t>(f->p + (f->has_point ? f->q + 1 : 0)))
      fail("digit field length", tmpl, 0);
    if (!f->is_digit &&
        (f->length < 2 || tmpl[f->start] != '\\' || tmpl[f->start + f->length - 1] != '\\'))
      fail("string field bounds", tmpl, 0);
    from = f->start + f->length;
  }
}

// The plain-item rules written out once more, independently, to compare the service with.
struct PlainModel {
  MemoryChannel out;
  void fit(std::size_t length) {
    if (out.width < kUnlimitedWidth && out.col != 0 &&
        static_cast<int>(length) > out.width - out.col)
      out.line_end();
  }
  void item(const std::string& text) {
    fit(text.size());
    out.write(text);
  }
  void separator(Sep sep) {
    if (sep == Sep::kEnd) {
      out.line_end();
    } else if (sep == Sep::kComma) {
      const int n = kPrintZoneWidth - out.col % kPrintZoneWidth;
      if (out.width < kUnlimitedWidth && n + kPrintZoneWidth > out.width - out.col) {
        if (out.col != 0) out.line_end();
      } else {
        out.write(std::string(static_cast<std::size_t>(n), ' '));
      }
    }
  }
};

// Script bytes: an item kind (text with a length byte, single, 16-bit integer), each followed by
// a separator byte (semicolon, comma, end); or a new statement, with the template, without one,
// or with a new template read up to "\n".
void run_script(Reader& in, std::string tmpl, int width, bool printer) {
  MemoryChannel ch;
  ch.width = width;
  ch.printer = printer;
  PlainModel model;
  model.out.width = width;
  model.out.printer = printer;

  PrintStatement st = begin_print(&ch);
  bool templated = !tmpl.empty();
  if (templated) attach_template(st, tmpl);
  for (int steps = 0; !in.done() && steps < 200; ++steps) {
    const int op = in.byte() % 6;
    if (op >= 3) {
      end_statement(st);
      st = begin_print(&ch);
      if (op == 5) tmpl = in.line();
      templated = op != 4 && !tmpl.empty();
      if (templated) attach_template(st, tmpl);
      continue;
    }
    std::string text;
    float number = 0;
    if (op == 0) text = in.bytes(in.byte() % 48);
    if (op == 1) number = in.single();
    if (op == 2) number = in.integer();
    const Sep sep = static_cast<Sep>(in.byte() % 3);
    const std::size_t before = ch.bytes.size();
    if (op == 0) print_text(st, text, sep);
    if (op == 1) print_number(st, number, sep);
    if (op == 2) print_integer(st, static_cast<std::int16_t>(number), sep);
    if (templated) {
      // A template's layout is its own; the model takes its bytes over and goes on from there.
      model.out.write(std::string_view(ch.bytes).substr(before));
      continue;
    }
    model.item(op == 0 ? text : number_text(number) + ' ');
    model.separator(sep);
    if (ch.bytes != model.out.bytes) fail("plain items differ from the rules", ch.bytes, number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  Reader in{data, size};
  Reader low_half = in;
  check_integer_text(low_half.integer());
  const float v = in.single();
  check_number_text(v);
  for (int p = 1; p <= kMaxDigitFieldWidth; ++p)
    for (int q = 0; p + (q > 0 ? q + 1 : 0) <= kMaxDigitFieldWidth; ++q) check_digit_field(p, q, v);

  const int width_byte = in.byte();
  const int width = width_byte == 0 ? kUnlimitedWidth : width_byte;
  const bool printer = (in.byte() & 1) != 0;
  const std::string tmpl = in.line();
  try {
    check_fields(tmpl);
    run_script(in, tmpl, width, printer);
  } catch (const RunError& e) {
    // What the service bounds: fields too long, no field, an item of the wrong kind.
    if (e.code != kIllegalFunctionCall && e.code != kTypeMismatch) std::abort();
  }
  return 0;
}
