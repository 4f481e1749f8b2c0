// The terminal host on pipes (keys as raw bytes, end of input, signals) and on a pseudo-terminal
// (alternate screen, raw mode, keys decoded, resize, and the terminal given back on every end).
#include "terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/program_end.h"
#include "terminal/screen_render.h"
#include "tests/testing/fake_wait.h"

namespace ktx {
namespace {

constexpr TerminalLook kLook{Charset::kUtf8, true};

ScreenCells blue_screen_with(std::string_view text) {
  ScreenCells cells;
  cells.fill(Cell{32, 0x1E});
  for (std::size_t i = 0; i < text.size(); ++i)
    cells[i] = Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
  return cells;
}

std::string read_available(int fd) {
  std::string out;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    r = fds[0];
    w = fds[1];
  }
  ~Pipe() {
    if (r >= 0) ::close(r);
    if (w >= 0) ::close(w);
  }
  void close_write() {
    ::close(w);
    w = -1;
  }
};

TEST(TerminalHostOnPipes, KeysAreRawBytesUntilTheEndOfInput) {
  Pipe in, out;
  Waiter waiter;
  TerminalHost host(waiter, in.r, out.w, {});
  const ScreenCells cells = blue_screen_with("Hello");
  EXPECT_FALSE(host.stdin_is_console());
  EXPECT_FALSE(host.stdout_is_console());
  EXPECT_EQ(host.poll_key(cells), "") << "an empty pipe that is still open gives no key";

  ASSERT_EQ(::write(in.w, "2\x1b[A", 4), 4);
  for (const char* want : {"2", "\x1b", "[", "A"}) EXPECT_EQ(host.poll_key(cells), want);
  EXPECT_EQ(host.poll_key(cells), "");

  host.screen_changed(cells);
  host.write_stdout("\a");
  EXPECT_EQ(read_available(out.r), "\a") << "nothing is drawn when standard output is no terminal";

  in.close_write();
  try {
    host.poll_key(cells);
    FAIL() << "the end of input must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, 0);
  }
  host.finish(cells, "not for a pipe");
  EXPECT_EQ(read_available(out.r), "");
}

TEST(TerminalHostOnPipes, TerminatingSignalEndsTheNextPoll) {
  Pipe in, out;
  Waiter waiter;
  TerminalHost host(waiter, in.r, out.w, {});
  const ScreenCells cells{};
  ::raise(SIGTERM);
  for (int i = 0; i < 2; ++i) {  // and every poll after it
    try {
      host.poll_key(cells);
      FAIL() << "SIGTERM must end the program";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.exit_status, 128 + SIGTERM);
    }
  }
}

TEST(TerminalHostOnPipes, WaitingForAKeyWakesOnASignal) {
  Pipe in, out;
  Waiter waiter;
  TerminalHost host(waiter, in.r, out.w, {});
  const ScreenCells cells{};
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), SIGHUP);
  });
  int status = -1;
  try {
    host.wait_key(cells);
  } catch (const ProgramEnd& end) {
    status = end.exit_status;
  }
  later.join();
  EXPECT_EQ(status, 128 + SIGHUP);
}

// A child process on a pseudo-terminal of the given size runs `scenario` (its result is the exit
// status); the parent reads what it draws and types at it.
struct PtyChild {
  int master = -1;
  pid_t pid = -1;
  std::string output;

  PtyChild(unsigned short rows, unsigned short cols, const std::function<int()>& scenario) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      int status = 99;
      try {
        status = scenario();
      } catch (...) {
      }
      ::_exit(status);
    }
  }
  ~PtyChild() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (master >= 0) ::close(master);
  }

  // Reads until `needle` appears after `from` (an empty needle: until the child closes the
  // terminal). False on the time limit.
  bool read_until(std::string_view needle, std::size_t from = 0, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (!needle.empty() && output.find(needle, from) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return needle.empty();  // EIO: every holder of the terminal has closed it
      output.append(buf, static_cast<std::size_t>(n));
    }
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The wait status once the child has ended.
  int wait_status() {
    EXPECT_TRUE(read_until(""));
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "child did not end";
    return -1;
  }
};

std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

