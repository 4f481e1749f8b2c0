// One way to write a whole new file, used as a stream: open, write, then commit or abandon.
// A regular file (or a name not there yet) is staged under an unpredictable name created
// exclusively in its own directory, synced, and renamed into place at commit, so that a failed run
// leaves what was there. A character device, or a FIFO with a reader, is written directly and
// stays what it is. A FIFO with no reader, a block device and a directory are errors at once.
// A symbolic link is opened through its own path, so the kernel's rules for links apply; the link
// stays, and the file it leads to gets the new bytes, held back until commit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/monotonic_clock.h"
#include "platform/os_error.h"
#include "platform/spool_file.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

// What a device, a FIFO or a file behind a link gets before commit: the bytes as they come, or
// nothing, the bytes spooled on disk until commit (a reader then never sees a run that failed).
enum class DirectWrites { kAsTheyCome, kAtCommit };

class StagedOutput {
 public:
  // Throws OsError (kOpenToWrite, kWrite or kClose, the errno, the path). Writes wait at most
  // `write_limit_ms` for a reader to take bytes (-1: as long as it takes; a signal ends it).
  // A spool, for kAtCommit, is made in `spool_dir`.
  StagedOutput(Waiter& waiter, std::string path, std::int64_t write_limit_ms = -1,
               DirectWrites direct = DirectWrites::kAsTheyCome,
               const std::string& spool_dir = kDefaultSpoolDirectory);
  ~StagedOutput();  // abandons what is not committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  void write(std::string_view bytes);
  // Puts the bytes in place; after a failure (thrown) nothing of them is there, for a file.
  void commit();
  // Removes what was staged; the target stays as it was (a device keeps what it was sent).
  void abandon();

  // True when the bytes go straight to a device or FIFO.
  bool direct() const { return mode_ == Mode::kDirect; }

 private:
  enum class Mode { kStaged, kDirect, kThroughLink, kDone };
  [[noreturn]] void fail(OsAction action, int error);
  // The temporary is gone (renamed or removed): its name leaves the list the signal handler cleans.
  void forget_temporary();
  void write_out(std::string_view bytes);
  void copy_spool();

  Waiter* waiter_;
  std::string path_;
  std::int64_t write_limit_ms_;
  Mode mode_ = Mode::kDone;
  UniqueFd fd_;
  std::string temp_;  // the staged file's name (kStaged)
  std::string held_;  // the bytes for a file behind a link (kThroughLink)
  std::optional<SpoolFile> spool_;  // instead of held_ and of direct writes, with kAtCommit
  int slot_ = -1;     // where a stop signal finds temp_
};

// Async-signal-safe: removes every staged file not yet committed, for a signal that ends the
// program at once.
void remove_staged_files_now();

}  // namespace ktx
