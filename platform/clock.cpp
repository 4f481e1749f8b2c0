// The host's local clock, and the text of a frozen time.
#include "platform/clock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ktx {

// Turns clock text into a LocalTime, and reads the time from KTX_CLOCK or the system. The parser
// fills a local copy and assigns out at the end, so a failed parse leaves the caller's value alone
// and local_time_now goes on to the real clock.
bool parse_local_time(const char* text, LocalTime& out) {
  LocalTime t;
  int consumed = 0;
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &consumed) != 6)
    return false;
  const char* rest = text + consumed;
  if (*rest == '.') {
    int h = 0, n = 0;
    // The %n count demands two digits: ".5" reads one and is refused rather than taken as 5
    // hundredths.
    if (std::sscanf(rest + 1, "%2d%n", &h, &n) != 1 || n != 2) return false;
    t.hundredths = h;
    rest += 3;
  }
  if (*rest != '\0') return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.year < 0 || t.year > 9999)
    return false;
  out = t;
  return true;
}

namespace {

LocalTime host_local_time() {
  LocalTime t;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

class SystemWallClock final : public WallClock {
 public:
  LocalTime now() const override { return host_local_time(); }
};

}  // namespace

const WallClock& system_wall_clock() {
  static const SystemWallClock clock;
  return clock;
}

}  // namespace ktx
