// Shortest texts of singles: whole and few-decimal values digit by digit, the rest by to_chars.
#include "format/shortest_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace ktx {

namespace {

constexpr int kQuickDecimals = 4;
constexpr double kPowersOfTen[kQuickDecimals + 1] = {1, 10, 100, 1000, 10000};
// Below this every shortest text is positional (to_chars takes the exponent form only where it
// is shorter: 1e+05 against 100000), and v * 10^4 is exact in a double.
constexpr float kQuickLimit = 100000;

void append_by_to_chars(std::string& out, float value) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, result.ptr);
}

// The text of n / 10^decimals for 0 < n, written as to_chars would: positional, except a lone
// digit in the fourth place, "5e-04", which is shorter than "0.0005".
void append_scaled(std::string& out, std::uint64_t n, int decimals) {
  if (decimals == 4 && n < 10) {
    out += static_cast<char>('0' + n);
    out += "e-04";
    return;
  }
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (count <= decimals) {
    out += "0.";
    out.append(static_cast<std::size_t>(decimals - count), '0');
    decimals = count;
  }
  for (int i = count - 1; i >= 0; --i) {
    out += digits[i];
    if (i == decimals && i > 0) out += '.';
  }
}

// The whole number nearest to 0 <= x < 2^52, halves to even, as rint does in the default
// rounding mode, without a call into libm: adding 2^52 leaves no bits for a fraction.
double nearest_whole(double x) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  return (x + kNoFraction) - kNoFraction;
}

// False when the value needs more than kQuickDecimals decimals, or is too large or not finite.
bool append_quick(std::string& out, float value) {
  const float magnitude = std::fabs(value);
  if (!(magnitude < kQuickLimit)) return false;  // NaN too
  if (std::signbit(value)) out += '-';
  if (magnitude == 0) {
    out += '0';
    return true;
  }
  if (const double whole = nearest_whole(magnitude); whole == magnitude) {
    append_scaled(out, static_cast<std::uint64_t>(whole), 0);
    return true;
  }
  for (int decimals = 1; decimals <= kQuickDecimals; ++decimals) {
    const double n = nearest_whole(static_cast<double>(magnitude) * kPowersOfTen[decimals]);
    // n / 10^d rounds to a double and then to a single without a second rounding error: a
    // decimal of four places lies too far from a single's halfway point to land on it.
    if (n == 0 || static_cast<float>(n / kPowersOfTen[decimals]) != magnitude) continue;
    append_scaled(out, static_cast<std::uint64_t>(n), decimals);
    return true;
  }
  if (std::signbit(value)) out.pop_back();
  return false;
}

}  // namespace

void append_shortest_number(std::string& out, float value) {
  if (!append_quick(out, value)) append_by_to_chars(out, value);
}

std::string shortest_number(float value) {
  std::string text;
  append_shortest_number(text, value);
  return text;
}

void append_shortest_real(std::string& out, float value) {
  const std::size_t start = out.size();
  append_shortest_number(out, value);
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

std::string shortest_real(float value) {
  std::string text;
  append_shortest_real(text, value);
  return text;
}

std::string shortest_number_by_to_chars(float value) {
  std::string text;
  append_by_to_chars(text, value);
  return text;
}

}  // namespace ktx
