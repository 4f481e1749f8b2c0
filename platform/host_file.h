// Host files by host path: positioned reads, sequential reads that never wait, and buffered writes
// to a file taken for this program alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os_error.h"
#include "platform/wait.h"

namespace ktx {

class HostFile {
 public:
  HostFile() = default;
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Opens a file for reading, without waiting (a FIFO with no writer opens at once). Every failure
  // is an OsError naming the path; a directory is refused with EISDIR. A regular file of the
  // caller's own is read without updating its access time.
  static HostFile open_read(const std::string& path);
  // Creates the file, or empties it when it exists. Writes are buffered, and wait in `waiter` for
  // a slow reader (a FIFO). The file is locked (flock) until it is closed; one locked by another
  // program is left untouched (kLock, EWOULDBLOCK). A FIFO nobody reads fails at once (ENXIO).
  static HostFile create(Waiter& waiter, const std::string& path);

  bool is_open() const { return fd_ >= 0; }
  std::uint64_t size() const;

  // Positioned read of up to n bytes at offset; returns how many exist there (fewer near the end
  // of the file). A refused read throws; running past the end does not.
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const;
  // Positioned reads made on this file so far (the index reader promises one per record).
  std::uint64_t pread_count() const { return preads_; }
  // Sequential read; 0 at the end of the file, and when a file that is not a regular one (a FIFO,
  // a device) has no data at once.
  std::size_t read(void* buf, std::size_t n);

  // Buffered write; the buffer goes out when full and at close.
  void write(std::string_view bytes);
  void flush();
  // Flushes and closes. A failing flush closes the file at once, keeping what was written, and
  // then throws. Closing a closed file does nothing.
  void close();

 private:
  HostFile(int fd, Waiter* waiter) : fd_(fd), waiter_(waiter) {}
  void write_out(const char* data, std::size_t n);

  int fd_ = -1;
  Waiter* waiter_ = nullptr;  // set for a file opened for writing
  std::string path_;          // named by the failures of this file
  mutable std::uint64_t preads_ = 0;
  std::string buffer_;    // sized once for a file opened for writing; empty: unbuffered
  std::size_t used_ = 0;  // bytes of buffer_ waiting to go out
};

}  // namespace ktx
