// A tool's input and standard output, on the platform's one read and write loop.
#include "tool/tool_io.h"

#include <cerrno>

#include "platform/descriptor_io.h"
#include "platform/spool_file.h"
#include "platform/unique_fd.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

MessageText error_reason(int error) { return MessageText::own(error_text(error)); }

MessageText spool_failure(const std::string& dir, int error) {
  const MessageText from = dir == kDefaultSpoolDirectory ? MessageText() : " (TMPDIR)";
  return "cannot use the spool directory " + OutsideText(dir) + from + ": " + error_reason(error);
}

MessageText input_name(const std::string& path) {
  return path == "-" ? MessageText("standard input") : OutsideText(path);
}

void read_input(Waiter& waiter, const std::string& path, const InputWords& words,
                const std::function<void(std::string_view)>& take, std::size_t limit) {
  const bool stdin_input = path == "-";
  const MessageText what = input_name(path);
  UniqueFd owned;
  if (!stdin_input) {
    owned = open_for_reading(path);
    if (const int error = errno; !owned)
      throw Failure{MessageText::own(words.open) + what + ": " + error_reason(error)};
  }
  const int fd = stdin_input ? 0 : owned.get();
  const auto too_long = [&] {
    return Failure{what + ": more than " + MessageText::own(std::to_string(limit >> 20)) + " MiB" +
                   MessageText::own(words.too_long)};
  };
  if (const auto length = regular_file_length(fd); length && *length > limit) throw too_long();
  std::string piece(kPiece, '\0');
  const Deadline endless = waiter.deadline(-1);
  // A stream that never ends (a device, a runaway pipe) is cut off at the limit.
  for (std::size_t total = 0;;) {
    waiter.end_if_signalled();
    const IoResult r = read_some(waiter, fd, piece.data(), piece.size(), endless);
    if (r.error != 0)
      throw Failure{MessageText::own(words.read) + what + ": " + error_reason(r.error)};
    if (r.done == 0) return;
    total += r.done;
    if (total > limit) throw too_long();
    take(std::string_view(piece.data(), r.done));
  }
}

std::string read_whole_input(Waiter& waiter, const std::string& path, const InputWords& words,
                             std::size_t limit) {
  std::string text;
  read_input(
      waiter, path, words, [&](std::string_view bytes) { text += bytes; }, limit);
  return text;
}

void write_stdout(Waiter& waiter, std::string_view bytes) {
  if (const int error = write_all_untimed(waiter, 1, bytes); error != 0)
    throw Failure{"cannot write standard output: " + error_reason(error)};
}

}  // namespace ktx
