// Field templates: the parts of a template text, digit fields rounded halves away from zero on
// the 16-digit form, the "%" forms of values too wide, and string fields.
#include "console/field_template.h"

#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "platform/run_error.h"

namespace ktx {

namespace {

// Beyond this many extra positions a number would push the line too far; it goes in exponent form.
constexpr int kMaxOverflowPositions = 4;

char digit_at(const Decimal& d, int place) {
  const int i = d.exp10 - place;
  if (i < 0 || i >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(i)];
}

// Appends the digits of d from the place `high` down to the place `low`.
void append_digits(std::string& text, const Decimal& d, int high, int low) {
  for (int place = high; place >= low; --place) text += digit_at(d, place);
}

// The "%" form for a number more than four positions too wide: as many digits as the field's
// integer positions hold (one fewer for the "-", at least one), its decimals, then the exponent.
// "####.##" with 123456789 gives "%1234.57E+05".
std::string exponent_field_text(int p, int q, bool has_point, float value) {
  const bool negative = value < 0;
  const int k = std::max(p - (negative ? 1 : 0), 1);
  Decimal d = decimal16(value);
  d = round_half_away(d, d.exp10 - (k + q - 1));
  std::string text = negative ? "%-" : "%";
  append_digits(text, d, d.exp10, d.exp10 - k + 1);
  if (has_point) {
    text += '.';
    append_digits(text, d, d.exp10 - k, d.exp10 - k - q + 1);
  }
  text += 'E';
  text += exponent_text(d.exp10 - (k - 1));
  return text;
}

}  // namespace

std::optional<TemplateField> find_field(std::string_view t, std::size_t from) {
  for (std::size_t i = from; i < t.size(); ++i) {
    if (t[i] == '#') {
      TemplateField f;
      f.is_digit = true;
      f.start = i;
      std::size_t j = i;
      while (j < t.size() && t[j] == '#') ++j;
      f.p = static_cast<int>(j - i);
      if (j + 1 < t.size() && t[j] == '.' && t[j + 1] == '#') {
        const std::size_t point = j++;
        while (j < t.size() && t[j] == '#') ++j;
        f.q = static_cast<int>(j - point - 1);
        f.has_point = true;
      }
      f.length = j - i;
      if (f.length > static_cast<std::size_t>(kMaxDigitFieldWidth))
        throw RunError(kIllegalFunctionCall, Op::kTemplate);
      return f;
    }
    if (t[i] == '\\') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') {
        TemplateField f;
        f.start = i;
        f.length = j - i + 1;
        return f;
      }
    }
  }
  return std::nullopt;
}

std::string digit_field_text(int p, int q, bool has_point, float value) {
  // Infinities and NaNs from a damaged index never fit: the "%" mark and a word, no digits,
  // right-aligned in a wider field so that the rest of the line keeps its columns.
  if (!std::isfinite(value)) {
    std::string word = std::isnan(value) ? "%NAN" : value < 0 ? "%-INF" : "%INF";
    const std::size_t width = static_cast<std::size_t>(p + (has_point ? q + 1 : 0));
    if (word.size() < width) word.insert(0, width - word.size(), ' ');
    return word;
  }

  // A negative that rounds to zero keeps its "-": the sign is taken before rounding.
  const bool negative = value < 0;
  const Decimal d = round_half_away(decimal16(value), -q);
  const int n = d.digits.empty() ? 0 : std::max(d.exp10 + 1, 0);
  const int need = n + (negative ? 1 : 0);
  if (need - p > kMaxOverflowPositions) return exponent_field_text(p, q, has_point, value);

  std::string text;
  if (need <= p) {
    const bool lone_zero = n == 0 && need < p;
    text.append(static_cast<std::size_t>(p - need - (lone_zero ? 1 : 0)), ' ');
    if (negative) text += '-';
    if (lone_zero) {
      text += '0';
    } else {
      append_digits(text, d, n - 1, 0);
    }
  } else {
    // One to four positions too wide: written in full after the mark, pushing the line right.
    text = negative ? "%-" : "%";
    append_digits(text, d, n - 1, 0);
  }
  if (has_point) {
    text += '.';
    append_digits(text, d, -1, -q);
  }
  return text;
}

std::string string_field_text(std::size_t width, std::string_view text) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace ktx
