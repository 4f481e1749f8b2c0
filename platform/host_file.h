// Host files opened by DOS path: positioned reads for the index, sequential reads for the
// configuration file, buffered writes for the disk-file report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/run_error.h"
#include "platform/wait.h"

namespace ktx {

// Maps a host errno onto the program's error codes. `writing` tells an open for writing (where a
// missing directory or refused access means something else than for reading).
int error_code_for_errno(int err, bool writing);

class HostFile {
 public:
  HostFile() = default;
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Opens the file named by a DOS path for reading, without waiting (a FIFO with no writer opens
  // at once). Throws RunError tagged with `op`. Every run error of a file names its host path.
  static HostFile open_read(std::string_view dos_path, Op op);
  // Creates the file named by a DOS path, or empties it when it exists (an existing file whose
  // name differs only in case is the one emptied). Writes are buffered, and wait in `waiter` for
  // a slow reader (a FIFO). The file is locked (flock) until it is closed; one locked by another
  // program is left untouched: 70. A FIFO nobody reads is "Device unavailable" at once.
  static HostFile create(Waiter& waiter, std::string_view dos_path, Op op);

  bool is_open() const { return fd_ >= 0; }
  std::uint64_t size(Op op) const;

  // Positioned read of up to n bytes at offset; returns how many exist there (fewer near the end
  // of the file). A refused read throws; running past the end does not.
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n, Op op) const;
  // Positioned reads made on this file so far (the index reader promises one per record).
  std::uint64_t pread_count() const { return preads_; }
  // Sequential read; 0 at the end of the file, and when a file that is not a regular one (a FIFO,
  // a device) has no data at once.
  std::size_t read(void* buf, std::size_t n, Op op);

  // Buffered write; the buffer goes out when full and at close.
  void write(std::string_view bytes);
  void flush();
  // Flushes and closes. A failing flush closes the file at once, keeping what was written, and
  // then throws. Closing a closed file does nothing.
  void close();

 private:
  HostFile(int fd, Op write_op, Waiter* waiter) : fd_(fd), write_op_(write_op), waiter_(waiter) {}
  void write_out(const char* data, std::size_t n);

  int fd_ = -1;
  Op write_op_ = Op::kNone;
  Waiter* waiter_ = nullptr;  // set for a file opened for writing
  std::string path_;  // the host path, named by the run errors of this file
  mutable std::uint64_t preads_ = 0;
  std::string buffer_;    // sized once for a file opened for writing; empty: unbuffered
  std::size_t used_ = 0;  // bytes of buffer_ waiting to go out
};

}  // namespace ktx
