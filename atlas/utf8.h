// Reading UTF-8 one code point at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ktx {

// The code point starting at text[i], moving i past it. An ill-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut short)
// gives none and moves i past its first byte only.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& i);

}  // namespace ktx
