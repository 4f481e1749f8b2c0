// One way to write a whole new file, used as a stream: open, write, then commit or abandon.
// A regular file (or a name not there yet) is staged in the directory that holds it, in an unnamed
// file where the file system offers one (else under a short unpredictable name created
// exclusively), synced, given the old file's owner, mode, extended attributes and flags, and
// renamed into place at commit, so that a failed run leaves what was there. A file that rename
// would split, take from its owner or strip of an attribute (more than one link, another's in a
// sticky directory, a directory we may not write or that is append-only or immutable, a mount
// point, an owner or attribute we may not give) is overwritten in place at commit instead, from a
// spool, once room for all of it is held, with the ending signals held. A path naming one of our
// own descriptors (/dev/stdout, /dev/fd/N, or any name of the file standard output has open) is
// written through that descriptor, at its offset, and so is never staged. A character device, or
// a FIFO with a reader, is written directly and stays what it is. A FIFO with no reader, a block
// device and a directory are errors at once. A symbolic link is opened through its own path, so
// the kernel's rules for links apply; the link stays, and the file it leads to is staged beside
// itself.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/monotonic_clock.h"
#include "platform/os_error.h"
#include "platform/spool_file.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

struct stat;

namespace ktx {

// What a device or a FIFO gets before commit: the bytes as they come, or nothing, the bytes
// spooled on disk until commit (a reader then never sees a run that failed).
enum class DirectWrites { kAsTheyCome, kAtCommit };

class StagedOutput {
 public:
  // Throws OsError (kOpenToWrite, kWrite or kClose, the errno, the path). A file we may not
  // write is refused (EACCES), as a shell's redirection refuses it, and so is a descriptor of
  // ours not open for writing (EBADF). Writes wait at most
  // `write_limit_ms` for a reader to take bytes (-1: as long as it takes; a signal ends it).
  // A spool, for kAtCommit and for a file overwritten in place, is made in `spool_dir`. A staged
  // file's temporary is named `temp_prefix` and twelve hex digits.
  StagedOutput(Waiter& waiter, std::string path, std::string temp_prefix,
               std::int64_t write_limit_ms = -1, DirectWrites direct = DirectWrites::kAsTheyCome,
               const std::string& spool_dir = kDefaultSpoolDirectory);
  ~StagedOutput();  // abandons what is not committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  void write(std::string_view bytes);
  // Puts the bytes in place; after a failure (thrown) nothing of them is there, for a file.
  void commit();
  // Removes what was staged; the target stays as it was (a device keeps what it was sent).
  void abandon();

  // True when the bytes go straight to a device, a FIFO or a descriptor of ours.
  bool direct() const { return mode_ == Mode::kDirect; }
  // True when a file is to be overwritten in place at commit rather than replaced.
  bool in_place() const { return mode_ == Mode::kInPlace; }

 private:
  enum class Mode { kStaged, kInPlace, kDirect, kDone };
  void open_target(DirectWrites direct, const std::string& spool_dir);
  [[noreturn]] void fail(OsAction action, int error);
  // Stages the bytes for NAME in FOLDER, over the file `existing` when there is one; false when
  // that file must be written in place instead.
  bool stage_in(const std::string& folder, const std::string& name, const struct stat* existing);
  // The same for the file fd_ has open, wherever its directory is.
  bool stage_beside(const struct stat& existing);
  // Makes the file that will hold the bytes for NAME: unnamed where the file system allows it.
  // False when it must be written in place instead.
  bool make_temporary(const struct stat* existing, UniqueFd& temp);
  void write_out(std::string_view bytes);
  void copy_spool(OnSignal on_signal = OnSignal::kEnd);
  void overwrite_in_place();
  void commit_staged();
  // Gives the unnamed temporary a name in dir_: NAME itself for a new file, else temp_.
  bool link_temporary();
  void overwrite_from_temporary();
  // Blocks for the first `size` bytes, taken by writing zeros where the file has none; on
  // failure the file is cut back to `old_size` and it throws.
  void take_room_by_writing(std::uint64_t old_size, std::uint64_t size);
  // Zeros over bytes `from` to `to`; the errno that stopped them, else 0.
  int write_zeros(std::uint64_t from, std::uint64_t to);

  Waiter* waiter_;
  std::string path_;
  std::string temp_prefix_;
  std::int64_t write_limit_ms_;
  Mode mode_ = Mode::kDone;
  UniqueFd fd_;                     // the temporary (kStaged), else the file, device or FIFO
  UniqueFd target_;                 // the file being replaced (kStaged, when there is one)
  bool unnamed_ = false;            // the temporary is an O_TMPFILE, named only at commit
  UniqueFd dir_;                    // the directory both names are in (kStaged)
  std::string name_;                // the file's own name there (kStaged)
  std::string temp_;                // the temporary's name there, until renamed or removed
  mode_t file_mode_ = 0;            // what the file gets at commit (kStaged)
  std::optional<SpoolFile> spool_;  // the bytes until commit (kInPlace, and kAtCommit)
  int temp_slot_ = -1;              // where a stop signal finds temp_
  bool created_ = false;            // the file was made by us, through a dangling link
  int created_slot_ = -1;           // where a stop signal finds it
  dev_t created_dev_ = 0;
  ino_t created_ino_ = 0;
};

}  // namespace ktx