TEST(TerminalHostOnPty, DrawsDecodesKeysAndGivesTheTerminalBack) {
  PtyChild child(25, 80, [] {
    termios before{}, during{}, after{};
    ::tcgetattr(0, &before);
    Waiter waiter;
    auto host = start_terminal_host(waiter, kLook);
    const ScreenCells cells = blue_screen_with("Kartolux");
    host->screen_changed(cells);
    std::string keys;
    for (int i = 0; i < 3; ++i) keys += host->wait_key(cells);
    ::tcgetattr(0, &during);
    host->finish(cells, "keys " + hex(keys) + "\r\n");
    host->finish(cells, "twice\r\n");
    ::tcgetattr(0, &after);
    const bool raw = !(during.c_lflag & (ECHO | ICANON | ISIG)) && host->stdin_is_console() &&
                     host->stdout_is_console();
    return (raw ? 0 : 1) | (same_modes(before, after) ? 0 : 2);
  });
  ASSERT_TRUE(child.read_until("Kartolux"));
  child.type("\x1b[A");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  child.type("\x1b");  // a lone Esc: nothing follows within the wait
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  child.type("y");
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not raw while running, 2: modes not restored";

  const std::string& out = child.output;
  EXPECT_EQ(out.find(kTerminalEnter), 0u);
  const std::size_t restore = out.find(kTerminalRestore);
  ASSERT_NE(restore, std::string::npos);
  EXPECT_EQ(out.substr(restore + kTerminalRestore.size()), "keys 00 48 1B 79 \r\r\n");
  EXPECT_EQ(out.find("Kartolux"), out.rfind("Kartolux")) << "drawn once, not again at the end";
}

// A sequence cut off by the Esc wait leaves no keys behind when its rest comes late ("5~" of
// F5 would otherwise choose a menu entry); a digit typed well after the cut is a key again.
TEST(TerminalHostOnPty, LateRestOfACutSequenceIsDropped) {
  PtyChild child(25, 80, [] {
    Waiter waiter;
    auto host = start_terminal_host(waiter, kLook);
    const ScreenCells cells = blue_screen_with("Ready");
    host->screen_changed(cells);
    std::string keys;
    for (int i = 0; i < 2; ++i) keys += host->wait_key(cells);
    host->finish(cells, "keys " + hex(keys) + "\r\n");
    return 0;
  });
  ASSERT_TRUE(child.read_until("Ready"));
  child.type("\x1b[1");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  child.type("5~");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  child.type("y");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  child.type("\x1b[");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  child.type("2");
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  const std::size_t restore = child.output.find(kTerminalRestore);
  ASSERT_NE(restore, std::string::npos);
  EXPECT_EQ(child.output.substr(restore + kTerminalRestore.size()), "keys 79 32 \r\r\n");
}

// A report's maps a millisecond apart on the fake clock, each changing the screen and looking
// for Esc: a frame at most every 16 ms, not one a look, and the last state at the report's end.
TEST(TerminalHostOnPty, AReportDrawsAFrameEvery16MsAndItsEnd) {
  constexpr int kMaps = 100;
  PtyChild child(25, 80, [] {
    FakeClock clock;
    FakePoller poller(clock);
    Waiter waiter(clock, poller);
    auto host = start_terminal_host(waiter, kLook);
    ScreenCells cells = blue_screen_with("");
    for (int map = 0; map < kMaps; ++map) {
      // Row 1 all of one letter, the next each map: a frame draws it as one run of 80.
      for (int c = 0; c < 80; ++c) cells[c] = Cell{static_cast<std::uint8_t>('A' + map % 26), 0x1E};
      host->screen_changed(cells);
      host->poll_key(cells);
      clock.advance(1);
    }
    host->show_now(cells);
    host->finish(cells, "");
    return 0;
  });
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  int frames = 0;
  std::size_t last_at = 0;
  char last = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string run(80, letter);
    for (std::size_t at = child.output.find(run); at != std::string::npos;
         at = child.output.find(run, at + run.size())) {
      ++frames;
      if (at >= last_at) last_at = at, last = letter;
    }
  }
  // At 0, 16, ... 96 ms, and map 99's state when the report ends.
  EXPECT_EQ(frames, kMaps / 16 + 2);
  EXPECT_EQ(last, 'A' + (kMaps - 1) % 26);
  EXPECT_LT(last_at, child.output.find(kTerminalRestore));
}

TEST(TerminalHostOnPty, SignalEndsTheWaitAndTheTerminalIsGivenBack) {
  PtyChild child(25, 80, [] {
    Waiter waiter;
    auto host = start_terminal_host(waiter, kLook);
    const ScreenCells cells = blue_screen_with("waiting");
    try {
      host->wait_key(cells);
    } catch (const ProgramEnd& end) {
      host->finish(cells, "");
      return end.exit_status;
    }
    return 1;
  });
  ASSERT_TRUE(child.read_until("waiting"));
  ::kill(child.pid, SIGTERM);
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_TRUE(child.output.ends_with(kTerminalRestore));
}

