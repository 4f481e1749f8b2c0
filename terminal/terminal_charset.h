// The code page 437 glyphs written in the terminal's character set: as themselves where the set
// has them, as ASCII look-alikes elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/locale_charset.h"

namespace ktx {

// The printable ASCII character that looks most like the glyph of a code ('#' for the full
// block, '+' for box corners, 'e' for e acute).
char ascii_look_alike(std::uint8_t code);

// The bytes that show the glyph of `code` on a terminal in `charset`.
void append_glyph(std::string& out, std::uint8_t code, Charset charset);

}  // namespace ktx
