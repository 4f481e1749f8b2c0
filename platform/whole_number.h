// The one reader of whole numbers given as text (a timeout, a resolution, a count of seconds).
#pragma once

#include <cstdint>
#include <string_view>

namespace ktx {

struct WholeNumber {
  bool valid = false;      // one or more decimal digits and nothing else (no sign, blank, unit)
  bool too_large = false;  // valid, but above the largest value asked for
  std::uint64_t value = 0;  // when valid and not too large
};

WholeNumber parse_whole_number(std::string_view text, std::uint64_t largest);

}  // namespace ktx
