// Glyphs for terminals that are not UTF-8: the look-alike table.
#include "terminal/terminal_charset.h"

#include <array>

#include "codepage/cp437.h"

namespace ktx {

namespace {

// For each code 0-255: the ASCII character drawn when the terminal's set lacks the glyph. Codes
// 32-126 are themselves; the rest follow the glyph table of code page 437 row by row.
constexpr std::array<char, 256> make_look_alikes() {
  constexpr std::string_view kLow =  // 00-1F: faces, suits, arrows, triangles
      " oo****.#o#oo***><|!PS-|^v><L-^v";
  constexpr std::string_view kHigh =
      "^"                  // 7F house
      "CueaaaaceeeiiiAA"   // 80
      "EaAooouuyOUcLYPf"   // 90
      "aiounNao?--//!<>"   // A0
      ".:#|++++++|+++++"   // B0 shades, lines and corners
      "++++-++++++++=++"   // C0
      "+++++++++++#_||\""  // D0 ... full, lower, left, right and upper half block
      "aBGpEoutOOOd8oen"   // E0 Greek and maths
      "=+><||/~o..vn2# ";  // F0
  static_assert(kLow.size() == 32 && kHigh.size() == 129);
  std::array<char, 256> table{};
  for (std::size_t i = 0; i < kLow.size(); ++i) table[i] = kLow[i];
  for (std::size_t i = 32; i < 127; ++i) table[i] = static_cast<char>(i);
  for (std::size_t i = 0; i < kHigh.size(); ++i) table[127 + i] = kHigh[i];
  return table;
}

constexpr std::array<char, 256> kLookAlikes = make_look_alikes();

bool in_latin1(char32_t cp) { return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF); }

// The places where ISO-8859-15 differs from Latin-1 and code page 437 has a glyph.
bool in_latin9(char32_t cp) { return in_latin1(cp) && cp != 0xBC && cp != 0xBD; }

}  // namespace

char ascii_look_alike(std::uint8_t code) { return kLookAlikes[code]; }

void append_glyph(std::string& out, std::uint8_t code, Charset charset) {
  const char32_t cp = cp437_glyph(code);
  switch (charset) {
    case Charset::kUtf8:
      append_utf8(out, cp);
      return;
    case Charset::kLatin1:
      if (in_latin1(cp)) {
        out += static_cast<char>(cp);
        return;
      }
      break;
    case Charset::kLatin9:
      if (in_latin9(cp)) {
        out += static_cast<char>(cp);
        return;
      }
      break;
    case Charset::kAscii:
      break;
  }
  out += kLookAlikes[code];
}

}  // namespace ktx
