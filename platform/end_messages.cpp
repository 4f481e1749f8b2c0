// Lines for standard error at the end of the run.
#include "platform/end_messages.h"

#include <utility>
#include <vector>

#include "platform/descriptor_io.h"

namespace ktx {

namespace {

struct KeptLine {
  MessageText text;
  EndMessage kind;
};

std::vector<KeptLine>& kept_lines() {
  static std::vector<KeptLine> lines;
  return lines;
}

}  // namespace

void add_end_message(MessageText line, EndMessage kind) {
  kept_lines().push_back({std::move(line), kind});
}

void write_end_messages(Waiter& waiter, bool quiet, bool utf8) {
  std::string text;
  for (const KeptLine& line : kept_lines()) {
    if (quiet && line.kind != EndMessage::kFailure) continue;
    text += line.text.text(utf8);
    text += '\n';
  }
  kept_lines().clear();
  // Standard error may be a pipe that is gone: what cannot be written is dropped.
  write_all_untimed(waiter, 2, text, OnSignal::kGoOn);
}

}  // namespace ktx
