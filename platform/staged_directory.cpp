// The staged directory: made beside the files it will hold, filled, and moved in by renames under
// flock; its removal is the stop list's, so an abandon and a stop remove the same way.
#include "platform/staged_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/signals_held.h"
#include "platform/stop_cleanup.h"

namespace ktx {

namespace {

// How often a lock held by another run is tried again; a signal ends the wait at once.
constexpr int kLockRetryMs = 20;

[[noreturn]] void fail(OsAction action, int error, const std::string& path) {
  throw OsError(action, error, path);
}

}  // namespace

StagedDirectory::StagedDirectory(std::string dir, const std::string& temp_prefix)
    : dir_(std::move(dir)) {
  // Whatever fails on the way, an allocation too, leaves nothing made.
  try {
    stage(temp_prefix);
  } catch (...) {
    abandon();
    throw;
  }
}

void StagedDirectory::stage(const std::string& temp_prefix) {
  constexpr OsAction kOpen = OsAction::kOpenToWrite;
  // Made where the files go, so that they move on DIR's own file system (DIR may be a mount
  // point, or a link to another one). Another run that fails may remove a DIR it made just now.
  for (int tries = 0;; ++tries) {
    {
      SignalsHeld held;
      if (::mkdir(dir_.c_str(), 0777) == 0) {
        made_dir_ = true;
        if (made_entry_ < 0) made_entry_ = add_stop_empty_directory(dir_);
      } else if (errno != EEXIST) {
        fail(kOpen, errno, dir_);
      }
    }
    struct stat st;
    if (::stat(dir_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) fail(kOpen, ENOTDIR, dir_);
    std::string temp = dir_ + "/" + temp_prefix + "XXXXXX";
    SignalsHeld held;
    if (::mkdtemp(temp.data())) {
      // Known before anything can fail (an allocation too), so that a failure removes it.
      temp_ = std::move(temp);
      temp_fd_.reset(::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const int error = errno;
      temp_entry_ = add_stop_directory(temp_fd_.get(), temp_);
      if (!temp_fd_) fail(kOpen, error, dir_);
      return;
    }
    if (errno != ENOENT || tries == 3) fail(kOpen, errno, dir_);
  }
}

StagedDirectory::~StagedDirectory() { abandon(); }

// As a stop would, without allocating: a run out of memory still leaves nothing. DIR goes only
// while it is empty: another run's files stay.
void StagedDirectory::abandon() {
  SignalsHeld held;
  if (!temp_.empty()) remove_directory_now(temp_fd_.get(), temp_.c_str());
  if (made_dir_) ::rmdir(dir_.c_str());
  forget();
}

void StagedDirectory::forget() {
  drop_stop_entry(temp_entry_);
  drop_stop_entry(made_entry_);
  temp_fd_.reset();
  temp_.clear();
  made_dir_ = false;
}

void StagedDirectory::write(Waiter& waiter, const std::string& name, std::string_view bytes) {
  const std::string path = dir_ + "/" + name;
  UniqueFd fd(
      ::openat(temp_fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd) fail(OsAction::kOpenToWrite, errno, path);
  if (const int error = write_all_untimed(waiter, fd.get(), bytes); error != 0)
    fail(OsAction::kWrite, error, path);
  // On the disk before it is put in place, as every staged file is.
  if (::fsync(fd.get()) != 0) fail(OsAction::kClose, errno, path);
  if (const int error = fd.close(); error != 0) fail(OsAction::kClose, error, path);
}

void StagedDirectory::commit(Waiter& waiter, const std::vector<std::string>& names,
                             const std::function<bool(std::string_view name)>& earlier) {
  UniqueFd dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) fail(OsAction::kOpenToWrite, errno, dir_);
  while (::flock(dir.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) fail(OsAction::kLock, errno, dir_);
    waiter.pause(kLockRetryMs);
  }
  // A name's place taken by a directory would stop the moves half-way: found before any is made.
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      fail(OsAction::kClose, EISDIR, dir_ + "/" + name);
  }
  // A signal now would leave DIR with part of the set: it waits for the set to be whole.
  SignalsHeld held;
  for (const std::string& name : names) {
    if (::renameat(temp_fd_.get(), name.c_str(), dir.get(), name.c_str()) != 0)
      fail(OsAction::kClose, errno, dir_);
  }
  // Files of an earlier, larger set would read as part of this one.
  if (DIR* d = ::fdopendir(::dup(dir.get()))) {
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      if (name != "." && name != ".." && earlier(name)) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
  }
  ::rmdir(temp_.c_str());
  forget();
}

}  // namespace ktx
