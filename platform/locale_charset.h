// The character set of the locale, which is what the terminal shows text in: from the locale
// variables, as the C library would choose it.
#pragma once

#include <string>
#include <string_view>

namespace ktx {

enum class Charset { kUtf8, kLatin1, kLatin9, kAscii };

// From a codeset name as the C library gives it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...);
// a set not known here counts as ASCII, which every terminal shows.
Charset charset_for_codeset(std::string_view codeset);
// From a locale name ("de_DE.UTF-8", "C", "en_US.ISO-8859-15@euro"): the codeset it names; a name
// that names none counts as ASCII.
Charset charset_for_locale_name(std::string_view name);

// The locale variables, as the environment gives them (empty when unset).
struct LocaleVariables {
  std::string lc_all, lc_ctype, lang;
};

// The character set of the locale the variables choose. A locale the system does not have is
// judged by its name.
Charset locale_charset(const LocaleVariables& vars);

}  // namespace ktx
