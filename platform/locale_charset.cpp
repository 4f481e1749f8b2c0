// The character set of the locale: what text written to the terminal and to standard error is
// shown in.
#include "platform/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

namespace ktx {

namespace {

// The codeset's name without case, '-' or '_': "ISO-8859-1", "iso88591" and "ISO_8859-1" alike.
std::string squeezed(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

Charset charset_for_codeset(std::string_view codeset) {
  const std::string name = squeezed(codeset);
  if (name == "UTF8") return Charset::kUtf8;
  if (name == "ISO88591" || name == "LATIN1") return Charset::kLatin1;
  if (name == "ISO885915" || name == "LATIN9") return Charset::kLatin9;
  return Charset::kAscii;
}

Charset charset_for_locale_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return Charset::kAscii;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return charset_for_codeset(codeset);
}

Charset locale_charset(const LocaleVariables& vars) {
  // The first that is set and not empty chooses, as for the C library's own "" locale.
  std::string name = "C";
  for (const std::string* v : {&vars.lc_all, &vars.lc_ctype, &vars.lang}) {
    if (!v->empty()) {
      name = *v;
      break;
    }
  }
  // A name that names its codeset is taken at its word, with no locale files read at start-up:
  // the C library finds a locale's files by that codeset, so one it has agrees with the name and
  // one it lacks is judged by the name below anyway. "C" and "POSIX" are its own ASCII locale.
  if (name == "C" || name == "POSIX") return Charset::kAscii;
  if (name.find('.') != std::string::npos && name.find('/') == std::string::npos)
    return charset_for_locale_name(name);
  // Only a name without a codeset (an alias, "de_DE") needs the system's files. A locale object
  // of our own: the program's global locale (and with it number formatting) stays "C".
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr))) {
    const Charset charset = charset_for_codeset(nl_langinfo_l(CODESET, loc));
    freelocale(loc);
    return charset;
  }
  return charset_for_locale_name(name);
}

}  // namespace ktx
