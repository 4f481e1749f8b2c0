// Glyphs for terminals that are not UTF-8: the look-alike table and the locale's codeset.
#include "platform/terminal_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <array>

#include "platform/cp437.h"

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

// The codeset's name without case, '-' or '_': "ISO-8859-1", "iso88591" and "ISO_8859-1" alike.
std::string squeezed(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

bool in_latin1(char32_t cp) { return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF); }

// The places where ISO-8859-15 differs from Latin-1 and code page 437 has a glyph.
bool in_latin9(char32_t cp) { return in_latin1(cp) && cp != 0xBC && cp != 0xBD; }

}  // namespace

TerminalCharset charset_for_codeset(std::string_view codeset) {
  const std::string name = squeezed(codeset);
  if (name == "UTF8") return TerminalCharset::kUtf8;
  if (name == "ISO88591" || name == "LATIN1") return TerminalCharset::kLatin1;
  if (name == "ISO885915" || name == "LATIN9") return TerminalCharset::kLatin9;
  return TerminalCharset::kAscii;
}

TerminalCharset charset_for_locale_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return TerminalCharset::kAscii;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return charset_for_codeset(codeset);
}

TerminalCharset locale_terminal_charset(const LocaleVariables& vars) {
  // The first that is set and not empty chooses, as for the C library's own "" locale.
  std::string name = "C";
  for (const std::string* v : {&vars.lc_all, &vars.lc_ctype, &vars.lang}) {
    if (!v->empty()) {
      name = *v;
      break;
    }
  }
  // A locale object of our own: the program's global locale (and with it number formatting)
  // stays "C".
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr))) {
    const TerminalCharset charset = charset_for_codeset(nl_langinfo_l(CODESET, loc));
    freelocale(loc);
    return charset;
  }
  return charset_for_locale_name(name);
}

char ascii_look_alike(std::uint8_t code) { return kLookAlikes[code]; }

void append_glyph(std::string& out, std::uint8_t code, TerminalCharset charset) {
  const char32_t cp = cp437_glyph(code);
  switch (charset) {
    case TerminalCharset::kUtf8:
      append_utf8(out, cp);
      return;
    case TerminalCharset::kLatin1:
      if (in_latin1(cp)) {
        out += static_cast<char>(cp);
        return;
      }
      break;
    case TerminalCharset::kLatin9:
      if (in_latin9(cp)) {
        out += static_cast<char>(cp);
        return;
      }
      break;
    case TerminalCharset::kAscii:
      break;
  }
  out += kLookAlikes[code];
}

}  // namespace ktx
