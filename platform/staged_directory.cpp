// The staged directory: made beside the files it will hold, filled, and moved in by renames under
// flock, each old file moved aside into it first so that a failed move puts them all back; its
// removal is the stop list's, so an abandon and a stop remove the same way.
#include "platform/staged_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/signals_held.h"
#include "platform/stop_cleanup.h"

namespace ktx {

namespace {

// How often a lock held by another run is tried again; a signal ends the wait at once.
constexpr int kLockRetryMs = 20;

// Where an old file waits in the staging directory while its name is taken by the new one.
constexpr char kAside[] = ".old-";

[[noreturn]] void fail(OsAction action, int error, const std::string& path) {
  throw OsError(action, error, path);
}

// Why a file could not be moved out of its directory and back: a directory in its place, an
// immutable or append-only file, a mount point (a file bound over another); 0 when nothing
// stops it, or when there is no such file.
int unreplaceable(int dir_fd, const char* name) {
  struct statx sx;
  if (::statx(dir_fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0)
    return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(sx.stx_mode)) return EISDIR;
  const std::uint64_t attributes = sx.stx_attributes & sx.stx_attributes_mask;
  if (attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) return EPERM;
  if (attributes & STATX_ATTR_MOUNT_ROOT) return EBUSY;
  return 0;
}

// Why no name in the directory PATH (relative to `at`, "" for `at` itself) could be changed: it
// is immutable or append-only (a name is added there, but none removed or renamed, so no move
// could be undone), or not ours to write; 0 when it is not there (yet).
int unchangeable_directory(int at, const char* path) {
  struct statx sx;
  if (::statx(at, path, *path ? 0 : AT_EMPTY_PATH, STATX_TYPE, &sx) != 0)
    return errno == ENOENT ? 0 : errno;
  if (sx.stx_attributes & sx.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND))
    return EPERM;
  if (::faccessat(at, *path ? path : ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// Every name in the directory but "." and "..".
std::vector<std::string> entries_of(int dir_fd) {
  std::vector<std::string> names;
  const int own = ::dup(dir_fd);
  DIR* d = own < 0 ? nullptr : ::fdopendir(own);
  if (!d) {
    if (own >= 0) ::close(own);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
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
    // An append-only DIR takes the staging directory but never gives it back.
    if (const int error = unchangeable_directory(AT_FDCWD, dir_.c_str()); error != 0)
      fail(kOpen, error, dir_);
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
  // Whatever would stop a move half-way is found before any is made.
  if (const int error = unchangeable_directory(dir.get(), ""); error != 0)
    fail(OsAction::kClose, error, dir_);
  for (const std::string& name : names) {
    if (const int error = unreplaceable(dir.get(), name.c_str()); error != 0)
      fail(OsAction::kClose, error, dir_ + "/" + name);
  }
  // Files of an earlier, larger set would read as part of this one: they go aside too.
  std::vector<std::string> gone;
  for (const std::string& name : entries_of(dir.get())) {
    if (!earlier(name) || std::find(names.begin(), names.end(), name) != names.end()) continue;
    const int error = unreplaceable(dir.get(), name.c_str());
    if (error == EISDIR) continue;  // no file of a set
    if (error != 0) fail(OsAction::kClose, error, dir_ + "/" + name);
    gone.push_back(name);
  }
  std::vector<std::string> aside;  // made now: nothing allocates once the moves start
  for (const std::string& name : names) aside.push_back(kAside + name);
  for (const std::string& name : gone) aside.push_back(kAside + name);
  std::vector<char> had_old(names.size(), 0);
  std::vector<char> went(gone.size(), 0);

  // A signal now would leave DIR with part of the set: it waits for the set to be whole, or
  // for the old set to be back.
  SignalsHeld held;
  const int d = dir.get();
  const int t = temp_fd_.get();
  std::size_t moved = 0;  // new files in their places
  int error = 0;
  const std::string* failed = nullptr;  // the name whose move failed
  for (; moved < names.size(); ++moved) {
    const char* name = names[moved].c_str();
    if (::renameat(d, name, t, aside[moved].c_str()) == 0) {
      had_old[moved] = 1;
    } else if (errno != ENOENT) {
      error = errno;
      failed = &names[moved];
      break;
    }
    if (::renameat(t, name, d, name) != 0) {
      error = errno;
      failed = &names[moved];
      if (had_old[moved] && ::renameat(t, aside[moved].c_str(), d, name) != 0) had_old[moved] = 2;
      break;
    }
  }
  std::size_t put_aside = 0;  // earlier files moved into the staging directory
  for (; error == 0 && put_aside < gone.size(); ++put_aside) {
    const char* name = gone[put_aside].c_str();
    if (::renameat(d, name, t, aside[names.size() + put_aside].c_str()) == 0) {
      went[put_aside] = 1;
    } else if (errno != ENOENT) {
      error = errno;
      failed = &gone[put_aside];
      break;
    }
  }
  if (error == 0) {
    // The old set, now in the staging directory, goes with it.
    remove_directory_now(t, temp_.c_str());
    forget();
    return;
  }
  // The way back: each old file returns to its name, exactly as it was.
  bool back = true;
  for (std::size_t k = 0; k < put_aside; ++k)
    if (went[k]) back &= ::renameat(t, aside[names.size() + k].c_str(), d, gone[k].c_str()) == 0;
  for (std::size_t k = moved; k-- > 0;) {
    const char* name = names[k].c_str();
    // The old file takes its name back from the new one; a name that was free is free again.
    back &=
        (had_old[k] ? ::renameat(t, aside[k].c_str(), d, name) : ::renameat(d, name, t, name)) == 0;
  }
  if (moved < names.size() && had_old[moved] == 2) back = false;
  // An old file that could not return is kept where it is, in the staging directory.
  if (!back) forget();
  fail(OsAction::kClose, error, dir_ + "/" + *failed);
}

}  // namespace ktx
