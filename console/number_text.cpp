// Number texts: 16-bit integers and single values in positional or exponent form, rounded to 7
// significant digits from their 16-digit decimal form.
#include "console/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ktx {

namespace {

constexpr int kFormDigits = 16;
constexpr int kSingleDigits = 7;

void drop_trailing_zeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

std::string exponent_text(int exp10) {
  std::string text(1, exp10 < 0 ? '-' : '+');
  const int magnitude = std::abs(exp10);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

Decimal decimal16(float value) {
  // Every single is exactly a double, so this is the 16-digit form of the single itself.
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                                 std::chars_format::scientific, kFormDigits - 1);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = text.find('e');
  Decimal d;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  d.exp10);
  drop_trailing_zeros(d);
  if (d.digits.empty()) d.exp10 = 0;
  return d;
}

Decimal round_half_away(Decimal d, int last_place) {
  if (d.digits.empty()) return d;
  const int kept = d.exp10 - last_place + 1;
  if (kept >= static_cast<int>(d.digits.size())) return d;
  if (kept < 0) return {};
  if (kept == 0) return d.digits[0] >= '5' ? Decimal{"1", last_place} : Decimal{};

  const bool up = d.digits[static_cast<std::size_t>(kept)] >= '5';
  d.digits.resize(static_cast<std::size_t>(kept));
  if (up) {
    int i = kept - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
      d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(0, 1, '1');
      ++d.exp10;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  drop_trailing_zeros(d);
  return d;
}

std::string number_text(std::int16_t value) {
  const int v = value;
  std::string text(1, v < 0 ? '-' : ' ');
  text += std::to_string(std::abs(v));
  return text;
}

std::string number_text(float value) {
  // A damaged index can hold infinities and NaNs; they get a word of their own instead of digits,
  // with the sign position kept (a NaN is never negative here).
  if (std::isnan(value)) return " NAN";
  std::string text(1, value < 0 ? '-' : ' ');
  if (std::isinf(value)) return text + "INF";

  Decimal d = decimal16(value);
  d = round_half_away(d, d.exp10 - (kSingleDigits - 1));
  if (d.digits.empty()) return text + '0';

  const int s = static_cast<int>(d.digits.size());
  const int integer_digits = d.exp10 + 1;  // s + e, e being the place of the last digit
  const int last_place = d.exp10 - s + 1;
  if (integer_digits <= kSingleDigits && last_place >= -kSingleDigits) {
    if (integer_digits >= 1) {
      std::string whole = d.digits.substr(0, std::min(s, integer_digits));
      whole.resize(static_cast<std::size_t>(integer_digits), '0');
      text += whole;
      if (s > integer_digits) {
        text += '.';
        text.append(d.digits, static_cast<std::size_t>(integer_digits));
      }
    } else {
      text += '.';
      text.append(static_cast<std::size_t>(-integer_digits), '0');
      text += d.digits;
    }
    return text;
  }
  text += d.digits[0];
  if (s > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  text += 'E';
  text += exponent_text(d.exp10);
  return text;
}

}  // namespace ktx
