// A clock that moves only when told, and a poller on it: real descriptors, virtual time. A wait
// that finds nothing ready moves the clock on instead of sleeping.
#pragma once

#include <algorithm>
#include <functional>

#include "platform/monotonic_clock.h"
#include "platform/wait.h"

namespace ktx {

class FakeClock final : public MonotonicClock {
 public:
  std::int64_t now_ms() const override { return now_ms_; }
  void advance(std::int64_t ms) { now_ms_ += ms; }

 private:
  std::int64_t now_ms_ = 1000;
};

class FakePoller final : public Poller {
 public:
  explicit FakePoller(FakeClock& clock) : clock_(clock) {}
  // Runs before every poll with the virtual time: a reader draining a pipe at 500 ms, say.
  std::function<void(std::int64_t now_ms)> before_poll;
  // How far one poll that finds nothing moves the clock at most: waits are then woken early
  // (as a real one may be), so that what `before_poll` does on the way is seen in time.
  std::int64_t tick_ms = 100;
  int polls = 0;
  int poll(WaitFd* fds, std::size_t n, int timeout_ms) override {
    ++polls;
    if (before_poll) before_poll(clock_.now_ms());
    const int ready = system_poller().poll(fds, n, 0);
    if (ready == 0 && timeout_ms != 0)
      clock_.advance(timeout_ms < 0 ? tick_ms : std::min<std::int64_t>(timeout_ms, tick_ms));
    return ready;
  }

 private:
  FakeClock& clock_;
};

}  // namespace ktx
