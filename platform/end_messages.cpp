// Lines for standard error at the end of the run.
#include "platform/end_messages.h"

#include <utility>
#include <vector>

#include "platform/descriptor_io.h"
#include "platform/hex_escape.h"

namespace ktx {

namespace {

struct KeptLine {
  std::string text;
  EndMessage kind;
};

std::vector<KeptLine>& kept_lines() {
  static std::vector<KeptLine> lines;
  return lines;
}

}  // namespace

void add_end_message(std::string line, EndMessage kind) {
  kept_lines().push_back({std::move(line), kind});
}

void write_end_messages(Waiter& waiter, bool quiet, bool utf8) {
  // Paths, the printer's name and a command's words come from outside: no control byte of them
  // reaches the terminal as a command. Text already escaped stays as it is.
  std::string text;
  for (const KeptLine& line : kept_lines()) {
    if (quiet && line.kind != EndMessage::kFailure) continue;
    append_escaped(text, line.text, EscapePolicy::kMessage, utf8);
    text += '\n';
  }
  kept_lines().clear();
  // Standard error may be a pipe that is gone: what cannot be written is dropped.
  write_all_untimed(waiter, 2, text, OnSignal::kGoOn);
}

}  // namespace ktx
