// A tool's input, read whole or piece by piece up to its limit, and its standard output; each
// failure a Failure in the tool's own words.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/message_text.h"
#include "platform/wait.h"

namespace ktx {

// No input of a tool is longer (and /dev/zero never ends).
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// How a tool words the failures of its input: "{open}NAME: reason", "{read}NAME: reason",
// "NAME: more than 64 MiB{too_long}".
struct InputWords {
  std::string_view open;      // "cannot open "
  std::string_view read;      // "cannot read "
  std::string_view too_long;  // " of printer data"
};

// The system's reason for an errno, in its own words ("No space left on device").
MessageText error_reason(int error);

// A failure of the spool in `dir` (OsAction::kSpool): "cannot use the spool directory DIR
// (TMPDIR): reason", the variable named when it chose the directory.
MessageText spool_failure(const std::string& dir, int error);

// An input as the messages name it: "-" is standard input.
MessageText input_name(const std::string& path);

// Reads the host path `path`, or standard input for "-", to its end, handing its bytes to
// `take` as they come; a file, a FIFO (waited for until its writer comes) or a pipe alike. More
// than `limit` bytes is a failure, told before any is read when a regular file is that long.
void read_input(Waiter& waiter, const std::string& path, const InputWords& words,
                const std::function<void(std::string_view)>& take,
                std::size_t limit = kMaxInputBytes);

// The same, all of it.
std::string read_whole_input(Waiter& waiter, const std::string& path, const InputWords& words,
                             std::size_t limit = kMaxInputBytes);

// All of `bytes` to standard output, or "cannot write standard output: reason".
void write_stdout(Waiter& waiter, std::string_view bytes);

}  // namespace ktx
