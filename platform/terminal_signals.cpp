// Signal handlers of the terminal host. Everything a handler touches is a plain global of
// sig_atomic_t or set before the handler is armed; handlers call only write, tcsetattr,
// clock_gettime, sigaction and raise.
#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/child_processes.h"
#include "platform/monotonic_clock.h"
#include "platform/stop_cleanup.h"

namespace ktx {

namespace {

// Every signal whose default would end the process without giving the terminal back, and that
// means "stop now" rather than a fault of ours, ends the program the orderly way; with the
// real-time signals (not constants) they are the one list, each_ending_signal.
constexpr int kTerminating[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};

// Calls f for each signal that ends the program: every program's stop path takes them all.
template <typename F>
void each_ending_signal(F f) {
  for (int sig : kTerminating) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}
// Faults (and SIGTRAP and SIGSYS, which come from debugging or a refused system call): the
// program cannot go on, so the terminal is given back and the process dies by the signal.
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// A closed pipe and the file size limit make the write fail instead, which is then reported.
constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_continued = 0;  // counts SIGCONTs, to tell a stop that was dropped
volatile sig_atomic_t g_woken = 0;      // a wake byte was written since the last take
volatile sig_atomic_t g_first_signal_s = 0;
int g_wake_fd = -1;

volatile sig_atomic_t g_restore_termios = 0;
volatile sig_atomic_t g_restore_screen = 0;
int g_in_fd = -1;
int g_out_fd = -1;
termios g_saved{};
termios g_raw{};
// The bytes that take the screen and give it back, handed down by the terminal host.
std::string_view g_take_screen;
std::string_view g_give_screen;

// A program that ends at once on a terminating signal (nothing of it waits for a key): its name
// for the line on standard error.
const char* g_at_once_program = nullptr;
constexpr int kChildGraceMs = 500;

struct sigaction g_old[NSIG];
bool g_saved_old[NSIG];
bool g_installed = false;

void write_out(std::string_view bytes) {
  const ssize_t ignored = write(g_out_fd, bytes.data(), bytes.size());
  (void)ignored;
}

void restore_from_anywhere() {
  if (g_restore_screen) {
    g_restore_screen = 0;
    write_out(g_give_screen);
  }
  if (g_restore_termios) {
    g_restore_termios = 0;
    tcsetattr(g_in_fd, TCSANOW, &g_saved);
  }
}

void wake() {
  g_woken = 1;  // before the byte: whoever sees the byte may take the flag with it
  if (g_wake_fd >= 0) {
    const ssize_t ignored = write(g_wake_fd, "s", 1);
    (void)ignored;
  }
}

long monotonic_seconds() { return static_cast<long>(system_clock().now_ms() / 1000); }

void die_by(int sig) {
  give_back_at_once();
  end_by_signal(sig);
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    case SIGALRM:
      return "SIGALRM";
    case SIGVTALRM:
      return "SIGVTALRM";
    case SIGPROF:
      return "SIGPROF";
    case SIGXCPU:
      return "SIGXCPU";
    case SIGPWR:
      return "SIGPWR";
    case SIGIO:
      return "SIGIO";
    case SIGSTKFLT:
      return "SIGSTKFLT";
    default:
      break;
  }
  // The real-time ones as kill -l names them; async-signal-safe, into a buffer of its own.
  static char rt[16];
  if (sig < SIGRTMIN || sig > SIGRTMAX) return "a signal";
  if (sig == SIGRTMAX) return "SIGRTMAX";
  std::memcpy(rt, "SIGRTMIN", 9);
  if (const int n = sig - SIGRTMIN; n > 0) {
    rt[8] = '+';
    rt[9] = static_cast<char>(n >= 10 ? '0' + n / 10 : '0' + n);
    rt[10] = n >= 10 ? static_cast<char>('0' + n % 10) : '\0';
    rt[11] = '\0';
  }
  return rt;
}

void say_stopped(int sig) {
  const char* parts[] = {g_at_once_program, ": stopped by ", signal_name(sig), "\n"};
  for (const char* part : parts) {
    const ssize_t ignored = write(2, part, std::strlen(part));
    (void)ignored;
  }
}

void on_terminating_at_once(int sig) {
  say_stopped(sig);
  die_by(sig);
}

void on_terminating(int sig) {
  const int saved_errno = errno;
  if (g_signal == 0) {
    g_signal = sig;
    g_first_signal_s = static_cast<sig_atomic_t>(monotonic_seconds());
  } else if (monotonic_seconds() - g_first_signal_s >= 1) {
    // The first one has not ended the program in a second: it is stuck outside the key polls.
    // A burst of signals (a hang-up often brings two) still takes the orderly way.
    die_by(sig);
  }
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  g_resized = 1;
  wake();
  errno = saved_errno;
}

void on_crash(int sig) { die_by(sig); }

// A stop from outside (Ctrl+Z is a key here): the shell gets its terminal back while we are
// stopped; on_continue takes it again.
void on_continue(int);

void on_stop(int) {
  const int saved_errno = errno;
  if (g_restore_screen) write_out(g_give_screen);
  if (g_restore_termios) tcsetattr(g_in_fd, TCSANOW, &g_saved);
  // The default stop, taken here: the system drops it in a process group that no shell
  // controls (an orphaned one, under `setsid`), where a SIGSTOP would stop us for good.
  const sig_atomic_t continued = g_continued;
  struct sigaction default_stop {
  }, ours{};
  default_stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &default_stop, &ours);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);  // pending, as SIGTSTP is blocked while this handler runs
  sigprocmask(SIG_UNBLOCK, &tstp, &before);  // stopped here until SIGCONT, or dropped
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // Dropped: nobody continues us, so the terminal is taken back here.
  if (g_continued == continued) on_continue(SIGCONT);
  errno = saved_errno;
}

