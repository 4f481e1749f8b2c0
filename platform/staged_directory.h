// A set of files staged in a directory of their own inside DIR and moved into DIR together, under
// an exclusive lock on DIR, so that DIR always holds one whole set: files of an earlier set that
// the caller names are removed at the same time. DIR is made when missing. Nothing is left of a
// set abandoned, nor of a run that a stop ends (the stop list has the staging directory).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

class StagedDirectory {
 public:
  // Makes DIR when missing and the staging directory inside it, named `temp_prefix` and six
  // random characters. Throws OsError (kOpenToWrite, the errno, DIR); leaves nothing made.
  StagedDirectory(std::string dir, const std::string& temp_prefix);
  ~StagedDirectory();  // abandons what is not committed
  StagedDirectory(const StagedDirectory&) = delete;
  StagedDirectory& operator=(const StagedDirectory&) = delete;

  // Stages the file NAME whole and synced, from any thread. Throws OsError naming DIR/NAME.
  void write(Waiter& waiter, const std::string& name, std::string_view bytes);
  // Under the lock (waited for, a signal ends the wait), moves NAMES into DIR, and the files in
  // DIR for which `earlier` is true out, all or none: each old file waits in the staging
  // directory until the set is whole, and a move that fails puts every one back as it was. What
  // would stop a move (a directory, an immutable or append-only file or DIR, a file mounted
  // over, a DIR not ours to write) is found before any is made. Throws OsError naming DIR/NAME
  // (EISDIR, EPERM, EBUSY, or the rename's errno) or DIR. NAMES do not start with ".old-".
  // Should even the way back fail, the staging directory stays, with the old file in it.
  void commit(Waiter& waiter, const std::vector<std::string>& names,
              const std::function<bool(std::string_view name)>& earlier);
  // Removes what was staged, and DIR if this one made it and it is empty.
  void abandon();

 private:
  void stage(const std::string& temp_prefix);
  void forget();

  std::string dir_;
  std::string temp_;  // the staging directory's path, until committed or removed
  UniqueFd temp_fd_;
  bool made_dir_ = false;
  int temp_entry_ = -1;  // where a stop finds the staging directory
  int made_entry_ = -1;  // and DIR, when made here
};

}  // namespace ktx
