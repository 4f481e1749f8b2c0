// Writing and reading descriptors through the one wait.
#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ktx {

namespace {

// How often a descriptor that poll calls ready, yet takes nothing, is tried again.
constexpr int kRetryMs = 50;
constexpr std::size_t kReadChunk = 64 * 1024;
// What a pipe that polls writable surely takes without blocking.
constexpr std::size_t kAtomicWrite = 4096;

// A descriptor we did not open ourselves (standard input, output) may be blocking and shared
// with the shell, so it stays so: it is then waited for before each transfer, which a pipe or a
// FIFO then never holds up (a write no longer than one pipe page).
bool blocks(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK)) return false;
  struct stat st;
  return fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
}

enum class Next { kRetry, kWait, kStop };

// After a read or write that moved nothing with `err`: again at once (a handler ran, and the
// signal does not end the program), wait in the poll (nothing can move yet, time is left), or
// stop with `r.error` saying why.
Next after_failure(int err, Waiter& waiter, OnSignal on_signal, const Deadline& deadline,
                   IoResult& r) {
  if (err == EINTR) {
    if (on_signal == OnSignal::kEnd) waiter.end_if_signalled();
    return Next::kRetry;
  }
  if (err != EAGAIN) {
    r.error = err;
    return Next::kStop;
  }
  if (deadline.expired()) {
    r.error = ETIMEDOUT;
    return Next::kStop;
  }
  return Next::kWait;
}

}  // namespace

IoResult write_all(Waiter& waiter, int fd, std::string_view bytes, Deadline& deadline,
                   WriteOptions options) {
  IoResult r;
  bool device_ignores_poll = false;  // poll says it is ready, yet it takes no byte
  const bool blocking = blocks(fd);
  bool ready = !blocking;
  while (r.done < bytes.size()) {
    if (!ready) {
      if (deadline.expired()) {
        r.error = ETIMEDOUT;
        return r;
      }
      WaitFd w{fd, kWritable, 0};
      ready = waiter.wait(&w, 1, deadline, -1, options.on_signal) > 0;
      continue;
    }
    std::size_t chunk = bytes.size() - r.done;
    if (blocking) {
      chunk = std::min(chunk, kAtomicWrite);
      ready = false;
    }
    const ssize_t n = ::write(fd, bytes.data() + r.done, chunk);
    if (n > 0) {
      r.done += static_cast<std::size_t>(n);
      if (options.renew_on_progress) deadline.restart();
      device_ignores_poll = false;
      continue;
    }
    if (n == 0) return r;
    const Next next = after_failure(errno, waiter, options.on_signal, deadline, r);
    if (next == Next::kStop) return r;
    if (next == Next::kRetry) continue;
    WaitFd w{device_ignores_poll ? -1 : fd, kWritable, 0};
    const int ready = waiter.wait(&w, 1, deadline, device_ignores_poll ? kRetryMs : -1,
                                  options.on_signal);
    device_ignores_poll = ready > 0 && (w.revents & (kFailed | kHungUp | kInvalid)) == 0;
  }
  return r;
}

int write_error(const IoResult& r, std::size_t wanted) {
  if (r.error != 0) return r.error;
  return r.done < wanted ? ENOSPC : 0;
}

int write_all_untimed(Waiter& waiter, int fd, std::string_view bytes, OnSignal on_signal) {
  Deadline endless = waiter.deadline(-1);
  return write_error(write_all(waiter, fd, bytes, endless, {.on_signal = on_signal}), bytes.size());
}

UniqueFd open_for_reading(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

UniqueFd open_for_reading_blocking(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

std::optional<std::uint64_t> regular_file_size(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

IoResult read_some(Waiter& waiter, int fd, char* buf, std::size_t n, const Deadline& deadline,
                   OnSignal on_signal) {
  IoResult r;
  // Waited for first, also when non-blocking: a FIFO that no writer has opened yet reads as its
  // end, but polls as nothing yet.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    for (WaitFd w{fd, kReadable, 0}; waiter.wait(&w, 1, deadline, -1, on_signal) == 0;) {
      if (deadline.expired()) {
        r.error = ETIMEDOUT;
        return r;
      }
    }
  }
  for (;;) {
    const ssize_t got = ::read(fd, buf, n);
    if (got >= 0) {
      r.done = static_cast<std::size_t>(got);
      return r;
    }
    const Next next = after_failure(errno, waiter, on_signal, deadline, r);
    if (next == Next::kStop) return r;
    if (next == Next::kRetry) continue;
    WaitFd w{fd, kReadable, 0};
    waiter.wait(&w, 1, deadline, -1, on_signal);
  }
}

int read_to_end(Waiter& waiter, int fd, std::string& out, std::size_t limit,
                const Deadline& deadline) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return EFBIG;
    out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
  }
  const std::size_t start = out.size();
  // A stream that never ends (/dev/zero, a runaway pipe) must not take all memory.
  if (const int error = read_up_to(waiter, fd, out, limit + 1, deadline); error != 0) return error;
  return out.size() - start > limit ? EFBIG : 0;
}

int read_up_to(Waiter& waiter, int fd, std::string& out, std::size_t limit,
               const Deadline& deadline) {
  const std::size_t start = out.size();
  while (out.size() - start < limit) {
    const std::size_t at = out.size();
    const std::size_t want = std::min(kReadChunk, limit - (at - start));
    out.resize(at + want);
    const IoResult r = read_some(waiter, fd, out.data() + at, want, deadline);
    out.resize(at + r.done);
    if (r.error != 0) return r.error;
    if (r.done == 0) break;
  }
  return 0;
}

std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace ktx
