// The one wait of the program: poll on the descriptors a caller waits for together with the signal
// wake descriptor, bounded by a deadline. A terminating signal ends every wait; a resize or a
// resume met on the way is handed to whoever draws the screen.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/monotonic_clock.h"
#include "platform/unique_fd.h"

namespace ktx {

// One descriptor to wait for, as poll(2) takes it (the values are poll's own).
struct WaitFd {
  int fd = -1;  // negative: skipped
  short events = 0;
  short revents = 0;
};
inline constexpr short kReadable = 0x001;  // POLLIN
inline constexpr short kWritable = 0x004;  // POLLOUT
inline constexpr short kFailed = 0x008;    // POLLERR
inline constexpr short kHungUp = 0x010;    // POLLHUP
inline constexpr short kInvalid = 0x020;   // POLLNVAL

// poll(2) behind an interface, so that a test can run a wait on virtual time.
class Poller {
 public:
  virtual ~Poller() = default;
  // As poll(2): how many are ready, 0 when the time ran out, -1 with errno.
  virtual int poll(WaitFd* fds, std::size_t n, int timeout_ms) = 0;
};
Poller& system_poller();

// Whether a terminating signal ends a wait (a ProgramEnd) or lets it go on: the waits of the end
// itself (the terminal's restore, a printer command's grace) must not be cut short by it.
enum class OnSignal { kEnd, kGoOn };

// Owns the wake descriptor that the signal handlers write to. One lives for the whole run and is
// passed to everything that waits.
class Waiter {
 public:
  explicit Waiter(const MonotonicClock& clock = system_clock(), Poller& poller = system_poller());
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // The end the signal handlers write a byte to (-1 when no pipe could be made).
  int signal_fd() const { return wake_write_.get(); }
  const MonotonicClock& clock() const { return *clock_; }
  Deadline deadline(std::int64_t limit_ms) const { return Deadline(*clock_, limit_ms); }

  // What a wake-up asks for after its byte is drained (the screen drawn again after a resize).
  void set_on_wake(std::function<void()> on_wake) { on_wake_ = std::move(on_wake); }
  // What goes out before a wait, told how long it may block (0: not at all, -1: without end): a
  // frame held back, so that the screen is current meanwhile.
  void set_before_wait(std::function<void(int wait_ms)> before) {
    before_wait_ = std::move(before);
  }
  // A descriptor served during every wait (a printer command's messages, so that it never blocks
  // on them); `on_ready` reads it, and unwatches it at its end.
  void watch(int fd, std::function<void()> on_ready);
  void unwatch(int fd);

  // Waits until one of `fds` is ready, a handled signal wakes us, or `deadline` (capped at
  // `cap_ms`, -1: no cap) runs out. Returns how many of `fds` are ready (0: time, or a wake-up).
  // With OnSignal::kEnd a terminating signal, before or during the wait, throws ProgramEnd.
  int wait(WaitFd* fds, std::size_t n, const Deadline& deadline, int cap_ms = -1,
           OnSignal on_signal = OnSignal::kEnd);
  // A wait that does not wait, for nothing but signals: as wait(nullptr, 0, deadline(0)), without
  // reading the clock, and without a poll unless a descriptor is watched.
  void look(OnSignal on_signal = OnSignal::kEnd);
  // Waits `ms` for nothing but signals (before trying again what cannot be polled: a lock).
  void pause(int ms, OnSignal on_signal = OnSignal::kEnd);
  // Throws ProgramEnd when a terminating signal has come.
  void end_if_signalled() const;

 private:
  void run_before_wait(int wait_ms);
  void look_at_wake(OnSignal on_signal);
  // Drains the wake descriptor and runs what a wake-up asks for.
  void serve_wake();

  const MonotonicClock* clock_;
  Poller* poller_;
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::function<void()> on_wake_;
  std::function<void(int wait_ms)> before_wait_;
  bool in_before_wait_ = false;
  struct Watched {
    int fd;
    std::function<void()> on_ready;
  };
  std::vector<Watched> watched_;
  std::vector<WaitFd> all_;  // kept to spare an allocation per wait
};

}  // namespace ktx
