// Lines for standard error at the end of the run.
#include "platform/end_messages.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace ktx {

namespace {

std::vector<std::string>& kept_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void add_end_message(std::string line) { kept_lines().push_back(std::move(line)); }

void write_end_messages() {
  std::string text;
  for (const std::string& line : kept_lines()) text += line + '\n';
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
