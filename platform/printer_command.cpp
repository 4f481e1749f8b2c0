// The printer command: started in a process group of its own, watched through a pidfd, its output
// kept, and ended with its whole group when the report does not end normally.
#include "platform/printer_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/device_wait.h"
#include "platform/end_messages.h"
#include "platform/printer_output.h"
#include "platform/run_error.h"
#include "platform/terminal_charset.h"

namespace ktx {

namespace {

constexpr std::size_t kKeptOutput = 4096;
constexpr std::int64_t kTermGraceMs = 500;  // from SIGTERM to SIGKILL
constexpr int kLongestTickMs = 100;         // a pipe tells nobody that its reader took bytes

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Bytes written into the pipe that its reader has not taken yet.
int unread_bytes(int pipe_fd) {
  int n = 0;
  return ::ioctl(pipe_fd, FIONREAD, &n) == 0 ? n : 0;
}

// In the child between fork and exec: `from` becomes `to`, open across the exec.
void move_fd(int from, int to) {
  if (from == to) {
    fcntl(to, F_SETFD, 0);
  } else {
    dup2(from, to);
  }
}

// Reaps every ended process of the group that is our child; true when the command was one.
bool reap_group(int group) {
  bool command = false;
  for (pid_t p; (p = waitpid(-group, nullptr, WNOHANG)) > 0;) command = command || p == group;
  return command;
}

}  // namespace

int PrinterCommand::start(std::string_view command) {
  if (command.find_first_not_of(" \t") == std::string_view::npos)
    throw RunError(kDeviceUnavailable, Op::kOpenPrinter);
  const std::string text(command);
  // What the command leaves running when it ends comes to us, so that it can be ended and reaped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // `started` ends (closed by the exec) once the child has its session.
  int in[2], out[2], started[2];
  if (pipe2(in, O_CLOEXEC) != 0) throw RunError(kDeviceUnavailable, Op::kOpenPrinter, errno);
  if (pipe2(out, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(in[0]);
    ::close(in[1]);
    throw RunError(kDeviceUnavailable, Op::kOpenPrinter, err);
  }
  if (pipe2(started, O_CLOEXEC) != 0) {
    const int err = errno;
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
    throw RunError(kDeviceUnavailable, Op::kOpenPrinter, err);
  }
  // Signals stay blocked across the fork, so that none reaches our handlers in the child (a
  // SIGCONT there would take the terminal, a SIGTERM wake us) before it has the defaults back.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  const pid_t pid = fork();
  if (pid < 0) {
    const int err = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    for (int fd : {in[0], in[1], out[0], out[1], started[0], started[1]}) ::close(fd);
    throw RunError(kDeviceUnavailable, Op::kOpenPrinter, err);
  }
  if (pid == 0) {
    // A session and group of its own, so that the whole command can be ended and nothing of it
    // reaches the terminal (a prompt on /dev/tty over the dialogue); the default disposition of
    // every signal (also those we ignore); the report on standard input, its messages to us.
    setsid();
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    move_fd(in[0], 0);
    move_fd(out[1], 1);
    move_fd(out[1], 2);
    execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  ::close(in[0]);
  ::close(out[1]);
  ::close(started[1]);
  // The group exists before any signal is sent to it.
  char byte;
  while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  out_fd_ = out[0];
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));  // close-on-exec by itself
  output_.clear();
  return in[1];
}

void PrinterCommand::take_output() {
  char buf[4096];
  while (out_fd_ >= 0) {
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      close_fd(out_fd_);  // the end of its output: nothing more to watch
      return;
    }
    output_.append(buf, static_cast<std::size_t>(n));
    if (output_.size() > kKeptOutput) output_.erase(0, output_.size() - kKeptOutput);
  }
}

bool PrinterCommand::has_ended() {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno != EINTR;
  return info.si_pid != 0;
}

