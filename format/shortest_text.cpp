// Shortest texts of singles: whole and few-decimal values digit by digit, the rest by to_chars.
#include "format/shortest_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ktx {

namespace {

constexpr int kQuickDecimals = 4;
constexpr double kPowersOfTen[kQuickDecimals + 1] = {1, 10, 100, 1000, 10000};
// Below this every shortest text is positional (to_chars takes the exponent form only where it
// is shorter: 1e+05 against 100000), and v * 10^4 is exact in a double.
constexpr float kQuickLimit = 100000;

// The text of a single by to_chars, into `text` (at least kTextRoom bytes); its length.
constexpr int kTextRoom = 32;
int to_chars_text(float value, char* text) {
  return static_cast<int>(std::to_chars(text, text + kTextRoom, value).ptr - text);
}

// The text of n / 10^decimals for 0 < n, written as to_chars would: positional, except a lone
// digit in the fourth place, "5e-04", which is shorter than "0.0005". Its length.
int scaled_text(std::uint64_t n, int decimals, char* text) {
  if (decimals == 4 && n < 10) {
    text[0] = static_cast<char>('0' + n);
    std::memcpy(text + 1, "e-04", 4);
    return 5;
  }
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  char* out = text;
  if (count <= decimals) {
    *out++ = '0';
    *out++ = '.';
    for (int i = decimals - count; i > 0; --i) *out++ = '0';
    decimals = count;
  }
  for (int i = count - 1; i >= 0; --i) {
    *out++ = digits[i];
    if (i == decimals && i > 0) *out++ = '.';
  }
  return static_cast<int>(out - text);
}

// The whole number nearest to 0 <= x < 2^52, halves to even, as rint does in the default
// rounding mode, without a call into libm: adding 2^52 leaves no bits for a fraction.
double nearest_whole(double x) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  return (x + kNoFraction) - kNoFraction;
}

// The quick way into `text` (kTextRoom bytes): its length, 0 when the value needs more than
// kQuickDecimals decimals, or is too large or not finite. `whole`: the text has no point and no
// exponent.
int quick_text(float value, char* text, bool& whole) {
  const float magnitude = std::fabs(value);
  if (!(magnitude < kQuickLimit)) return 0;  // NaN too
  const int sign = std::signbit(value) ? 1 : 0;
  text[0] = '-';
  whole = true;
  if (magnitude == 0) {
    text[sign] = '0';
    return sign + 1;
  }
  if (const double n = nearest_whole(magnitude); n == magnitude)
    return sign + scaled_text(static_cast<std::uint64_t>(n), 0, text + sign);
  whole = false;
  for (int decimals = 1; decimals <= kQuickDecimals; ++decimals) {
    const double n = nearest_whole(static_cast<double>(magnitude) * kPowersOfTen[decimals]);
    // n / 10^d rounds to a double and then to a single without a second rounding error: a
    // decimal of four places lies too far from a single's halfway point to land on it.
    if (n == 0 || static_cast<float>(n / kPowersOfTen[decimals]) != magnitude) continue;
    return sign + scaled_text(static_cast<std::uint64_t>(n), decimals, text + sign);
  }
  return 0;
}

}  // namespace

namespace {

// shortest_number's text into `text` (kTextRoom bytes); its length.
int number_text(float value, char* text, bool& whole) {
  const int length = quick_text(value, text, whole);
  if (length > 0) return length;
  const int slow = to_chars_text(value, text);
  whole = std::string_view(text, static_cast<std::size_t>(slow)).find_first_of(".e") ==
          std::string_view::npos;  // "nan", "inf" too
  return slow;
}

}  // namespace

void append_shortest_number(std::string& out, float value) {
  char text[kTextRoom];
  bool whole = false;
  out.append(text, static_cast<std::size_t>(number_text(value, text, whole)));
}

std::string shortest_number(float value) {
  std::string text;
  append_shortest_number(text, value);
  return text;
}

void append_shortest_real(std::string& out, float value) {
  char text[kTextRoom + 2];
  bool whole = false;
  int length = number_text(value, text, whole);
  if (whole) {
    std::memcpy(text + length, ".0", 2);
    length += 2;
  }
  out.append(text, static_cast<std::size_t>(length));
}

std::string shortest_real(float value) {
  std::string text;
  append_shortest_real(text, value);
  return text;
}

namespace {

// The kept text of a value, made now if it is not kept; nullptr for one too long to keep, made
// into `text` (kTextRoom + 2 bytes) with its length in `length`.
const RepeatedTexts::Kept* kept_text(RepeatedTexts& texts, float value, bool real, char* text,
                                     int& length) {
  const auto bits = std::bit_cast<std::uint32_t>(value);  // -0.0 is not 0.0
  // Fibonacci hashing: the top bits of the product stir every bit of the value's.
  static_assert(RepeatedTexts::kKept == 1024);
  RepeatedTexts::Kept& k = texts.kept[(bits * 2654435769u) >> 22];
  if (k.length != 0 && k.bits == bits) return &k;
  bool whole = false;
  length = number_text(value, text, whole);
  const int real_length = whole ? length + 2 : length;
  std::memcpy(text + length, ".0", 2);
  if (real_length > static_cast<int>(sizeof k.text)) {
    if (real) length = real_length;
    return nullptr;
  }
  k.bits = bits;
  k.length = static_cast<std::uint8_t>(length);
  k.real_length = static_cast<std::uint8_t>(real_length);
  std::memcpy(k.text, text, static_cast<std::size_t>(real_length));
  return &k;
}

}  // namespace

void append_repeated(std::string& out, RepeatedTexts& texts, float value, bool real) {
  char text[kTextRoom + 2];
  int length = 0;
  if (const RepeatedTexts::Kept* k = kept_text(texts, value, real, text, length))
    out.append(k->text, real ? k->real_length : k->length);
  else
    out.append(text, static_cast<std::size_t>(length));
}

char* put_repeated(char* at, RepeatedTexts& texts, float value, bool real) {
  char text[kTextRoom + 2];
  int length = 0;
  if (const RepeatedTexts::Kept* k = kept_text(texts, value, real, text, length)) {
    std::memcpy(at, k->text, sizeof k->text);  // the whole room: a fixed copy is quicker
    return at + (real ? k->real_length : k->length);
  }
  std::memcpy(at, text, static_cast<std::size_t>(length));
  return at + length;
}

void append_repeated(std::string& out, RepeatedTexts& texts, float value) {
  append_repeated(out, texts, value, texts.real);
}

std::string shortest_number_by_to_chars(float value) {
  char text[kTextRoom];
  return std::string(text, static_cast<std::size_t>(to_chars_text(value, text)));
}

}  // namespace ktx
