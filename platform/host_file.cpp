// Host files behind DOS paths: errno mapped onto error codes, positioned reads, buffered writes.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/dos_path.h"

namespace ktx {

namespace {

// Large enough that a whole report takes few write calls, small enough to stay frugal.
constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Takes the file for this program alone, without waiting, and empties it; the errno of a failure
// or 0. A file system without locks still takes the file; devices (/dev/null) are not emptied.
int lock_and_empty(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return EWOULDBLOCK;
    break;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return errno;
  return 0;
}

[[noreturn]] void throw_with_path(const std::string& path, RunError err) {
  err.path = path;
  throw err;
}

// A path that cannot be resolved (no such drive or directory) is named as it was given.
std::string resolve_for_open(std::string_view dos_path, Op op) {
  try {
    return resolve_dos_path(dos_path, op);
  } catch (RunError& err) {
    err.path = dos_path;
    throw;
  }
}

}  // namespace

int error_code_for_errno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return writing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EIO:
      return kDeviceIoError;
    default:
      return writing ? kDeviceIoError : kFileNotFound;
  }
}

HostFile::~HostFile() {
  if (fd_ >= 0) {
    // An unwinding end still keeps what was written, as far as it is taken at once; a failure
    // here has nowhere to go.
    if (waiter_ && used_ > 0) {
      Deadline now = waiter_->deadline(0);
      write_all(*waiter_, fd_, std::string_view(buffer_.data(), used_), now,
                {.on_signal = OnSignal::kGoOn});
    }
    ::close(fd_);
  }
}

HostFile::HostFile(HostFile&& other) noexcept
    : fd_(other.fd_), write_op_(other.write_op_), waiter_(other.waiter_),
      path_(std::move(other.path_)), buffer_(std::move(other.buffer_)),
      used_(other.used_) {
  other.fd_ = -1;
  other.buffer_.clear();
  other.used_ = 0;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    HostFile old(std::move(*this));
    fd_ = other.fd_;
    write_op_ = other.write_op_;
    waiter_ = other.waiter_;
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    used_ = other.used_;
    other.fd_ = -1;
    other.buffer_.clear();
    other.used_ = 0;
  }
  return *this;
}

HostFile HostFile::open_read(std::string_view dos_path, Op op) {
  const std::string host = resolve_for_open(dos_path, op);
  // Without waiting: a FIFO with no writer would hold the open for ever, and any file that is not
  // a regular one is read only as far as it has data at once.
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
    throw_with_path(host, RunError(error_code_for_errno(err, false), op, err));
  }
  struct stat st;
  if (fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw_with_path(host, RunError(kPathFileAccessError, op, EISDIR));
    }
    if (S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  HostFile f(fd, Op::kNone, nullptr);
  f.path_ = host;
  return f;
}

HostFile HostFile::create(Waiter& waiter, std::string_view dos_path, Op op) {
  const std::string host = resolve_for_open(dos_path, op);
  // Not emptied before it is ours: a file another program is writing is left as it is. Without
  // waiting: a FIFO nobody reads would hold the open for ever (ENXIO, "Device unavailable").
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    int err = errno;
    throw_with_path(host, RunError(error_code_for_errno(err, true), op, err));
  }
  // It stays non-blocking: a reader that stops reading is waited for in the one wait, which a
  // signal ends.
  if (int err = lock_and_empty(fd); err != 0) {
    ::close(fd);
    throw_with_path(host, RunError(err == EWOULDBLOCK ? kPermissionDenied
                                                      : error_code_for_errno(err, true),
                                   op, err));
  }
  HostFile f(fd, op == Op::kOpenDiskFile ? Op::kWriteDiskFile : op, &waiter);
  f.path_ = host;
  f.buffer_.resize(kWriteBufferSize);
  return f;
}

std::uint64_t HostFile::size(Op op) const {
  struct stat st;
  if (fstat(fd_, &st) != 0) {
    int err = errno;
    throw_with_path(path_, RunError(kDeviceIoError, op, err));
  }
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t HostFile::read_at(std::uint64_t offset, void* buf, std::size_t n, Op op) const {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, static_cast<char*>(buf) + got, n - got,
                        static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      throw_with_path(path_, RunError(kDeviceIoError, op, err));
    }
    ++preads_;
    if (r == 0) break;  // the end of the file
    got += static_cast<std::size_t>(r);
    // A short count from a file means its end: asking again would only cost a second read.
    if (got < n) break;
  }
  return got;
}

std::size_t HostFile::read(void* buf, std::size_t n, Op op) {
  for (;;) {
    ssize_t r = ::read(fd_, buf, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;  // a FIFO or device with nothing at once: its end
    int err = errno;
    throw_with_path(path_, RunError(err == EISDIR ? kPathFileAccessError : kDeviceIoError, op, err));
  }
}

void HostFile::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > buffer_.size() - used_) {
    flush();
    if (bytes.size() >= buffer_.size()) {
      write_out(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void HostFile::flush() {
  if (used_ == 0) return;
  const std::size_t n = used_;
  used_ = 0;  // gone from the buffer whether or not the disk takes it
  write_out(buffer_.data(), n);
}

void HostFile::write_out(const char* data, std::size_t n) {
  if (!waiter_) throw RunError(kBadFileMode, write_op_);
  Deadline endless = waiter_->deadline(-1);
  const IoResult r = write_all(*waiter_, fd_, std::string_view(data, n), endless);
  if (r.done == n) return;
  // The disk took fewer bytes than were written: close at once, keeping what it took.
  const int err = r.error != 0 ? r.error : ENOSPC;
  ::close(fd_);
  fd_ = -1;
  used_ = 0;
  throw_with_path(path_, RunError(error_code_for_errno(err, true), write_op_, err));
}

void HostFile::close() {
  if (fd_ < 0) return;
  flush();
  if (::close(fd_) != 0) {
    int err = errno;
    fd_ = -1;
    throw_with_path(path_, RunError(error_code_for_errno(err, true), write_op_, err));
  }
  fd_ = -1;
}

}  // namespace ktx
