// Code page 437: the glyph of every screen code as Unicode and UTF-8, and the way back for keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ktx {

// The glyph the text screen shows for a code; code 0 shows as a blank.
char32_t cp437_glyph(std::uint8_t code);

void append_utf8(std::string& out, char32_t cp);
void append_cp437_utf8(std::string& out, std::uint8_t code);

// The code 128-255 whose glyph is `cp`, for typed non-ASCII characters; none when it has no glyph.
std::optional<std::uint8_t> cp437_code_for(char32_t cp);

}  // namespace ktx
