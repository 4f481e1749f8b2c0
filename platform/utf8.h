// The one UTF-8 decoder: the character at the start of some bytes, refusing what is not one.
#pragma once

#include <cstddef>
#include <string_view>

namespace ktx {

struct Utf8Char {
  char32_t cp = 0;
  std::size_t length = 0;   // 0: the bytes start no whole character
  bool incomplete = false;  // length 0, but the bytes so far begin one: more may complete it
};

// Overlong forms, surrogates and values past U+10FFFF are refused; an ASCII byte is a character.
Utf8Char decode_utf8(std::string_view bytes);

}  // namespace ktx
