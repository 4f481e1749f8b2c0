// Bytes held on disk rather than in memory until they can go out whole: an unnamed temporary
// file that is gone with its descriptor, whatever ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/descriptor_io.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

// Where a spool goes when the program names no directory of its own ($TMPDIR).
inline constexpr const char* kDefaultSpoolDirectory = "/tmp";

class SpoolFile {
 public:
  // In `dir`. Throws OsError (kSpool, the errno, `dir`), as write() does.
  explicit SpoolFile(const std::string& dir);
  // The `size` bytes already in the file `fd` has open, read from its start.
  SpoolFile(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

  void write(Waiter& waiter, std::string_view bytes);
  // Everything written so far, from its start, to `fd` through the one write loop; how far it
  // went, with ENOSPC when `fd` took nothing more.
  IoResult copy_to(Waiter& waiter, int fd, Deadline& deadline, OnSignal on_signal = OnSignal::kEnd);
  // How many bytes it holds.
  std::uint64_t size() const { return size_; }

 private:
  std::string dir_;
  UniqueFd fd_;
  std::uint64_t size_ = 0;
};

}  // namespace ktx
