// The one write loop and the one read of the program: every byte to or from a descriptor that can
// block goes through them, and they wait only in the Waiter, bounded by a deadline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/monotonic_clock.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

// How far a transfer went: `error` is 0, the host's errno, or ETIMEDOUT when the deadline ran out.
// A write with no error and `done` short of the bytes met a descriptor that took nothing.
struct IoResult {
  std::size_t done = 0;
  int error = 0;
};

// 0 when a write of `wanted` bytes went through, else its errno: ENOSPC when the descriptor took
// nothing more.
int write_error(const IoResult& r, std::size_t wanted);

struct WriteOptions {
  // Every byte taken starts the deadline again: a slow printer that keeps taking bytes is never
  // timed out.
  bool renew_on_progress = false;
  OnSignal on_signal = OnSignal::kEnd;
};

// Writes all of `bytes`. A non-blocking descriptor that is full is waited for; a blocking one
// blocks in write(2) itself, so every descriptor that can stall is opened non-blocking.
IoResult write_all(Waiter& waiter, int fd, std::string_view bytes, Deadline& deadline,
                   WriteOptions options = {});

// Writes all of `bytes` however long the descriptor takes: 0, or the errno that stopped it
// (ENOSPC when the descriptor took nothing more).
int write_all_untimed(Waiter& waiter, int fd, std::string_view bytes,
                      OnSignal on_signal = OnSignal::kEnd);

// Opens a file for reading without waiting for a FIFO's writer (the reads wait for it); errno
// tells a failure.
UniqueFd open_for_reading(const std::string& path);
// Opens a file for reading the blocking way: a FIFO's open waits until its writer comes (a
// terminating signal still ends the program); errno tells a failure.
UniqueFd open_for_reading_blocking(const std::string& path);
// The length of the regular file open as FD; nothing for any other kind (a pipe, a device).
std::optional<std::uint64_t> regular_file_size(int fd);

// Reads what is there, waiting for the first byte: `done` 0 with no error is the end of the input.
IoResult read_some(Waiter& waiter, int fd, char* buf, std::size_t n, const Deadline& deadline,
                   OnSignal on_signal = OnSignal::kEnd);

// Appends everything up to the end of the input to `out` (a pipe or FIFO is read until its writer
// closes it, however long it pauses). The errno of a failure, EFBIG when more than `limit` bytes
// come, else 0.
int read_to_end(Waiter& waiter, int fd, std::string& out, std::size_t limit,
                const Deadline& deadline);

// Appends at most `limit` bytes to `out`, stopping there or at the end of the input; the rest,
// if any, is left unread. The errno of a failure, else 0.
int read_up_to(Waiter& waiter, int fd, std::string& out, std::size_t limit,
               const Deadline& deadline);

// The name "/proc/self/fd/N" of an open descriptor.
std::string descriptor_path(int fd);

// The system's text for an errno ("No space left on device").
std::string error_text(int error);

}  // namespace ktx
