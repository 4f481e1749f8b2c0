// The one wait: its wake-up, the descriptors it serves on the way, what goes out before it blocks.
#include "platform/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

TEST(Waiter, WakeByteIsDrainedAndServiced) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  int woken = 0, before = 0;
  waiter.set_on_wake([&] { ++woken; });
  waiter.set_before_wait([&] { ++before; });
  ASSERT_EQ(::write(waiter.signal_fd(), "s", 1), 1);
  EXPECT_EQ(waiter.wait(nullptr, 0, waiter.deadline(1000)), 0);
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(waiter.wait(nullptr, 0, waiter.deadline(1000)), 0);
  EXPECT_EQ(woken, 1);  // drained: the second wait only times out
  EXPECT_EQ(before, 2);
}

TEST(Waiter, WatchedDescriptorIsServedDuringAnyWait) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string seen;
  waiter.watch(fds[0], [&] {
    char buf[16];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
  });
  ASSERT_EQ(::write(fds[1], "request id", 10), 10);
  waiter.pause(100);
  EXPECT_EQ(seen, "request id");
  waiter.unwatch(fds[0]);
  ASSERT_EQ(::write(fds[1], "more", 4), 4);
  waiter.pause(100);
  EXPECT_EQ(seen, "request id");
  close(fds[0]);
  close(fds[1]);
}

TEST(Waiter, PauseTakesVirtualTime) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  const std::int64_t start = clock.now_ms();
  waiter.pause(750);
  EXPECT_EQ(clock.now_ms() - start, 750);
}

TEST(Deadline, RunsOutOnlyWhenBounded) {
  FakeClock clock;
  Deadline endless(clock, -1);
  clock.advance(1000000);
  EXPECT_FALSE(endless.expired());
  EXPECT_EQ(endless.remaining_ms(), -1);
  EXPECT_EQ(endless.remaining_ms(100), 100);
  EXPECT_TRUE(Deadline(clock, 0).expired());
  Deadline later(clock, 500);
  EXPECT_EQ(later.remaining_ms(100), 100);
  clock.advance(499);
  EXPECT_EQ(later.remaining_ms(), 1);
  clock.advance(1);
  EXPECT_TRUE(later.expired());
  later.restart();
  EXPECT_FALSE(later.expired());
  EXPECT_EQ(Deadline(clock, 1000000000000).remaining_ms(), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace ktx