void PrinterCommand::finish(int& pipe_fd, std::int64_t timeout_ms) {
  if (!running()) {
    close_fd(pipe_fd);
    return;
  }
  auto fail = [&](int code, int host_error) {
    close_fd(pipe_fd);
    abandon();
    RunError err(code, Op::kClosePrinter, host_error);
    err.reason = code == kDeviceTimeout ? printer_timeout_reason(timeout_ms)
                                        : std::string(kCommandLeftReport);
    throw err;
  };
  Deadline deadline(timeout_ms);
  pollfd fds[2];
  // Until the command has taken every byte: a command that ends without them lost some.
  int unread = unread_bytes(pipe_fd);
  for (int tick = 5; unread > 0; tick = std::min(tick * 2, kLongestTickMs)) {
    if (has_ended()) {
      // It may have taken the last bytes just before it ended: count them once more.
      if (unread_bytes(pipe_fd) > 0) fail(kDeviceFault, EPIPE);
      break;
    }
    if (deadline.expired()) fail(kDeviceTimeout, ETIMEDOUT);
    fds[0] = {out_fd_, POLLIN, 0};
    fds[1] = {pidfd_, POLLIN, 0};
    poll_device(fds, 2, deadline.remaining_ms(tick));
    take_output();
    const int now = unread_bytes(pipe_fd);
    if (now < unread) deadline.restart();
    unread = now;
  }
  close_fd(pipe_fd);
  deadline.restart();
  while (!has_ended()) {
    if (deadline.expired()) fail(kDeviceTimeout, ETIMEDOUT);
    fds[0] = {out_fd_, POLLIN, 0};
    fds[1] = {pidfd_, POLLIN, 0};
    poll_device(fds, 2, deadline.remaining_ms(pidfd_ < 0 ? kLongestTickMs : -1));
    take_output();
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reap_group(pid_);
  pid_ = -1;
  close_fd(pidfd_);
  const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  keep_output_lines(succeeded);
  if (!succeeded) {
    RunError err(kDeviceFault, Op::kClosePrinter, WIFEXITED(status) ? WEXITSTATUS(status) : 0);
    err.reason = WIFEXITED(status)
                     ? "the command ended with status " + std::to_string(WEXITSTATUS(status))
                     : "the command was ended by signal " + std::to_string(WTERMSIG(status));
    throw err;
  }
}

void PrinterCommand::abandon() {
  if (!running()) {
    close_fd(pidfd_);
    keep_output_lines(false);
    return;
  }
  const int group = pid_;
  kill(-group, SIGTERM);
  // Half a second for the whole group to go. What ends is reaped at once: the command, and what
  // it leaves behind, handed to us as its subreaper. Plain polls: a pending terminating signal
  // must not cut this short.
  const std::int64_t until = monotonic_ms() + kTermGraceMs;
  bool reaped = false;
  for (;;) {
    reaped = reap_group(group) || reaped;
    if (kill(-group, 0) != 0) break;  // nothing of it is left
    const std::int64_t left = until - monotonic_ms();
    if (left <= 0) break;
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {reaped ? -1 : pidfd_, POLLIN, 0}};
    const int tick = reaped || pidfd_ < 0 ? 20 : static_cast<int>(left);
    ::poll(fds, 2, static_cast<int>(std::min<std::int64_t>(tick, left)));
    take_output();
  }
  if (kill(-group, 0) == 0) {
    kill(-group, SIGKILL);
    if (!reaped) {
      while (waitpid(group, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    // What it left behind takes a moment to reach us after the kill.
    for (int i = 0; i < 10 && kill(-group, 0) == 0; ++i) {
      ::poll(nullptr, 0, 10);
      reap_group(group);
    }
  }
  pid_ = -1;
  close_fd(pidfd_);
  keep_output_lines(false);
}

void PrinterCommand::keep_output_lines(bool succeeded) {
  take_output();
  close_fd(out_fd_);
  if (output_.empty()) return;
  const bool utf8 = locale_terminal_charset() == TerminalCharset::kUtf8;
  // What a command that did its job says ("request id is ...") is no failure: --quiet drops it.
  const EndMessage kind = succeeded ? EndMessage::kNotice : EndMessage::kFailure;
  for (std::string& line : printer_output_lines(output_, utf8))
    add_end_message(std::move(line), kind);
  output_.clear();
}

}  // namespace ktx
