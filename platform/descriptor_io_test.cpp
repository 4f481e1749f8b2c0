// The one write loop and read: on virtual time for the deadlines, on real pipes and FIFOs.
#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/program_end.h"
#include "platform/terminal_signals.h"
#include "platform/unique_fd.h"
#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

// Runs write_all, read_some and read_to_end against real descriptors, mostly pipes shrunk to one
// page so that a writer nobody reads from stalls after the first few kilobytes. Tests of long
// deadlines pair a fake clock and poller with the pipe, so seconds pass without a real wait; the
// signal, pause and endless-input tests use a real Waiter. The struct owns both ends, and a test
// resets or releases one early to show the other side a gone reader or the end of the input.
struct Pipe {
  UniqueFd read, write;
  explicit Pipe(int write_flags = O_NONBLOCK) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    read.reset(fds[0]);
    write.reset(fds[1]);
    fcntl(fds[1], F_SETFL, write_flags);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
  }
  // The read end is made non-blocking first, so the loop ends once the pipe is empty even though
  // the write end is still open.
  std::size_t drain() {
    char buf[65536];
    std::size_t total = 0;
    fcntl(read.get(), F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(read.get(), buf, sizeof buf)) > 0;) total += n;
    return total;
  }
};

TEST(WriteAll, DeadlineBoundsAReaderThatNeverReads) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  Pipe p;
  Deadline deadline(clock, 5000);
  const std::string bytes(100000, 'x');
  const IoResult r = write_all(waiter, p.write.get(), bytes, deadline);
  EXPECT_EQ(r.error, ETIMEDOUT);
  // The empty pipe takes the first bytes at once; only the rest meets the full pipe and waits out
  // the limit.
  EXPECT_GT(r.done, 0u);
  EXPECT_LT(r.done, bytes.size());
  EXPECT_GE(clock.now_ms(), 6000);
}

TEST(WriteAll, ReaderThatKeepsTakingRenewsTheDeadline) {
  struct Case {
    bool renew;
    int want_error;
  };
  // With renewal each 4 s gap stays inside a fresh 5 s limit, so all 40000 bytes pass. Without it
  // the limit runs out at 5 s, after about two pages.
  for (const Case c : {Case{true, 0}, Case{false, ETIMEDOUT}}) {
    FakeClock clock;
    FakePoller poller(clock);
    Waiter waiter(clock, poller);
    Pipe p;
    std::size_t taken = 0;
    // A slow reader: a page every 4 s of a 5 s limit, 40 s in all.
    std::int64_t next_read = clock.now_ms() + 4000;
    poller.before_poll = [&](std::int64_t now) {
      if (now < next_read) return;
      char buf[4096];
      const ssize_t n = ::read(p.read.get(), buf, sizeof buf);
      if (n > 0) taken += static_cast<std::size_t>(n);
      next_read = now + 4000;
    };
    Deadline deadline(clock, 5000);
    const std::string bytes(40000, 'x');
    const IoResult r =
        write_all(waiter, p.write.get(), bytes, deadline, {.renew_on_progress = c.renew});
    EXPECT_EQ(r.error, c.want_error) << c.renew;
    if (c.renew) {
      EXPECT_EQ(r.done, bytes.size());
    }
  }
}

TEST(WriteAll, GoneReaderIsAnError) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  // Writing to a pipe with no reader raises SIGPIPE, which would kill the test process before
  // write could return EPIPE.
  signal(SIGPIPE, SIG_IGN);
  Pipe p;
  p.read.reset();
  Deadline deadline(clock, -1);
  EXPECT_EQ(write_all(waiter, p.write.get(), "abc", deadline).error, EPIPE);
}

TEST(WriteAllUntimed, AllTheBytesHoweverLongOrTheErrnoThatStoppedThem) {
  signal(SIGPIPE, SIG_IGN);
  {
    // A reader that takes a page a minute is waited for.
    FakeClock clock;
    FakePoller poller(clock);
    Waiter waiter(clock, poller);
    Pipe p;
    std::size_t taken = 0;
    poller.before_poll = [&](std::int64_t) {
      clock.advance(60000);
      char buf[4096];
      const ssize_t n = ::read(p.read.get(), buf, sizeof buf);
      if (n > 0) taken += static_cast<std::size_t>(n);
    };
    const std::string bytes(40000, 'x');
    EXPECT_EQ(write_all_untimed(waiter, p.write.get(), bytes), 0);
    EXPECT_EQ(taken + p.drain(), bytes.size());
  }
  Waiter waiter;
  Pipe gone;
  gone.read.reset();
  EXPECT_EQ(write_all_untimed(waiter, gone.write.get(), "abc"), EPIPE);
  const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full);
  EXPECT_EQ(write_all_untimed(waiter, full.get(), "abc"), ENOSPC);
}

