// Host files: opens that never wait, positioned reads, buffered writes.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/descriptor_io.h"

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

[[noreturn]] void fail(OsAction action, int err, const std::string& path) {
  throw OsError(action, err, path);
}

}  // namespace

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
    : fd_(other.fd_),
      waiter_(other.waiter_),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)),
      used_(other.used_) {
  other.fd_ = -1;
  other.buffer_.clear();
  other.used_ = 0;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    HostFile old(std::move(*this));
    fd_ = other.fd_;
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

HostFile HostFile::open_read(const std::string& path) {
  // Without waiting: a FIFO with no writer would hold the open for ever, and any file that is not
  // a regular one is read only as far as it has data at once.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fail(OsAction::kOpenToRead, errno, path);
  struct stat st;
  if (fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      fail(OsAction::kOpenToRead, EISDIR, path);
    }
    if (S_ISREG(st.st_mode)) {
      // Read without touching the access time, which the kernel would otherwise check on every
      // positioned read; only the owner (or root) may ask, and anyone else reads as before.
      const int flags = ::fcntl(fd, F_GETFL) & ~O_NONBLOCK;
      if (::fcntl(fd, F_SETFL, flags | O_NOATIME) != 0) ::fcntl(fd, F_SETFL, flags);
    }
  }
  HostFile f(fd, nullptr);
  f.path_ = path;
  return f;
}

HostFile HostFile::create(Waiter& waiter, const std::string& path) {
  // Not emptied before it is ours: a file another program is writing is left as it is. Without
  // waiting: a FIFO nobody reads would hold the open for ever (ENXIO).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) fail(OsAction::kOpenToWrite, errno, path);
  // It stays non-blocking: a reader that stops reading is waited for in the one wait, which a
  // signal ends.
  if (int err = lock_and_empty(fd); err != 0) {
    ::close(fd);
    fail(err == EWOULDBLOCK ? OsAction::kLock : OsAction::kOpenToWrite, err, path);
  }
  HostFile f(fd, &waiter);
  f.path_ = path;
  f.buffer_.resize(kWriteBufferSize);
  return f;
}

std::uint64_t HostFile::size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) fail(OsAction::kLength, errno, path_);
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t HostFile::read_at(std::uint64_t offset, void* buf, std::size_t n) const {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, static_cast<char*>(buf) + got, n - got,
                        static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(OsAction::kReadAt, errno, path_);
    }
    ++preads_;
    if (r == 0) break;  // the end of the file
    got += static_cast<std::size_t>(r);
    // A short count from a file means its end: asking again would only cost a second read.
    if (got < n) break;
  }
  return got;
}

std::size_t HostFile::read(void* buf, std::size_t n) {
  for (;;) {
    ssize_t r = ::read(fd_, buf, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;  // a FIFO or device with nothing at once: its end
    fail(OsAction::kRead, errno, path_);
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
  if (!waiter_) fail(OsAction::kWrite, EBADF, path_);  // not opened for writing
  const int err = write_all_untimed(*waiter_, fd_, std::string_view(data, n));
  if (err == 0) return;
  // The disk took fewer bytes than were written: close at once, keeping what it took.
  ::close(fd_);
  fd_ = -1;
  used_ = 0;
  fail(OsAction::kWrite, err, path_);
}

void HostFile::close() {
  if (fd_ < 0) return;
  flush();
  if (::close(fd_) != 0) {
    const int err = errno;
    fd_ = -1;
    fail(OsAction::kClose, err, path_);
  }
  fd_ = -1;
}

}  // namespace ktx
