// For the tests of every message that carries outside text: hostile values, and a check that a
// message holds nothing a terminal would take as a command or a line of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.h"

namespace ktx::testing_text {

// Outside text as a hostile or unlucky user gives it: each one would act on a terminal if raw.
inline const std::vector<std::string>& hostile_values() {
  static const std::vector<std::string> values = {
      "a\x1b[31m",               // CSI: a colour
      "a\x1b]0;t\x07",           // OSC: the window title
      "x\nktxlst: printed all",  // a forged line
      "tab\there",               // a tab that shifts what follows
      "\r\x1b[2K",               // overwrites the line
      "csi\u009B2J",             // a C1 CSI in UTF-8
      "bare\2332J",              // a C1 CSI as a byte of an 8-bit terminal
      "del\x7f",                 // DEL
      "Z\xfcrich",               // a Latin-1 byte, not UTF-8
      "evil\u202Etxt.bin",       // an override: the rest of the line reads backwards
      "\u2067isolate\u200F",     // an isolate left open, and a mark
  };
  return values;
}

// Empty when `line` is one line a terminal shows as text (with `utf8`, well-formed UTF-8 outside
// the C1 controls and the direction controls may stay); else what in it would act.
inline std::string what_would_act(std::string_view line, bool utf8) {
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0x20 && b < 0x7f) {
      ++i;
      continue;
    }
    if (utf8 && b >= 0x80) {
      const Utf8Char c = decode_utf8(line.substr(i));
      if (c.length > 0 && c.cp >= 0xa0 && !bidi_control(c.cp)) {
        i += c.length;
        continue;
      }
    }
    return "byte " + std::to_string(b) + " at " + std::to_string(i) + " of: " + std::string(line);
  }
  return {};
}

}  // namespace ktx::testing_text
