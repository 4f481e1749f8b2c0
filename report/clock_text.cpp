// The date and time texts of the footers.
#include "report/clock_text.h"

#include <cstdio>

namespace ktx {

std::string date_text(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string time_text(const LocalTime& t) {
  int s = t.second + (t.hundredths >= 50 ? 1 : 0);
  int m = t.minute + s / 60;
  s %= 60;
  const int h = t.hour + m / 60;  // not wrapped: the day's last half second shows hour 24
  m %= 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h % 100, m, s);
  return buf;
}

}  // namespace ktx
