// Lines for standard error at the end of the run.
#include "platform/end_messages.h"

#include "platform/descriptor_io.h"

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

void write_end_messages(Waiter& waiter) {
  std::string text;
  for (const std::string& line : kept_lines()) text += line + '\n';
  kept_lines().clear();
  // Standard error may be a pipe that is gone: what cannot be written is dropped.
  Deadline endless = waiter.deadline(-1);
  write_all(waiter, 2, text, endless, {.on_signal = OnSignal::kGoOn});
}

}  // namespace ktx
