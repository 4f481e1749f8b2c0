// The footers' date and time texts.
#include "report/clock_text.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

TEST(DateTimeText, RoundingToTheSecondWithoutWrappingTheHour) {
  struct Case {
    LocalTime t;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{1999, 12, 31, 23, 59, 59, 60}, "12-31-1999", "24:00:00"},
      {{2000, 1, 2, 12, 0, 0, 49}, "01-02-2000", "12:00:00"},
      {{2000, 1, 2, 12, 59, 59, 50}, "01-02-2000", "13:00:00"},
      {{2026, 7, 4, 9, 5, 7, 0}, "07-04-2026", "09:05:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(c.t), c.date);
    EXPECT_EQ(time_text(c.t), c.time);
  }
}

}  // namespace
}  // namespace ktx
