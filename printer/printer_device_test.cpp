// The printer on virtual time: timeouts, slow readers, commands that fail or end early, and the
// grace before SIGKILL, with real FIFOs and commands but a fake clock.
#include "printer/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/os_error.h"
#include "platform/unique_fd.h"
#include "tests/testing/fake_wait.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

// How a report ends on the printer: taken whole, or a fault of the device (its reader went, or
// a command failed), or a wait that ran out.
enum Outcome { kTaken, kFault, kTimeout, kOther };

class PrinterOnFakeTime : public ::testing::Test {
 protected:
  void name_printer(const std::string& target, const char* timeout) {
    printer_.target = target;
    printer_.named = true;
    printer_.timeout_ms = printer_timeout_ms(timeout);
  }
  Outcome report(std::size_t bytes) {
    try {
      PrinterDevice printer(waiter_, printer_);
      printer.open();
      printer.write(std::string(bytes, 'x'));
      printer.close();
    } catch (const OsError& e) {
      if (e.error == ETIMEDOUT) return kTimeout;
      if (e.error == EPIPE || e.action == OsAction::kCommandFailed) return kFault;
      return kOther;
    }
    return kTaken;
  }
  std::int64_t virtual_ms() const { return clock_.now_ms() - start_; }

  ScratchDir dir_;
  PrinterSettings printer_;
  FakeClock clock_;
  FakePoller poller_{clock_};
  Waiter waiter_{clock_, poller_};
  std::int64_t start_ = clock_.now_ms();
};

TEST_F(PrinterOnFakeTime, CommandsEndTheirWay) {
  struct Case {
    const char* command;
    const char* timeout;
    std::size_t bytes;
    Outcome outcome;
  };
  // Where the outcome is the command's own, no timeout ("0"): virtual time would outrun the
  // real process.
  const Case cases[] = {
      {"cat > /dev/null", "0", 200000, kTaken},
      {"exit 3", "0", 10, kFault},                        // fails
      {"head -c 10 > /dev/null", "0", 200000, kFault},    // ends early, the rest unread
      {"read line", "0", 200000, kFault},                 // ends with bytes left unread
      {"sleep 100", "3", 200000, kTimeout},               // takes nothing
      {"cat > /dev/null; sleep 100", "2", 10, kTimeout},  // takes all, never ends
  };
  for (const Case& c : cases) {
    name_printer(std::string("|") + c.command, c.timeout);
    const auto real_start = std::chrono::steady_clock::now();
    EXPECT_EQ(report(c.bytes), c.outcome) << c.command;
    // A timeout takes its seconds on the fake clock only.
    EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(2)) << c.command;
  }
}

TEST_F(PrinterOnFakeTime, FifoWithoutReaderTimesOutInItsOpen) {
  const std::string fifo = dir_.path() + "/lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  name_printer(fifo, "2");
  EXPECT_EQ(report(10), kTimeout);
  EXPECT_GE(virtual_ms(), 2000);
  EXPECT_LT(virtual_ms(), 2200);
}

TEST_F(PrinterOnFakeTime, SlowReaderIsNeverTimedOutWhileItTakesBytes) {
  struct Case {
    std::int64_t read_every_ms;
    Outcome outcome;
  };
  for (const Case c : {Case{4000, kTaken}, Case{6000, kTimeout}}) {
    const std::string fifo = dir_.path() + "/lpt1-" + std::to_string(c.read_every_ms);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    fcntl(reader.get(), F_SETPIPE_SZ, 4096);
    name_printer(fifo, "5");
    std::int64_t next = clock_.now_ms() + c.read_every_ms;
    poller_.before_poll = [&](std::int64_t now) {
      if (now < next) return;
      char buf[4096];
      const ssize_t n = ::read(reader.get(), buf, sizeof buf);
      (void)n;
      next = now + c.read_every_ms;
    };
    EXPECT_EQ(report(40000), c.outcome) << c.read_every_ms;
    poller_.before_poll = nullptr;
  }
}

TEST_F(PrinterOnFakeTime, CommandThatIgnoresSigtermIsKilledAfterTheGrace) {
  const std::string pid_file = dir_.path() + "/pid";
  name_printer("|trap '' TERM; echo $$ > '" + pid_file + "'; exec sleep 100", "");
  const auto real_start = std::chrono::steady_clock::now();
  {
    PrinterDevice printer(waiter_, printer_);
    printer.open();
    printer.write("x");
    for (int i = 0; i < 200 && read_file(pid_file).empty(); ++i) usleep(10000);
  }  // never closed: abandoned, as when a report ends otherwise
  const auto took = std::chrono::steady_clock::now() - real_start;
  const pid_t pid = std::stoi(read_file(pid_file));
  EXPECT_NE(kill(pid, 0), 0) << "the command is still there, or not reaped";
  EXPECT_GE(took, std::chrono::milliseconds(450));
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace ktx
