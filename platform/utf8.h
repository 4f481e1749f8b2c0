// The one UTF-8 decoder: the character at the start of some bytes, refusing what is not one.
#pragma once

#include <cstddef>
#include <string_view>

namespace ktx {

struct Utf8Char {
  char32_t cp = 0;
  std::size_t length = 0;   // 0: the bytes start no whole character
  bool incomplete = false;  // length 0: a lead byte and continuations, fewer than it needs
  std::size_t skip = 0;     // length 0: the bytes that make up the broken character
};

// Overlong forms, surrogates and values past U+10FFFF are refused; an ASCII byte is a character.
Utf8Char decode_utf8(std::string_view bytes);

// The characters that set the direction of the text around them: the embeddings and overrides
// (U+202A-U+202E), the isolates (U+2066-U+2069) and the marks (U+200E, U+200F, U+061C). Shown
// as they are, a name can read backwards and carry the text after it along.
bool bidi_control(char32_t cp);

}  // namespace ktx
