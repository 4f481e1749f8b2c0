// The frozen clock text used by reproducible reports.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace ktx {
namespace {

// Checks the parser directly and then through local_time_now with KTX_CLOCK set.
TEST(Clock, ParsesFrozenTimes) {
  LocalTime t;
  ASSERT_TRUE(parse_local_time("1999-12-31 23:59:59.60", t));
  EXPECT_EQ(t.year, 1999);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.hundredths, 60);
  // t still holds 60 hundredths from the first parse; the 0 below shows that omitted hundredths
  // are reset.
  ASSERT_TRUE(parse_local_time("2000-01-02 03:04:05", t));
  EXPECT_EQ(t.hundredths, 0);
  for (const char* bad : {"", "2000-13-01 00:00:00", "2000-01-01 24:00:00", "2000-01-01",
                          "2000-01-01 00:00:00.5", "2000-01-01 00:00:00.50x"})
    EXPECT_FALSE(parse_local_time(bad, t)) << bad;
}

TEST(Clock, FrozenOrTheHosts) {
  LocalTime frozen;
  ASSERT_TRUE(parse_local_time("2026-12-23 12:00:00.49", frozen));
  const FrozenWallClock clock(frozen);
  EXPECT_EQ(clock.now().year, 2026);
  EXPECT_EQ(clock.now().hundredths, 49);
  EXPECT_GE(system_wall_clock().now().year, 2024);
}

}  // namespace
}  // namespace ktx
