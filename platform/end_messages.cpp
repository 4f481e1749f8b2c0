// Lines for standard error at the end of the run.
#include "platform/end_messages.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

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

void write_end_messages(bool quiet) {
  std::string text;
  for (const KeptLine& line : kept_lines())
    if (!quiet || line.kind == EndMessage::kFailure) text += line.text + '\n';
  kept_lines().clear();
  // Standard error may be a pipe that is gone: what cannot be written is dropped.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(2, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace ktx
