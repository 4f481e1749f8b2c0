// The printer command on a fake runner and a fake clock: the report taken whole, slowly, or not
// at all, a command that ends early or fails, its messages, and the grace before SIGKILL.
#include "printer/printer_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/descriptor_io.h"
#include "platform/end_messages.h"
#include "platform/os_error.h"
#include "tests/testing/fake_process_runner.h"
#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

struct Reader {
  std::int64_t every_ms;  // how often the command takes a page (-1: never)
  bool ends_at_eof;       // ends, with `status`, once the pipe is closed and read empty
  bool ends_at_once;      // has ended before it took anything
  int status;
};

// How a report ends: it went through, a wait ran out, or the command failed it (ended without
// taking everything, or with a status other than 0).
enum End { kWent, kTimedOut, kFault };

struct Outcome {
  End end = kWent;
  std::int64_t virtual_ms = 0;
  int end_all_grace_ms = -1;
};

Outcome run(const Reader& reader, std::size_t bytes, std::int64_t timeout_ms) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  FakeProcessRunner runner;
  const std::int64_t start = clock.now_ms();
  std::int64_t next = start + reader.every_ms;
  Outcome out;
  {
    PrinterCommand command(waiter, false, runner);
    UniqueFd pipe = command.start("lp");
    runner.ended = reader.ends_at_once;
    runner.wait_status = reader.status << 8;
    poller.before_poll = [&](std::int64_t now) {
      if (reader.every_ms < 0 || runner.ended || now < next) return;
      next = now + reader.every_ms;
      if (runner.take(4096) == 0 && reader.ends_at_eof) {
        // Nothing left: the end of the report once our end is closed.
        char probe;
        if (::read(runner.report.get(), &probe, 1) == 0) runner.ended = true;
      }
    };
    try {
      Deadline endless = waiter.deadline(-1);
      const IoResult r = write_all(waiter, pipe.get(), std::string(bytes, 'x'), endless);
      if (r.error == 0) command.finish(pipe, timeout_ms);
    } catch (const OsError& e) {
      out.end = e.error == ETIMEDOUT ? kTimedOut : kFault;
    }
    out.virtual_ms = clock.now_ms() - start;
  }
  out.end_all_grace_ms = runner.end_all_grace_ms;
  return out;
}

TEST(PrinterCommandOnFakes, EndsOfAReport) {
  struct Case {
    const char* name;
    Reader reader;
    std::size_t bytes;
    std::int64_t timeout_ms;
    End end;
  };
  const Case cases[] = {
      {"takes all, ends well", {100, true, false, 0}, 20000, 5000, kWent},
      {"slow, but within the limit each time", {4000, true, false, 0}, 20000, 5000, kWent},
      {"slower than the limit", {6000, true, false, 0}, 20000, 5000, kTimedOut},
      {"takes nothing", {-1, false, false, 0}, 20000, 2000, kTimedOut},
      {"ended before it took anything", {-1, false, true, 0}, 20000, 2000, kFault},
      {"takes all, then fails", {100, true, false, 1}, 20000, 5000, kFault},
      {"takes all, never ends", {100, false, false, 0}, 20000, 3000, kTimedOut},
  };
  for (const Case& c : cases) {
    const Outcome out = run(c.reader, c.bytes, c.timeout_ms);
    EXPECT_EQ(out.end, c.end) << c.name;
    if (c.end == kTimedOut) {
      EXPECT_GE(out.virtual_ms, c.timeout_ms) << c.name;
    }
    // However it ended, what the command started is ended with the grace before SIGKILL.
    EXPECT_EQ(out.end_all_grace_ms, 500) << c.name;
  }
  Waiter quiet;
  write_end_messages(quiet, true, false);  // forgets what the cases kept, and writes none of it
}

TEST(PrinterCommandOnFakes, MessagesComeAtTheEndPrefixed) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  FakeProcessRunner runner;
  {
    PrinterCommand command(waiter, false, runner);
    UniqueFd pipe = command.start("lp -s");
    ASSERT_EQ(::write(runner.messages.get(), "request id is lp-7\n", 19), 19);
    runner.ended = true;
    command.finish(pipe, 1000);
  }
  // Standard error for a moment is a pipe of the test's.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int saved = dup(2);
  dup2(fds[1], 2);
  write_end_messages(waiter, false, false);
  dup2(saved, 2);
  close(saved);
  close(fds[1]);
  char buf[128] = {};
  const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0),
            "ktxlst: printer: request id is lp-7\n");
}

}  // namespace
}  // namespace ktx
