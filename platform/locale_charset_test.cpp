// The locale's character set, read from codeset and locale names.
#include "platform/locale_charset.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(LocaleCharset, FromCodesetAndLocaleNames) {
  using enum Charset;
  EXPECT_EQ(charset_for_codeset("UTF-8"), kUtf8);
  EXPECT_EQ(charset_for_codeset("utf8"), kUtf8);
  EXPECT_EQ(charset_for_codeset("ANSI_X3.4-1968"), kAscii);
  EXPECT_EQ(charset_for_codeset("ISO-8859-1"), kLatin1);
  EXPECT_EQ(charset_for_codeset("ISO-8859-15"), kLatin9);
  EXPECT_EQ(charset_for_codeset("KOI8-R"), kAscii);
  EXPECT_EQ(charset_for_locale_name("C"), kAscii);
  EXPECT_EQ(charset_for_locale_name("POSIX"), kAscii);
  EXPECT_EQ(charset_for_locale_name("de_DE.UTF-8"), kUtf8);
  EXPECT_EQ(charset_for_locale_name("en_US.utf8"), kUtf8);
  EXPECT_EQ(charset_for_locale_name("fr_FR.ISO-8859-15@euro"), kLatin9);
  EXPECT_EQ(charset_for_locale_name("de_DE"), kAscii);
}

TEST(LocaleCharset, TheFirstVariableSetChooses) {
  using enum Charset;
  const struct {
    LocaleVariables vars;
    Charset charset;
  } cases[] = {
      {{"", "", ""}, kAscii},
      {{"", "", "C"}, kAscii},
      {{"", "", "POSIX"}, kAscii},
      {{"", "", "C.UTF-8"}, kUtf8},
      {{"", "", "xx_YY.ISO-8859-15@euro"}, kLatin9},  // no such locale: by its name
      {{"", "de_DE.ISO-8859-1", "C.UTF-8"}, kLatin1},
      {{"C", "de_DE.ISO-8859-1", "C.UTF-8"}, kAscii},
      {{"en_US.utf8", "C", "C"}, kUtf8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(locale_charset(c.vars), c.charset)
        << c.vars.lc_all << "|" << c.vars.lc_ctype << "|" << c.vars.lang;
}

}  // namespace
}  // namespace ktx
