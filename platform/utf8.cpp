// Decoding one UTF-8 character.
#include "platform/utf8.h"

namespace ktx {

namespace {

struct CharRange {
  char32_t first, last;
};

constexpr CharRange kBidiControls[] = {
    {0x061C, 0x061C},  // arabic letter mark
    {0x200E, 0x200F},  // left-to-right and right-to-left marks
    {0x202A, 0x202E},  // embeddings, the pop, overrides
    {0x2066, 0x2069},  // isolates and their pop
};

}  // namespace

bool bidi_control(char32_t cp) {
  for (const CharRange& r : kBidiControls)
    if (cp >= r.first && cp <= r.last) return true;
  return false;
}

Utf8Char decode_utf8(std::string_view bytes) {
  Utf8Char c;
  if (bytes.empty()) return c;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  std::size_t len = 0;
  char32_t cp = 0;
  c.skip = 1;
  if (b0 < 0x80) {
    return {b0, 1, false, 0};
  } else if (b0 >= 0xc2 && b0 <= 0xdf) {
    len = 2, cp = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    len = 3, cp = b0 & 0x0f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    len = 4, cp = b0 & 0x07;
  } else {
    return c;
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 1; i < len; ++i) {
    c.skip = i;
    if (i == bytes.size()) {
      c.incomplete = true;  // cut short: more bytes may complete it
      return c;
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xc0) != 0x80) return c;  // the byte that broke it is not part of it
    cp = (cp << 6) | (b & 0x3f);
  }
  c.skip = len;
  if (cp < kSmallest[len] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return c;
  return {cp, len, false, 0};
}

}  // namespace ktx
