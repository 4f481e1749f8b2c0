// The one wait: its wake-up, the descriptors it serves on the way, what goes out before it blocks.
#include "platform/wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/program_end.h"
#include "platform/terminal_signals.h"
#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

TEST(Waiter, WakeByteIsDrainedAndServiced) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  int woken = 0, before = 0;
  waiter.set_on_wake([&] { ++woken; });
  std::vector<int> told;
  waiter.set_before_wait([&](int wait_ms) {
    ++before;
    told.push_back(wait_ms);
  });
  ASSERT_EQ(::write(waiter.signal_fd(), "s", 1), 1);
  EXPECT_EQ(waiter.wait(nullptr, 0, waiter.deadline(1000)), 0);
  EXPECT_EQ(woken, 1);
  EXPECT_EQ(waiter.wait(nullptr, 0, waiter.deadline(1000)), 0);
  EXPECT_EQ(woken, 1);  // drained: the second wait only times out
  EXPECT_EQ(before, 2);
  EXPECT_EQ(told, (std::vector<int>{1000, 1000}));
  waiter.wait(nullptr, 0, waiter.deadline(-1), 250);
  waiter.wait(nullptr, 0, waiter.deadline(0));
  waiter.look();
  EXPECT_EQ(told, (std::vector<int>{1000, 1000, 250, 0, 0}));
}

// A look that waits for nothing, at nothing but the wake, asks the handlers' flag, not poll; a
// signal is still seen by it, and a look at a descriptor still polls.
TEST(Waiter, ALookAtNothingButTheWakeMakesNoPoll) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  int woken = 0;
  waiter.set_on_wake([&] { ++woken; });
  install_terminal_signals(waiter.signal_fd());
  WaitFd none{-1, kReadable, 0};
  for (int i = 0; i < 700; ++i) {
    waiter.wait(&none, 1, waiter.deadline(0));
    waiter.look();
  }
  EXPECT_EQ(poller.polls, 0);
  raise(SIGWINCH);
  EXPECT_EQ(waiter.wait(&none, 1, waiter.deadline(0)), 0);
  EXPECT_EQ(woken, 1);
  waiter.wait(&none, 1, waiter.deadline(0));
  EXPECT_EQ(woken, 1);  // taken once, its byte drained
  raise(SIGWINCH);
  waiter.look();
  EXPECT_EQ(woken, 2);
  EXPECT_EQ(poller.polls, 0);
  // A signal met by a wait that polls leaves no flag behind for the looks after it.
  raise(SIGWINCH);
  waiter.wait(&none, 1, waiter.deadline(50));
  EXPECT_EQ(woken, 3);
  waiter.wait(&none, 1, waiter.deadline(0));
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(poller.polls, 1);
  raise(SIGTERM);
  EXPECT_THROW(waiter.wait(&none, 1, waiter.deadline(0)), ProgramEnd);
  EXPECT_THROW(waiter.look(), ProgramEnd);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WaitFd keys{fds[0], kReadable, 0};
  waiter.wait(&keys, 1, waiter.deadline(0), -1, OnSignal::kGoOn);
  EXPECT_EQ(poller.polls, 2);
  remove_terminal_signals();
  take_resize();
  close(fds[0]);
  close(fds[1]);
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
    // One read per call: this pipe end blocks, so reading on until it is empty would hang.
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
  });
  ASSERT_EQ(::write(fds[1], "request id", 10), 10);
  waiter.pause(100);
  EXPECT_EQ(seen, "request id");
  waiter.unwatch(fds[0]);
  ASSERT_EQ(::write(fds[1], "more", 4), 4);
  // The 4 bytes stay in the pipe, yet nobody is called for them after unwatch.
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
  // A negative limit means no end, and -1 is also poll's value for no timeout; a cap still
  // applies.
  Deadline endless(clock, -1);
  clock.advance(1000000);
  EXPECT_FALSE(endless.expired());
  EXPECT_EQ(endless.remaining_ms(), -1);
  EXPECT_EQ(endless.remaining_ms(100), 100);
  EXPECT_TRUE(Deadline(clock, 0).expired());
  Deadline later(clock, 500);
  EXPECT_EQ(later.remaining_ms(100), 100);
  // 499 of 500 ms gone leaves 1; one more and it has expired.
  clock.advance(499);
  EXPECT_EQ(later.remaining_ms(), 1);
  clock.advance(1);
  EXPECT_TRUE(later.expired());
  later.restart();
  EXPECT_FALSE(later.expired());
  // Held at the largest int, as poll's timeout is an int and 10^12 ms would not fit.
  EXPECT_EQ(Deadline(clock, 1000000000000).remaining_ms(), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace ktx
