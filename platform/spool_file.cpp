// The spool: O_TMPFILE where the file system offers it, else a file unlinked as soon as made.
#include "platform/spool_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os_error.h"

namespace ktx {

namespace {

// Holds bytes in a nameless temporary file until copy_to sends them to another descriptor. The
// constructor and write throw RunError under the Op given at construction, whereas copy_to returns
// its error with the count of bytes written so far.
constexpr std::size_t kCopyChunk = 256 * 1024;

// Named by the directory: a missing or unwritable one, or a full disk there, is no fault of
// the file the bytes are for.
[[noreturn]] void fail(int error, const std::string& dir) {
  throw OsError(OsAction::kSpool, error, dir);
}

}  // namespace

SpoolFile::SpoolFile(const std::string& dir) : dir_(dir) {
  fd_.reset(::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd_) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno, dir_);
  std::string name = dir + "/.spool.XXXXXX";
  fd_.reset(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd_) fail(errno, dir_);
  ::unlink(name.c_str());
}

void SpoolFile::write(Waiter& waiter, std::string_view bytes) {
  if (const int error = write_all_untimed(waiter, fd_.get(), bytes); error != 0) fail(error, dir_);
  size_ += bytes.size();
}

IoResult SpoolFile::copy_to(Waiter& waiter, int fd, Deadline& deadline, OnSignal on_signal) {
  IoResult total;
  std::string buffer(kCopyChunk, '\0');
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_.get(), buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      total.error = errno;
      return total;
    }
    if (n == 0) return total;
    const IoResult r =
        write_all(waiter, fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)),
                  deadline, {.renew_on_progress = true, .on_signal = on_signal});
    total.done += r.done;
    total.error = write_error(r, static_cast<std::size_t>(n));
    if (total.error != 0) return total;
    at += n;
  }
}

}  // namespace ktx
