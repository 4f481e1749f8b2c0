// The one \xHH escaper, with its two policies: text for a terminal (messages, a printer command's
// lines) and the byte fields of a CSV.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ktx {

enum class EscapePolicy {
  // Printable ASCII, tab and newline stay; with `utf8` so do well-formed UTF-8 characters other
  // than controls. C0 and C1 controls, the direction controls (bidi_control), DEL, bad UTF-8
  // (and every high byte without `utf8`) are escaped, so that nothing reaches the terminal as a
  // command or turns its line around.
  kMessage,
  // Outside text inside a message (a path, an argument, a field): as kMessage, but tab and
  // newline are escaped too, so that only the message's own line ends stay.
  kMessageValue,
  // Printable ASCII stays, a backslash is "\\", every other byte is escaped.
  kCsvField,
};

void append_escaped(std::string& out, std::string_view bytes, EscapePolicy policy,
                    bool utf8 = false);
std::string escaped(std::string_view bytes, EscapePolicy policy, bool utf8 = false);

// The bytes of a kCsvField text ("\xHH" in either case); none when a backslash starts anything
// but "\\" or "\xHH".
std::optional<std::string> unescaped_csv_field(std::string_view text);

}  // namespace ktx
