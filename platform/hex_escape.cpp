// Escaping bytes as \xHH and reading them back.
#include "platform/hex_escape.h"

#include <cstdint>

#include "platform/utf8.h"

namespace ktx {

namespace {

// Turns bytes into text and back. append_escaped walks the input once, copying what its policy
// allows and handing the rest to append_hex; escaped wraps it for a fresh string.
// unescaped_csv_field reverses only kCsvField, since kMessage gives a literal backslash no form of
// its own.
void append_hex(std::string& out, std::uint8_t b) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void append_escaped(std::string& out, std::string_view bytes, EscapePolicy policy, bool utf8) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (policy == EscapePolicy::kCsvField) {
      if (b == '\\') {
        out += "\\\\";
      } else if (b >= 0x20 && b < 0x7f) {
        out += bytes[i];
      } else {
        append_hex(out, b);
      }
      ++i;
      continue;
    }
    const bool line_layout = (b == '\t' || b == '\n') && policy == EscapePolicy::kMessage;
    if ((b >= 0x20 && b < 0x7f) || line_layout) {
      out += bytes[i++];
      continue;
    }
    if (utf8 && b >= 0x80) {
      // C1 controls (U+0080-U+009F) are commands to a terminal as much as C0 ones, and a
      // direction control turns the line it is on around.
      const Utf8Char c = decode_utf8(bytes.substr(i));
      if (c.length > 0 && c.cp >= 0xa0 && !bidi_control(c.cp)) {
        out.append(bytes.substr(i, c.length));
        i += c.length;
        continue;
      }
    }
    append_hex(out, b);
    ++i;
  }
}

std::string escaped(std::string_view bytes, EscapePolicy policy, bool utf8) {
  std::string out;
  append_escaped(out, bytes, policy, utf8);
  return out;
}

std::optional<std::string> unescaped_csv_field(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex_digit(text[i + 2]) >= 0 &&
               hex_digit(text[i + 3]) >= 0) {
      // For "\x4a" this is 4 * 16 + 10 = 74, the letter J.
      out += static_cast<char>(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]));
      i += 3;
    } else {
      // A lone backslash at the end, or "\x4" cut short, rejects the whole field.
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace ktx
