// Devices, FIFOs and appended files through open, fstat and flock.
#include "platform/device_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace ktx {

namespace {

constexpr unsigned kParallelPrinterMajor = 6;  // Linux "lp" character devices

}  // namespace

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

bool is_fifo(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

UniqueFd open_to_append(const std::string& path, bool create) {
  const int flags =
      O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0);
  for (;;) {
    UniqueFd fd(::open(path.c_str(), flags, 0666));
    if (fd || errno != EINTR) return fd;
  }
}

bool is_regular_file(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_parallel_port(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == kParallelPrinterMajor;
}

int try_lock_exclusive(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace ktx