TEST(WriteAll, BlockingPipeWaitsInThePollNotInWrite) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  Pipe p(0);  // blocking, as a descriptor shared with the shell is
  Deadline deadline(clock, 3000);
  const IoResult r = write_all(waiter, p.write.get(), std::string(50000, 'x'), deadline);
  EXPECT_EQ(r.error, ETIMEDOUT);
  // If write_all entered write(2) on the full pipe it would hang for real, as the fake clock
  // cannot interrupt it. The count must also match what the pipe really holds.
  EXPECT_EQ(r.done, p.drain());
}

TEST(WriteAll, TerminatingSignalEndsTheWait) {
  Waiter waiter;
  install_terminal_signals(waiter.signal_fd());
  Pipe p;
  std::thread sender([] {
    usleep(50000);
    kill(getpid(), SIGTERM);
  });
  int status = 0, sig = 0;
  Deadline deadline = waiter.deadline(-1);
  try {
    write_all(waiter, p.write.get(), std::string(100000, 'x'), deadline);
  } catch (const ProgramEnd& end) {
    status = end.exit_status;
    sig = end.signal;
  }
  sender.join();
  // The end itself may still write: its wait goes on after the signal, bounded by time alone.
  Deadline short_one = waiter.deadline(100);
  // The pipe is still full from the first write, so this one can only wait until its 100 ms are
  // over.
  const IoResult r = write_all(waiter, p.write.get(), std::string(100000, 'x'), short_one,
                               {.on_signal = OnSignal::kGoOn});
  remove_terminal_signals();
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(sig, SIGTERM);
  EXPECT_EQ(r.error, ETIMEDOUT);
}

TEST(ReadToEnd, PipeIsReadToItsEndAcrossPauses) {
  Waiter waiter;
  Pipe p;
  // The thread takes over the write end and closes it; were it still held here, the endless read
  // would never see the end of the input.
  std::thread producer([fd = p.write.release()] {
    for (int i = 0; i < 3; ++i) {
      usleep(30000);
      const ssize_t n = ::write(fd, "abc,", 4);
      (void)n;
    }
    ::close(fd);
  });
  std::string out;
  fcntl(p.read.get(), F_SETFL, O_NONBLOCK);
  EXPECT_EQ(read_to_end(waiter, p.read.get(), out, 1000, waiter.deadline(-1)), 0);
  producer.join();
  EXPECT_EQ(out, "abc,abc,abc,");
}

TEST(ReadToEnd, EndlessInputStopsAtTheLimit) {
  Waiter waiter;
  UniqueFd zero(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
  std::string out;
  EXPECT_EQ(read_to_end(waiter, zero.get(), out, 1 << 20, waiter.deadline(-1)), EFBIG);
  // The limit is checked after each 64 KiB chunk is appended, so the text may pass it by one
  // chunk: 16 chunks equal 1 MiB exactly and the 17th stops the read.
  EXPECT_LE(out.size(), (1u << 20) + 65536);
}

TEST(ReadSome, DeadlineBoundsASilentWriter) {
  FakeClock clock;
  FakePoller poller(clock);
  Waiter waiter(clock, poller);
  Pipe p;
  fcntl(p.read.get(), F_SETFL, O_NONBLOCK);
  char buf[16];
  EXPECT_EQ(read_some(waiter, p.read.get(), buf, sizeof buf, Deadline(clock, 2000)).error,
            ETIMEDOUT);
  ASSERT_EQ(::write(p.write.get(), "k", 1), 1);
  const IoResult r = read_some(waiter, p.read.get(), buf, sizeof buf, Deadline(clock, 2000));
  EXPECT_EQ(r.done, 1u);
  // With the only write end closed, the empty pipe reads as its end, not as a silence to wait out.
  p.write.reset();
  EXPECT_EQ(read_some(waiter, p.read.get(), buf, sizeof buf, Deadline(clock, 2000)).done, 0u);
}

}  // namespace
}  // namespace ktx