TEST(TerminalHostOnPty, CrashGivesTheTerminalBackAndStillDies) {
  PtyChild child(25, 80, [] {
    Waiter waiter;
    auto host = start_terminal_host(waiter, kLook);
    host->wait_key(blue_screen_with("about to crash"));
    ::abort();
    return 1;
  });
  ASSERT_TRUE(child.read_until("about to crash"));
  child.type("x");
  const int status = child.wait_status();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_TRUE(child.output.ends_with(kTerminalRestore));
  termios modes{};
  ASSERT_EQ(::tcgetattr(child.master, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), tcflag_t{ECHO | ICANON | ISIG});
}

// A dialogue waiting for "q" on a blue screen.
int wait_for_q() {
  Waiter waiter;
  auto host = start_terminal_host(waiter, kLook);
  const ScreenCells cells = blue_screen_with("Kartolux");
  const std::string key = host->wait_key(cells);
  host->finish(cells, "");
  return key == "q" ? 0 : 1;
}

constexpr std::string_view kJobStopped = "[job stopped]";

// As a shell with job control runs a program: a job of its own in the foreground, so that a
// stop really stops it. Says when the job stopped; returns how it ended.
int as_foreground_job(int (*job)()) {
  ::signal(SIGTTOU, SIG_IGN);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(0, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::_exit(job());
  }
  ::setpgid(pid, pid);
  ::tcsetpgrp(0, pid);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) != pid) return 97;
    if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    if (::write(1, kJobStopped.data(), kJobStopped.size()) < 0) return 96;
  }
}

TEST(TerminalHostOnPty, StopGivesTheTerminalBackUntilContinued) {
  PtyChild child(25, 80, [] { return as_foreground_job(wait_for_q); });
  ASSERT_TRUE(child.read_until("Kartolux"));
  const pid_t job = ::tcgetpgrp(child.master);
  ASSERT_GT(job, 0);
  ASSERT_NE(job, child.pid);
  ::kill(job, SIGTSTP);
  ASSERT_TRUE(child.read_until(kJobStopped));
  ASSERT_TRUE(child.read_until(kTerminalRestore));
  termios modes{};
  ASSERT_EQ(::tcgetattr(child.master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ECHO) << "the shell's modes while stopped";

  const std::size_t stopped_at = child.output.size();
  ::kill(job, SIGCONT);
  ASSERT_TRUE(child.read_until("Kartolux", stopped_at)) << "drawn again when continued";
  EXPECT_EQ(child.output.find(kTerminalEnter, stopped_at), stopped_at);
  child.type("q");
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "keys are decoded again after the stop";
}

TEST(TerminalHostOnPty, StopThatNoShellCouldContinueIsDroppedAndTheTerminalTakenBack) {
  // The child leads a session of its own, so no shell controls its process group.
  PtyChild child(25, 80, wait_for_q);
  ASSERT_TRUE(child.read_until("Kartolux"));
  const std::size_t before = child.output.size();
  ::kill(child.pid, SIGTSTP);
  ASSERT_TRUE(child.read_until(kTerminalEnter, before)) << "the terminal taken again";
  ASSERT_TRUE(child.read_until("Kartolux", before)) << "and drawn again";
  int status = 0;
  EXPECT_EQ(::waitpid(child.pid, &status, WUNTRACED | WNOHANG), 0) << "not stopped";
  termios modes{};
  ASSERT_EQ(::tcgetattr(child.master, &modes), 0);
  EXPECT_FALSE(modes.c_lflag & ECHO) << "raw modes again";
  child.type("q");
  status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalHostOnPty, SmallTerminalShowsTheNoticeAndRedrawsWhenItGrows) {
  PtyChild child(20, 60, [] {
    Waiter waiter;
    auto host = start_terminal_host(waiter, kLook);
    const ScreenCells cells = blue_screen_with("Map Number");
    const std::string key = host->wait_key(cells);
    host->finish(cells, "");
    return key == "q" ? 0 : 1;
  });
  ASSERT_TRUE(child.read_until(kTooSmallNotice));
  const std::size_t first = child.output.size();
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(::ioctl(child.master, TIOCSWINSZ, &ws), 0);
  ASSERT_TRUE(child.read_until("Map Number", first)) << "redrawn on the resize while waiting";
  child.type("q");
  const int status = child.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.output.find(kTooSmallNotice, first), std::string::npos);
}

}  // namespace
}  // namespace ktx