// Going on after any stop, also a SIGSTOP that no handler saw: the shell has had the terminal
// and set its own modes and drawn on it, so both are taken again and the screen drawn anew. The
// modes come first: continued in the background, tcsetattr stops us again until brought to the
// foreground, and nothing is drawn over the shell meanwhile.
void on_continue(int) {
  const int saved_errno = errno;
  g_continued = g_continued + 1;
  if (g_restore_termios) tcsetattr(g_in_fd, TCSANOW, &g_raw);
  if (g_restore_screen) {
    write_out(g_take_screen);
    g_resumed = 1;
    wake();
  }
  errno = saved_errno;
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, &g_old[sig]);
  g_saved_old[sig] = true;
}

void restore_at_exit() { restore_terminal_now(); }

}  // namespace

// Nothing the program started outlives it, nothing it staged stays, the terminal is given back
// (the stop list's last entry, once armed).
void give_back_at_once() {
  end_child_processes(kChildGraceMs);
  run_stop_cleanup_now();
}

void end_by_signal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);  // with its default action: the parent sees the death by it (SIGQUIT dumps core)
  _exit(128 + sig);
}

void install_stop_signals_at_once(const char* program) {
  g_at_once_program = program;
  each_ending_signal([](int sig) { handle(sig, on_terminating_at_once, 0); });
  for (int sig : kCrash) handle(sig, on_crash, SA_RESETHAND | SA_NODEFER);
  for (int sig : kIgnored) handle(sig, SIG_IGN, 0);
  g_installed = true;
}

void install_terminal_signals(int wake_fd) {
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    // exit() from anywhere still gives the terminal back.
    std::atexit(restore_at_exit);
    at_exit_registered = true;
  }
  g_signal = 0;
  g_resized = 0;
  g_resumed = 0;
  g_woken = 0;
  g_wake_fd = wake_fd;
  // SA_RESTART: file reads and writes elsewhere in the program are not cut short by a signal.
  each_ending_signal([](int sig) { handle(sig, on_terminating, SA_RESTART); });
  for (int sig : kCrash) handle(sig, on_crash, SA_RESETHAND | SA_NODEFER);
  handle(SIGWINCH, on_resize, SA_RESTART);
  handle(SIGTSTP, on_stop, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
  for (int sig : kIgnored) handle(sig, SIG_IGN, 0);
  g_installed = true;
}

void remove_terminal_signals() {
  if (!g_installed) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!g_saved_old[sig]) continue;
    sigaction(sig, &g_old[sig], nullptr);
    g_saved_old[sig] = false;
  }
  g_wake_fd = -1;
  g_installed = false;
  g_signal = 0;  // whoever ends the program by it took it from the ProgramEnd
}

int pending_terminating_signal() { return g_signal; }

bool take_signal_wake() {
  if (!g_woken) return false;
  g_woken = 0;
  return true;
}

bool take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool take_resumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

void hand_screen_sequences(std::string_view take, std::string_view give_back) {
  g_take_screen = take;
  g_give_screen = give_back;
}

void arm_terminal_restore(int in_fd, const KeyboardModes* modes, int out_fd, bool screen_taken) {
  static int stop_entry = -1;
  if (stop_entry < 0) stop_entry = add_stop_hook(restore_from_anywhere);
  g_restore_termios = 0;
  g_restore_screen = 0;
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  if (modes) {
    g_saved = modes->saved;
    g_raw = modes->raw;
  }
  g_restore_termios = modes != nullptr;
  g_restore_screen = screen_taken;
}

void restore_terminal_now() { restore_from_anywhere(); }

}  // namespace ktx
