// Printer command output made safe for the terminal: lines prefixed, control and stray bytes
// escaped.
#include "platform/printer_output.h"

#include <cstdio>

namespace ktx {

namespace {

constexpr std::string_view kPrefix = "ktxlst: printer: ";

// Length of the well-formed UTF-8 character at the start of `s` that is no control (C1 controls
// U+0080-U+009F included), or 0.
std::size_t utf8_printable_length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = 0;
  char32_t cp = 0;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    len = 2, cp = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    len = 3, cp = b0 & 0x0f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    len = 4, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[len] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
  if (cp < 0xa0) return 0;
  return len;
}

void append_escaped(std::string& out, std::string_view line, bool utf8) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto b = static_cast<unsigned char>(line[i]);
    if ((b >= 0x20 && b < 0x7f) || b == '\t') {
      out += line[i++];
      continue;
    }
    if (const std::size_t n = utf8 && b >= 0x80 ? utf8_printable_length(line.substr(i)) : 0) {
      out.append(line.substr(i, n));
      i += n;
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    out += hex;
    ++i;
  }
}

}  // namespace

std::vector<std::string> printer_output_lines(std::string_view bytes, bool utf8) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    std::string out(kPrefix);
    append_escaped(out, line, utf8);
    lines.push_back(std::move(out));
  }
  return lines;
}

}  // namespace ktx
