// Number texts: 16-bit integers and single values in positional or exponent form, rounded to 7
// significant digits from their 16-digit decimal form.
#include "format/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

namespace {

// The general path: every single is exactly a double, so this is the 16-digit form of the single
// itself, correctly rounded as printf rounds. (Not std::to_chars, whose floating-point code
// would bring the maths library into every program's start-up for these few values.)
Decimal decimal16_by_printf(float value) {
  char buf[40];
  const int n = std::snprintf(buf, sizeof buf, "%.*e", kFormDigits - 1,
                              std::fabs(static_cast<double>(value)));
  const std::string_view text(buf, static_cast<std::size_t>(std::max(n, 0)));
  const std::size_t e = text.find('e');
  Decimal d;
  if (e == std::string_view::npos) return d;  // "inf" and "nan" have no digits
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] >= '0' && text[i] <= '9') d.digits += text[i];  // the point is the locale's
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  d.exp10);
  drop_trailing_zeros(d);
  if (d.digits.empty()) d.exp10 = 0;
  return d;
}

using Wide = unsigned __int128;

constexpr std::uint64_t kTen19 = 10000000000000000000u;

// 5^0 to 5^27, the powers that fit 64 bits.
constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
  return p;
}();

// Writes the decimal digits of n to out, least significant first; returns their count.
int reversed_digits(std::uint64_t n, char* out) {
  int len = 0;
  do {
    out[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return len;
}

// Decimal digits of n, most significant first; returns their count (at most 39).
int wide_digits(Wide n, char* out) {
  char rev[40];
  int len = 0;
  if ((n >> 64) == 0) {
    len = reversed_digits(static_cast<std::uint64_t>(n), rev);
  } else {
    // Groups of 19 digits, each below 2^64, the lower ones zero-padded.
    len = reversed_digits(static_cast<std::uint64_t>(n % kTen19), rev);
    while (len < 19) rev[len++] = '0';
    const Wide high = n / kTen19;
    if ((high >> 64) == 0) {
      len += reversed_digits(static_cast<std::uint64_t>(high), rev + len);
    } else {
      len += reversed_digits(static_cast<std::uint64_t>(high % kTen19), rev + len);
      while (len < 38) rev[len++] = '0';
      len += reversed_digits(static_cast<std::uint64_t>(high / kTen19), rev + len);
    }
  }
  for (int i = 0; i < len; ++i) out[i] = rev[len - 1 - i];
  return len;
}

}  // namespace

// Every page of a report formats a dozen numbers per map, so the common case is done exactly in
// integers: a single is m x 2^e2, which is the whole number m x 2^e2, or m x 5^-e2 over 10^-e2.
// That fits 128 bits for whole numbers below 2^127 and fractions of up to 41-44 binary places,
// which covers every value a map index holds; the rest go through printf. Both round the
// 16th digit to nearest, ties to even.
Decimal decimal16(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  if (biased == 0xFF) return decimal16_by_printf(value);  // not a number the reports write
  std::uint32_t m = bits & 0x7FFFFF;
  int e2 = -149;  // denormals
  if (biased != 0) {
    m |= 0x800000;
    e2 = biased - 150;
  }
  if (m == 0) return {};
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e2 += zeros;
  const int m_bits = std::bit_width(m);
  Wide n = m;
  int places = 0;  // decimal places of n
  if (e2 >= 0) {
    if (m_bits + e2 > 127) return decimal16_by_printf(value);
    n <<= e2;
  } else {
    places = -e2;
    // 5 < 2^(7/3), so m x 5^places stays below 2^128 while 3 m_bits + 7 places <= 384.
    if (3 * m_bits + 7 * places > 384) return decimal16_by_printf(value);
    for (int left = places; left > 0; left -= 27) n *= kPowersOfFive[std::min(left, 27)];
  }
  char buf[40];
  int len = wide_digits(n, buf);
  Decimal d;
  d.exp10 = len - 1 - places;
  if (len > kFormDigits) {
    // Round at the 16th digit: above a half up, below down, an exact half to the even digit.
    const char first = buf[kFormDigits];
    bool rest_zero = true;
    for (int i = kFormDigits + 1; i < len; ++i) rest_zero = rest_zero && buf[i] == '0';
    const bool odd = (buf[kFormDigits - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (!rest_zero || odd));
    len = kFormDigits;
    if (up) {
      int i = len - 1;
      while (i >= 0 && buf[i] == '9') buf[i--] = '0';
      if (i < 0) {
        buf[0] = '1';  // all nines: 10...0 one place higher
        ++d.exp10;
      } else {
        ++buf[i];
      }
    }
  }
  while (len > 0 && buf[len - 1] == '0') --len;
  d.digits.assign(buf, static_cast<std::size_t>(len));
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

char* put_number_text(char* out, float value) {
  // Whole numbers below 10^7 (counters, map numbers) have at most seven digits, all exact: their
  // text is their digits.
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
    char digits[7];
    int n = 0;
    auto v = static_cast<std::uint32_t>(std::fabs(value));
    do digits[n++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    *out++ = value < 0 ? '-' : ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
  }
  const std::string text = number_text_general(value);
  return std::copy(text.begin(), text.end(), out);
}

std::string number_text(float value) {
  char text[kMaxNumberText];
  return std::string(text, put_number_text(text, value));
}

std::string number_text_general(float value) {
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
