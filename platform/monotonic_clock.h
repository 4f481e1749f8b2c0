// Time that only goes forward, for timeouts: the system's monotonic clock behind a small interface,
// so that every wait can be tested with a fake one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ktx {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t now_ms() const = 0;
};

// CLOCK_MONOTONIC: not moved by a change of the wall clock.
const MonotonicClock& system_clock();

// A time limit; `limit_ms` -1 never runs out, 0 has run out already.
class Deadline {
 public:
  Deadline(const MonotonicClock& clock, std::int64_t limit_ms) : clock_(&clock), limit_ms_(limit_ms) {
    restart();
  }
  void restart() { at_ms_ = clock_->now_ms() + (limit_ms_ < 0 ? 0 : limit_ms_); }
  bool endless() const { return limit_ms_ < 0; }
  bool expired() const { return limit_ms_ >= 0 && clock_->now_ms() >= at_ms_; }
  // What is left, capped at `cap_ms` (-1: no cap); -1 when neither bounds the wait.
  int remaining_ms(int cap_ms = -1) const {
    if (limit_ms_ < 0) return cap_ms;
    std::int64_t left = std::max<std::int64_t>(at_ms_ - clock_->now_ms(), 0);
    if (cap_ms >= 0) left = std::min<std::int64_t>(left, cap_ms);
    // A timeout of weeks is more than one wait can take; the wait wakes and waits again.
    return static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max()));
  }
  const MonotonicClock& clock() const { return *clock_; }

 private:
  const MonotonicClock* clock_;
  std::int64_t limit_ms_;
  std::int64_t at_ms_ = 0;
};

}  // namespace ktx
