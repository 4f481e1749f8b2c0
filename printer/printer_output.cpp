// Printer command output made safe for the terminal: lines prefixed, control and stray bytes
// escaped.
#include "printer/printer_output.h"

#include "platform/hex_escape.h"

namespace ktx {

namespace {

constexpr std::string_view kPrefix = "ktxlst: printer: ";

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
    append_escaped(out, line, EscapePolicy::kMessage, utf8);
    lines.push_back(std::move(out));
  }
  return lines;
}

}  // namespace ktx
