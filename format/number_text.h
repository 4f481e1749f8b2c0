// Decimal text of numbers: the 16-digit decimal form of a single value, rounding it halves away
// from zero, and the plain number texts of print items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ktx {

// A non-negative decimal: digits d1 d2 ... with d1 at the power of ten exp10. No leading zero
// and no trailing zeros; empty digits is zero.
struct Decimal {
  std::string digits;
  int exp10 = 0;
  bool operator==(const Decimal&) const = default;
};

// The magnitude of a finite single value as 16 significant digits, correctly rounded.
Decimal decimal16(float value);

// Rounds to the place 10^last_place, halves away from zero, with carries.
Decimal round_half_away(Decimal d, int last_place);

// An exponent's sign and at least two digits: "+07", "-45", "+100".
std::string exponent_text(int exp10);

// Number texts without the item's trailing blank: " 700", "-5", " .5", " 2.5E+07".
std::string number_text(std::int16_t value);
std::string number_text(float value);
// Room for any number text of a single: "-1.234567E-45" is the longest.
constexpr std::size_t kMaxNumberText = 16;
// The same text written at out, which has room for kMaxNumberText; returns its end.
char* put_number_text(char* out, float value);
// The same by the general way, through the 16-digit form; number_text takes a shorter way for
// whole numbers below 10^7, which a test holds to this one.
std::string number_text_general(float value);

}  // namespace ktx
