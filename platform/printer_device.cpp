// The printer "LPT1:" on the host: a device or file named by KTX_LPT1 (appended to), a print
// command fed on its standard input ("|command"), or /dev/lp0 when KTX_LPT1 is unset. The
// descriptor is non-blocking: every wait is a poll that a signal ends and a timeout bounds.
#include "platform/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/blocking_hook.h"
#include "platform/device_wait.h"
#include "platform/env.h"
#include "platform/host_file.h"
#include "platform/run_error.h"

namespace ktx {

namespace {

constexpr std::size_t kPrinterBufferSize = 16 * 1024;
constexpr unsigned kParallelPrinterMajor = 6;  // Linux "lp" character devices
// How often to try again what cannot be polled: a FIFO's reader, a file's lock, a device that
// says it is ready but takes nothing.
constexpr int kRetryMs = 50;

}  // namespace

PrinterDevice::~PrinterDevice() { release(); }

void PrinterDevice::open() {
  if (fd_ >= 0) return;
  // The screen shows the confirmation before the printer can hold us.
  before_blocking_call();
  // A print command that ends early must become a "Device fault", not kill the program.
  signal(SIGPIPE, SIG_IGN);
  timeout_ms_ = printer_timeout_ms(env_value("KTX_LPT1_TIMEOUT"));
  const bool configured = env_is_set("KTX_LPT1");
  where_ = configured ? env_value("KTX_LPT1") : std::string("/dev/lp0");
  try {
    if (where_.empty()) throw RunError(kDeviceUnavailable, Op::kOpenPrinter);
    if (where_[0] == '|') {
      fd_ = command_.start(std::string_view(where_).substr(1));
    } else {
      open_device(where_, configured);
    }
  } catch (RunError& err) {
    err.path = where_;
    throw;
  }
  buffer_.reserve(kPrinterBufferSize);
}

void PrinterDevice::open_device(const std::string& where, bool configured) {
  Deadline deadline(timeout_ms_);
  struct stat st;
  const bool fifo = ::stat(where.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  // A configured file is created when missing; the default device never is.
  const int flags =
      O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (configured ? O_CREAT : 0);
  for (;;) {
    fd_ = ::open(where.c_str(), flags, 0666);
    if (fd_ >= 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    // A FIFO nobody reads yet: a printer that is not ready.
    if (!(fifo && err == ENXIO)) throw RunError(kDeviceUnavailable, Op::kOpenPrinter, err);
    if (deadline.expired()) fail(kDeviceTimeout, Op::kOpenPrinter, ETIMEDOUT);
    pause_device(deadline.remaining_ms(kRetryMs));
  }
  const bool known = fstat(fd_, &st) == 0;
  parallel_port_ = known && S_ISCHR(st.st_mode) && major(st.st_rdev) == kParallelPrinterMajor;
  if (!known || !S_ISREG(st.st_mode)) return;
  // A file is held for the whole report, so that two reports appended at once do not mix.
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;  // a file system without locks still takes the report
    if (deadline.expired()) fail(kDeviceTimeout, Op::kOpenPrinter, ETIMEDOUT);
    pause_device(deadline.remaining_ms(kRetryMs));
  }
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
  Deadline deadline(timeout_ms_);
  bool poll_lied = false;  // ready by poll, yet no byte taken: a device that cannot be polled
  while (n > 0) {
    const ssize_t w = ::write(fd_, data, n);
    if (w > 0) {
      data += w;
      n -= static_cast<std::size_t>(w);
      deadline.restart();  // a slow printer that keeps taking bytes is never timed out
      poll_lied = false;
      continue;
    }
    const int err = w < 0 ? errno : 0;
    if (err == EINTR) continue;
    if (err != EAGAIN) {
      int code = kDeviceIoError;  // the device took fewer bytes than were written
      if (err == EPIPE) {
        code = kDeviceFault;
      } else if (err == ENOSPC && parallel_port_) {
        code = kOutOfPaper;
      } else if (err == ETIMEDOUT) {
        code = kDeviceTimeout;
      }
      fail(code, Op::kWritePrinter, err);
    }
    if (deadline.expired()) fail(kDeviceTimeout, Op::kWritePrinter, ETIMEDOUT);
    // The command's messages are read while we wait, so that it never blocks on them.
    pollfd fds[2] = {{poll_lied ? -1 : fd_, POLLOUT, 0}, {command_.output_fd(), POLLIN, 0}};
    const int ready = poll_device(fds, 2, deadline.remaining_ms(poll_lied ? kRetryMs : -1));
    if (fds[1].revents) command_.take_output();
    poll_lied = ready > 0 && fds[0].revents != 0;
  }
}

void PrinterDevice::fail(int code, Op op, int host_error) {
  buffer_.clear();
  release();
  RunError err(code, op, host_error);
  err.path = where_;
  if (code == kDeviceTimeout) err.reason = printer_timeout_reason(timeout_ms_);
  if (host_error == EPIPE && where_.starts_with('|')) err.reason = kCommandLeftReport;
  throw err;
}

void PrinterDevice::close() {
  if (fd_ < 0) return;
  std::string out;
  out.swap(buffer_);
  write_out(out.data(), out.size());
  if (command_.running()) {
    try {
      command_.finish(fd_, timeout_ms_);
    } catch (RunError& err) {
      err.path = where_;
      throw;
    }
    return;
  }
  ::close(fd_);
  fd_ = -1;
}

void PrinterDevice::release() {
  if (command_.running()) {
    // An end other than the normal one: the command goes, with what it did not take.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    command_.abandon();
  }
  if (fd_ >= 0) {
    // Unwinding: hand over what is buffered as far as the printer takes it at once.
    write_all_quietly(fd_, buffer_);
    ::close(fd_);
    fd_ = -1;
  }
  buffer_.clear();
}

}  // namespace ktx
