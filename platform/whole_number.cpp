// Decimal digits to a number, refusing anything else and never overflowing.
#include "platform/whole_number.h"

namespace ktx {

WholeNumber parse_whole_number(std::string_view text, std::uint64_t largest) {
  WholeNumber n;
  if (text.empty()) return n;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return n;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (!n.too_large && value > (largest - digit) / 10) n.too_large = true;
    if (!n.too_large) value = value * 10 + digit;
  }
  n.valid = true;
  if (!n.too_large) n.value = value;
  return n;
}

}  // namespace ktx
