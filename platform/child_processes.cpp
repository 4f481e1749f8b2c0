// Children found by their parent in /proc, with system calls only (no allocation, no stdio).
#include "platform/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "platform/monotonic_clock.h"
#include "platform/whole_number.h"

namespace ktx {

namespace {

// Ends the process's children by signalling them until none is left. adopt_orphaned_descendants,
// called before anything is started, makes orphaned grandchildren our direct children, so a scan
// of /proc for our own pid as parent finds them. The group noted in g_group is signalled as well;
// it is a volatile sig_atomic_t because end_child_processes may run in a signal handler.
volatile sig_atomic_t g_group = 0;

std::int64_t now_ms() { return system_clock().now_ms(); }

// The decimal number at the start of `text`, for names and fields of /proc.
int leading_number(std::string_view text) {
  const std::size_t digits = text.find_first_not_of("0123456789");
  const WholeNumber n = parse_whole_number(text.substr(0, digits), 1 << 30);
  return n.valid && !n.too_large ? static_cast<int>(n.value) : -1;
}


// Sends `sig` to every child of ours; how many there are.
int signal_children(int sig) {
  const int self = static_cast<int>(getpid());
  const int dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  int count = 0;
  alignas(8) char buf[8192];
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* d = reinterpret_cast<const dirent64*>(buf + at);
      at += d->d_reclen;
      const WholeNumber number = parse_whole_number(d->d_name, 1 << 30);
      if (!number.valid || number.too_large || number.value == 0) continue;
      const int pid = static_cast<int>(number.value);
      char path[32] = "/proc/";
      int len = 6;
      for (const char* p = d->d_name; *p && len < 24; ++p) path[len++] = *p;
      for (const char* p = "/stat"; *p; ++p) path[len++] = *p;
      path[len] = '\0';
      const int fd = open(path, O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      char stat[512];
      const ssize_t n = read(fd, stat, sizeof stat);
      close(fd);
      if (n > 0 && parent_in_stat(std::string_view(stat, static_cast<std::size_t>(n))) == self) {
        kill(pid, sig);
        ++count;
      }
    }
  }
  close(dir);
  return count;
}

void reap_ended() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

// In "4242 (sleep) S 4241 ..." the last ')' is at index 11, so the parent's digits start at 15. A
// field without leading digits, such as -5, gives -1.
int parent_in_stat(std::string_view stat) {
  const std::size_t close = stat.rfind(')');  // COMM ends at the last one
  if (close == std::string_view::npos || close + 4 >= stat.size()) return -1;
  return leading_number(stat.substr(close + 4));  // past ") S "
}

void adopt_orphaned_descendants() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void note_printer_group(int group) { g_group = group; }

// The signal goes out again about every 10 ms, because a child's end can hand us new children that
// have not had it yet. The round limit bounds the waiting at about ten seconds even if something
// cannot be ended.
void end_child_processes(int grace_ms) {
  const std::int64_t until = now_ms() + grace_ms;
  int sig = SIGTERM;
  for (int round = 0; round < 1000; ++round) {
    const int group = g_group;
    bool group_left = group > 0 && kill(-group, sig) == 0;
    // Reaping comes before the scan because an ended but unreaped child still has a /proc entry
    // with our pid and would be counted.
    reap_ended();
    const int children = signal_children(sig);
    reap_ended();
    if (!group_left && children == 0) break;
    if (sig == SIGTERM && now_ms() >= until) sig = SIGKILL;
    const timespec tick{0, 10 * 1000000L};
    nanosleep(&tick, nullptr);
  }
  reap_ended();
  g_group = 0;
}

}  // namespace ktx
