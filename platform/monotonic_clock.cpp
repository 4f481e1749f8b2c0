// The system's monotonic clock.
#include "platform/monotonic_clock.h"

#include <time.h>

namespace ktx {

namespace {

// Turns CLOCK_MONOTONIC readings into whole milliseconds through one shared, stateless object.
class SystemClock final : public MonotonicClock {
 public:
  std::int64_t now_ms() const override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are cut, not rounded: 2 s and 1999999 ns give 2001.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
};

}  // namespace

const MonotonicClock& system_clock() {
  // Built once, on the first call.
  static const SystemClock clock;
  return clock;
}

}  // namespace ktx
