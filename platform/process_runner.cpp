// The host's processes for printer commands: fork and exec with the signals held, a session of
// its own made before any signal can be sent to its group, a pidfd for its end.
#include "platform/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_processes.h"
#include "platform/os_error.h"

namespace ktx {

namespace {

// In the child between fork and exec: `from` becomes `to`, open across the exec.
void move_fd(int from, int to) {
  if (from == to) {
    fcntl(to, F_SETFD, 0);
  } else {
    dup2(from, to);
  }
}

struct Pipe {
  UniqueFd read, write;
};

Pipe make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw OsError(OsAction::kStartCommand, errno);
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

class SystemRunner final : public ProcessRunner {
 public:
  StartedProcess start(const std::string& text) override;
  bool has_ended(int pid) override {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
      return errno != EINTR;
    return info.si_pid != 0;
  }
  int reap(int pid) override {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  void end_all(int grace_ms) override { end_child_processes(grace_ms); }
};

StartedProcess SystemRunner::start(const std::string& text) {
  // What the command leaves running when it ends comes to us, so that it can be ended and reaped.
  adopt_orphaned_descendants();
  Pipe in = make_pipe(), out = make_pipe();
  Pipe started = make_pipe();  // ends (closed by the exec) once the child has its session
  // Signals stay blocked across the fork, so that none reaches our handlers in the child (a
  // SIGCONT there would take the terminal, a SIGTERM wake us) before it has the defaults back.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  const pid_t pid = fork();
  if (pid < 0) {
    const int err = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    throw OsError(OsAction::kStartCommand, err);
  }
  if (pid == 0) {
    // A session and group of its own, so that the whole command can be ended and nothing of it
    // reaches the terminal (a prompt on /dev/tty over the dialogue); the default disposition of
    // every signal (also those we ignore); the report on standard input, its messages to us.
    setsid();
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    move_fd(in.read.get(), 0);
    move_fd(out.write.get(), 1);
    move_fd(out.write.get(), 2);
    execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  note_printer_group(pid);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  in.read.reset();
  out.write.reset();
  started.write.reset();
  // The group exists before any signal is sent to it.
  char byte;
  while (::read(started.read.get(), &byte, 1) < 0 && errno == EINTR) {
  }
  fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
  fcntl(out.read.get(), F_SETFL, O_NONBLOCK);
  StartedProcess started_process;
  started_process.pid = pid;
  started_process.input = std::move(in.write);
  started_process.output = std::move(out.read);
  // Close-on-exec by itself.
  started_process.ended.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  return started_process;
}

}  // namespace

ProcessRunner& system_process_runner() {
  static SystemRunner runner;
  return runner;
}

ProcessEnd process_end(int wait_status) {
  if (WIFEXITED(wait_status)) return {true, WEXITSTATUS(wait_status), 0};
  return {false, 0, WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0};
}

}  // namespace ktx
