// Field templates: the parts of a template text, digit fields rounded halves away from zero on
// the 16-digit form, the "%" forms of values too wide, and string fields.
#include "format/field_template.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "basic/run_error.h"
#include "format/number_text.h"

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

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};
// A whole part has one more digit for each of these it reaches.
constexpr std::uint32_t kDigitCountBounds[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr char kBlanks[] = "                        ";
static_assert(sizeof kBlanks - 1 == kMaxDigitFieldWidth, "blanks for the widest field");
constexpr int kFastDecimals = 4;
constexpr float kFastLimit = 1e7f;

// r, below 10^11, as its whole part and its decimals of a field with D = 10^q.
template <std::uint32_t D>
void split_decimals(std::uint64_t r, std::uint32_t& whole, std::uint32_t& part) {
  whole = static_cast<std::uint32_t>(r / D);
  part = static_cast<std::uint32_t>(r % D);
}

// The common case of a list line: a value below 10^7 in a field of at most four decimals. Its
// digits come straight from the exact binary value, rounded halves away from zero: with at most
// 24 significant bits and four decimals, a value lies either exactly on a half (and then its
// 16-digit form is exact too) or at least 6e-12 of itself away from one, far beyond the error of
// the 16-digit form, so both decide every half alike. Null when the value needs the general way.
char* put_fast_digit_field_text(char* out, int p, int q, bool has_point, float value) {
  if (!(std::fabs(value) < kFastLimit) || q > kFastDecimals || p > kMaxDigitFieldWidth)
    return nullptr;
  const bool negative = value < 0;
  // |value| = m x 2^e exactly, from the single's bits.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t m = bits & 0x7FFFFF;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000;
    e = biased - 150;
  }
  const std::uint64_t scaled = m * kPowersOfTen[q];  // below 2^24 x 10^4: no overflow
  // |value| x 10^q rounded halves away from zero (below 10^7, e is at most 0).
  std::uint64_t r = scaled;
  if (e < 0) r = -e < 63 ? (scaled + (std::uint64_t{1} << (-e - 1))) >> -e : 0;
  // Each field's q is one of five: constant divisors, which become multiplications, where a
  // division by a power looked up would take tens of cycles.
  std::uint32_t whole = 0, part = 0;
  switch (q) {
    case 0:
      whole = static_cast<std::uint32_t>(r);
      break;
    case 1:
      split_decimals<10>(r, whole, part);
      break;
    case 2:
      split_decimals<100>(r, whole, part);
      break;
    case 3:
      split_decimals<1000>(r, whole, part);
      break;
    default:
      split_decimals<10000>(r, whole, part);
  }
  // Digits of the whole part (below 10^8), counted without a loop that stops on them.
  int n = 0;
  for (std::uint32_t bound : kDigitCountBounds) n += whole >= bound ? 1 : 0;
  const int need = n + (negative ? 1 : 0);
  if (need - p > kMaxOverflowPositions) return nullptr;

  char* end = nullptr;
  if (need <= p) {
    // Blanks over the widest field at once, then from the right: the digits, the lone zero of
    // a whole part 0 where there is room for it, and the sign.
    std::memcpy(out, kBlanks, kMaxDigitFieldWidth);
    end = out + p;
    const bool lone_zero = n == 0 && need < p;
    char* at = end;
    for (; whole != 0; whole /= 10) *--at = static_cast<char>('0' + whole % 10);
    if (lone_zero) *--at = '0';
    if (negative) *--at = '-';
  } else {
    // One to four positions too wide: written in full after the mark, pushing the line right.
    *out++ = '%';
    if (negative) *out++ = '-';
    end = out + n;
    for (char* at = end; whole != 0; whole /= 10) *--at = static_cast<char>('0' + whole % 10);
  }
  if (has_point) {
    *end++ = '.';
    for (int place = q; place > 0; --place, part /= 10)
      end[place - 1] = static_cast<char>('0' + part % 10);
    end += q;
  }
  return end;
}

}  // namespace

char* put_digit_field_text(char* out, int p, int q, bool has_point, float value) {
  if (char* end = put_fast_digit_field_text(out, p, q, has_point, value)) return end;
  const std::string text = digit_field_text_general(p, q, has_point, value);
  return std::copy(text.begin(), text.end(), out);
}

std::string digit_field_text(int p, int q, bool has_point, float value) {
  char text[kMaxDigitFieldText];
  return std::string(text, put_digit_field_text(text, p, q, has_point, value));
}

std::string digit_field_text_general(int p, int q, bool has_point, float value) {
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
