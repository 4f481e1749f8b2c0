// Device waits: the printer timeout text, the deadline, a terminating signal ending a wait.
#include "platform/device_wait.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <limits>
#include <thread>

#include "platform/blocking_hook.h"
#include "platform/run_error.h"
#include "platform/terminal_signals.h"

namespace ktx {
namespace {

TEST(PrinterTimeout, WholeSecondsElseTheDefault) {
  struct Case {
    std::string_view text;
    std::int64_t want_ms;
  };
  const Case cases[] = {
      {"", 30000},        {"2", 2000},
      {"0", -1},          {"000", -1},
      {"0120", 120000},   {"1000000000", 1000000000000},
      {"1000000001", -1}, {"99999999999999999999999", -1},
      {"-5", 30000},      {"1.5", 30000},
      {"10s", 30000},     {" 5", 30000},
      {"5 ", 30000},      {"ten", 30000},
  };
  for (const Case& c : cases) EXPECT_EQ(printer_timeout_ms(c.text), c.want_ms) << c.text;
}

TEST(Deadline, RunsOutOnlyWhenBounded) {
  Deadline endless(-1);
  EXPECT_FALSE(endless.expired());
  EXPECT_EQ(endless.remaining_ms(), -1);
  EXPECT_EQ(endless.remaining_ms(100), 100);
  Deadline now(0);
  EXPECT_TRUE(now.expired());
  EXPECT_EQ(now.remaining_ms(100), 0);
  Deadline later(60000);
  EXPECT_FALSE(later.expired());
  EXPECT_EQ(later.remaining_ms(100), 100);
  // The longest timeout, a thousand million seconds, is more than one wait: it waits the most.
  Deadline longest(1000000000000);
  EXPECT_EQ(longest.remaining_ms(), std::numeric_limits<int>::max());
}

TEST(PollDevice, TerminatingSignalEndsTheWait) {
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  install_terminal_signals(wake[1]);
  set_while_blocked(wake[0], nullptr);
  // The signal comes while the wait is on, as from another process.
  std::thread sender([] {
    usleep(50000);
    kill(getpid(), SIGTERM);
  });
  const std::int64_t start = monotonic_ms();
  int status = 0;
  try {
    pause_device(10000);
  } catch (const ProgramEnd& end) {
    status = end.exit_status;
  }
  sender.join();
  set_while_blocked(-1, nullptr);
  remove_terminal_signals();
  close(wake[0]);
  close(wake[1]);
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_LT(monotonic_ms() - start, 2000);
}

}  // namespace
}  // namespace ktx
