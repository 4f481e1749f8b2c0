// The printer "LPT1:" on the host: a device or file named by KTX_LPT1 (appended to), a print
// command fed on its standard input ("|command"), or /dev/lp0 when KTX_LPT1 is unset.
#include "platform/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/blocking_hook.h"
#include "platform/env.h"
#include "platform/host_file.h"
#include "platform/run_error.h"

namespace ktx {

namespace {

constexpr std::size_t kPrinterBufferSize = 16 * 1024;
constexpr unsigned kParallelPrinterMajor = 6;  // Linux "lp" character devices

}  // namespace

PrinterDevice::~PrinterDevice() { release(); }

void PrinterDevice::open() {
  if (fd_ >= 0) return;
  // A print command that ends early must become a "Device fault", not kill the program.
  signal(SIGPIPE, SIG_IGN);
  const bool configured = env_is_set("KTX_LPT1");
  const std::string where = configured ? env_value("KTX_LPT1") : std::string("/dev/lp0");
  if (where.empty()) throw RunError(kDeviceUnavailable, Op::kOpenPrinter);

  if (where[0] == '|') {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw RunError(kDeviceUnavailable, Op::kOpenPrinter, errno);
    pid_t pid = fork();
    if (pid < 0) {
      int err = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      throw RunError(kDeviceUnavailable, Op::kOpenPrinter, err);
    }
    if (pid == 0) {
      // The command gets the report on its standard input and the default SIGPIPE back.
      signal(SIGPIPE, SIG_DFL);
      dup2(fds[0], 0);
      execl("/bin/sh", "sh", "-c", where.c_str() + 1, static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[0]);
    fd_ = fds[1];
    child_ = pid;
  } else {
    // A configured file is created when missing; the default device never is.
    const int create = configured ? O_CREAT : 0;
    int fd = ::open(where.c_str(), O_WRONLY | O_APPEND | create | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) throw RunError(kDeviceUnavailable, Op::kOpenPrinter, errno);
    struct stat st;
    parallel_port_ = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) &&
                     major(st.st_rdev) == kParallelPrinterMajor;
    fd_ = fd;
  }
  buffer_.reserve(kPrinterBufferSize);
}

void PrinterDevice::write(std::string_view bytes) {
  if (fd_ < 0) throw RunError(kBadFileNameOrNumber, Op::kWritePrinter);
  buffer_.append(bytes);
  if (buffer_.size() >= kPrinterBufferSize) {
    std::string out;
    out.swap(buffer_);
    write_out(out.data(), out.size());
  }
}

void PrinterDevice::write_out(const char* data, std::size_t n) {
  before_blocking_call();  // a busy printer may hold us here
  while (n > 0) {
    ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int err = w < 0 ? errno : 0;
      int code = kDeviceIoError;  // the device took fewer bytes than were written
      if (err == EPIPE) code = kDeviceFault;
      else if (err == ENOSPC && parallel_port_) code = kOutOfPaper;
      else if (err == ETIMEDOUT || err == EAGAIN) code = kDeviceTimeout;
      buffer_.clear();
      release();
      throw RunError(code, Op::kWritePrinter, err);
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void PrinterDevice::close() {
  if (fd_ < 0) return;
  std::string out;
  out.swap(buffer_);
  write_out(out.data(), out.size());
  const bool command = child_ > 0;
  ::close(fd_);
  fd_ = -1;
  if (command) {
    before_blocking_call();  // the command may take its time to finish
    int status = 0;
    pid_t pid = child_;
    child_ = -1;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw RunError(kDeviceFault, Op::kClosePrinter, WIFEXITED(status) ? WEXITSTATUS(status) : 0);
  }
}

void PrinterDevice::release() {
  if (fd_ >= 0) {
    // Unwinding: hand over what is buffered as far as the printer takes it.
    write_all_quietly(fd_, buffer_);
    buffer_.clear();
    ::close(fd_);
    fd_ = -1;
  }
  if (child_ > 0) {
    int status;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

}  // namespace ktx
