// The character set the terminal shows text in, taken from the locale, and the code page 437
// glyphs written in it: as themselves where the set has them, as ASCII look-alikes elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ktx {

enum class TerminalCharset { kUtf8, kLatin1, kLatin9, kAscii };

// From a codeset name as the C library gives it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...);
// a set not known here counts as ASCII, which every terminal shows.
TerminalCharset charset_for_codeset(std::string_view codeset);
// From a locale name ("de_DE.UTF-8", "C", "en_US.ISO-8859-15@euro"): the codeset it names; a name
// that names none counts as ASCII.
TerminalCharset charset_for_locale_name(std::string_view name);

// The locale variables, as the environment gives them (empty when unset).
struct LocaleVariables {
  std::string lc_all, lc_ctype, lang;
};

// The character set of the locale the variables choose. A locale the system does not have is
// judged by its name.
TerminalCharset locale_terminal_charset(const LocaleVariables& vars);

// The printable ASCII character that looks most like the glyph of a code ('#' for the full
// block, '+' for box corners, 'e' for e acute).
char ascii_look_alike(std::uint8_t code);

// The bytes that show the glyph of `code` on a terminal in `charset`.
void append_glyph(std::string& out, std::uint8_t code, TerminalCharset charset);

}  // namespace ktx
