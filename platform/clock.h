// The wall clock: the local date and time of day, with hundredths; the host's, or one stopped at a
// time (for reproducible reports, and for tests).
#pragma once

namespace ktx {

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual LocalTime now() const = 0;
};

// The host's local clock.
const WallClock& system_wall_clock();

// A clock that always says the same time.
class FrozenWallClock final : public WallClock {
 public:
  explicit FrozenWallClock(LocalTime t) : t_(t) {}
  LocalTime now() const override { return t_; }

 private:
  LocalTime t_;
};

// Parses "YYYY-MM-DD hh:mm:ss.ff" (the hundredths optional); false when malformed.
bool parse_local_time(const char* text, LocalTime& out);

}  // namespace ktx
