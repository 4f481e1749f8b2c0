// Glyphs on terminals that are not UTF-8: the look-alike table and the bytes per character set.
#include "terminal/terminal_charset.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

std::string glyph(std::uint8_t code, Charset charset) {
  std::string out;
  append_glyph(out, code, charset);
  return out;
}

TEST(TerminalGlyphs, GlyphsPerCharacterSet) {
  using enum Charset;
  struct Case {
    std::uint8_t code;
    Charset charset;
    std::string_view bytes;
  };
  const Case cases[] = {
      {'A', kAscii, "A"},      {'A', kLatin1, "A"},     {'A', kUtf8, "A"},
      {0xDB, kAscii, "#"},     {0xDB, kLatin1, "#"},    {0xDB, kUtf8, "\xe2\x96\x88"},
      {0xDD, kAscii, "|"},     {0xB0, kAscii, "."},     {0xB1, kAscii, ":"},
      {0xB2, kAscii, "#"},     {0xC4, kAscii, "-"},     {0xB3, kAscii, "|"},
      {0xC9, kAscii, "+"},     {0xCD, kLatin1, "="},    {0x18, kAscii, "^"},
      {0x19, kLatin1, "v"},    {0x1A, kAscii, ">"},     {0x1B, kAscii, "<"},
      {0x82, kAscii, "e"},     {0x82, kLatin1, "\xe9"}, {0x82, kLatin9, "\xe9"},
      {0x81, kLatin1, "\xfc"}, {0x9A, kAscii, "U"},     {0xE1, kLatin1, "\xdf"},
      {0xAB, kLatin1, "\xbd"}, {0xAB, kLatin9, "/"},    {0xF8, kLatin1, "\xb0"},
      {0xF9, kLatin1, "."},    {0x00, kAscii, " "},     {0x7F, kLatin1, "^"},
      {0xFF, kAscii, " "},     {0x14, kLatin1, "\xb6"}, {0x15, kAscii, "S"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyph(c.code, c.charset), c.bytes) << "code " << int{c.code};
}

// The look-alikes never send a control code or a byte the terminal would read as another set.
TEST(TerminalGlyphs, EveryCodeIsOnePrintableByteOutsideUtf8) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const char look = ascii_look_alike(c);
    EXPECT_TRUE(look >= 0x20 && look <= 0x7E) << "code " << code;
    EXPECT_EQ(glyph(c, Charset::kAscii), std::string(1, look));
    for (Charset set : {Charset::kLatin1, Charset::kLatin9}) {
      const std::string bytes = glyph(c, set);
      ASSERT_EQ(bytes.size(), 1u) << "code " << code;
      const auto b = static_cast<unsigned char>(bytes[0]);
      EXPECT_TRUE((b >= 0x20 && b <= 0x7E) || b >= 0xA0) << "code " << code;
    }
  }
}

}  // namespace
}  // namespace ktx
