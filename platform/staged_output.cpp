// Staged output: the temporary beside the file, found from the open descriptor; the overwrite in
// place, room first; direct writes to devices and our own descriptors; links followed only by the
// kernel.
#include "platform/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/descriptor_io.h"
#include "platform/file_attributes.h"
#include "platform/own_descriptor.h"
#include "platform/signals_held.h"
#include "platform/stop_cleanup.h"

namespace ktx {

namespace {

// The directory a file's name is in, and the name.
std::pair<std::string, std::string> split(const std::string& path) {
  // "out" gives {".", "out"}, "/out" gives {"/", "out"} and "a/out" gives {"a", "out"}.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The caller's prefix and twelve hex digits: short enough beside any name the file system takes,
// and not to be guessed (it is created exclusively all the same).
std::string temporary_name(const std::string& prefix) {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char bits[6];
  if (getrandom(bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(getpid()) << 20) ^
                              static_cast<unsigned long>(now.tv_sec);
    for (std::size_t i = 0; i < sizeof bits; ++i)
      bits[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  std::string name = prefix;
  for (unsigned char b : bits) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  return name;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// There is no O_TRUNC, so a file behind a link keeps its old bytes until commit cuts it.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

StagedOutput::StagedOutput(Waiter& waiter, std::string path, std::string temp_prefix,
                           std::int64_t write_limit_ms, DirectWrites direct,
                           const std::string& spool_dir)
    : waiter_(&waiter),
      path_(std::move(path)),
      temp_prefix_(std::move(temp_prefix)),
      write_limit_ms_(write_limit_ms) {
  // Whatever fails on the way, an allocation too, leaves nothing made.
  try {
    open_target(direct, spool_dir);
  } catch (...) {
    abandon();
    throw;
  }
}

void StagedOutput::open_target(DirectWrites direct, const std::string& spool_dir) {
  constexpr OsAction kOpen = OsAction::kOpenToWrite;
  if (const std::optional<int> own = own_descriptor(path_)) {
    // Written through the descriptor itself, as standard output is: the file a shell opened
    // keeps what it holds, and the bytes go where its offset (or O_APPEND) says.
    if (!open_for_writing(*own)) fail(kOpen, EBADF);
    fd_.reset(::fcntl(*own, F_DUPFD_CLOEXEC, 3));
    if (!fd_) fail(kOpen, errno);
    mode_ = Mode::kDirect;
    if (direct == DirectWrites::kAtCommit) spool_.emplace(spool_dir);
    return;
  }
  struct stat st;
  if (::lstat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) fail(kOpen, errno);
    const auto [folder, name] = split(path_);
    stage_in(folder, name, nullptr);
    return;
  }
  if (S_ISDIR(st.st_mode)) fail(kOpen, EISDIR);
  if (S_ISBLK(st.st_mode)) fail(kOpen, ENOTSUP);
  // Opened through the name as given, never resolved here: the kernel follows a link, and
  // refuses one that a stranger planted in a sticky directory. Opening to write asks what a
  // shell's redirection asks: a read-only file is refused here. A FIFO nobody reads fails at
  // once (ENXIO) instead of holding the open.
  bool created = false;
  fd_.reset(::open(path_.c_str(), kOpenFlags));
  if (!fd_ && errno == ENOENT && S_ISLNK(st.st_mode)) {
    // A link to a name not there yet: the kernel makes the file it leads to, which is ours to
    // remove again if the run fails (O_EXCL would refuse any link at all).
    fd_.reset(::open(path_.c_str(), kOpenFlags | O_CREAT, 0666));
    created = static_cast<bool>(fd_);
  }
  if (!fd_) fail(kOpen, errno);
  if (::fstat(fd_.get(), &st) != 0) fail(kOpen, errno);
  if (S_ISBLK(st.st_mode)) fail(kOpen, ENOTSUP);
  if (!S_ISREG(st.st_mode)) {
    mode_ = Mode::kDirect;
    if (direct == DirectWrites::kAtCommit) spool_.emplace(spool_dir);
    return;
  }
  if (stage_beside(st)) {
    if (created) {
      SignalsHeld held;
      created_ = true;
      created_slot_ = add_stop_created_file(dir_.get(), name_, st.st_dev, st.st_ino);
      created_dev_ = st.st_dev;
      created_ino_ = st.st_ino;
    }
    return;
  }
  mode_ = Mode::kInPlace;
  spool_.emplace(spool_dir);
}

bool StagedOutput::stage_beside(const struct stat& existing) {
  // Where the file the descriptor has open is, as the kernel names it; without /proc, or for a
  // file whose name went meanwhile, it is written in place.
  char where[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd_.get());
  const ssize_t n = ::readlink(link.c_str(), where, sizeof where);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof where || where[0] != '/') {
    // Where blocks taken ahead hold no room for an overwrite, the name as given is staged
    // beside when it is the file itself, not a link.
    struct stat named;
    if (!on_copy_on_write_file_system(fd_.get()) || ::lstat(path_.c_str(), &named) != 0 ||
        !S_ISREG(named.st_mode) || !same_file(named, existing))
      return false;
    const auto [folder, name] = split(path_);
    return stage_in(folder, name, &existing);
  }
  const auto [folder, name] = split(std::string(where, static_cast<std::size_t>(n)));
  return stage_in(folder, name, &existing);
}

bool StagedOutput::stage_in(const std::string& folder, const std::string& name,
                            const struct stat* existing) {
  constexpr OsAction kOpen = OsAction::kOpenToWrite;
  dir_.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir_) {
    if (existing) return false;
    fail(kOpen, errno);
  }
  if (existing) {
    // The name there is still the file we opened, not another put in its place since.
    struct stat here, dir;
    if (::fstatat(dir_.get(), name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(here, *existing) || existing->st_nlink > 1 || ::fstat(dir_.get(), &dir) != 0)
      return false;
    // A sticky directory lets only the owners (or root) rename over a file.
    const uid_t me = ::geteuid();
    if ((dir.st_mode & S_ISVTX) && me != 0 && existing->st_uid != me && dir.st_uid != me)
      return false;
    // Rename cannot replace a mount point (a bind-mounted file: EBUSY), nor a name in a
    // directory that is append-only or immutable (EPERM).
    if (is_mount_root(fd_.get()) || has_fixed_entries(dir_.get())) return false;
  }
  UniqueFd temp;
  if (!make_temporary(existing, temp)) return false;
  if (existing) {
    // The owner first: a change of owner clears the set-id bits that the mode then puts back.
    // An attribute the new file cannot carry (EPERM, ENOTSUP) keeps the old one instead.
    if (::fchown(temp.get(), existing->st_uid, existing->st_gid) != 0 ||
        !copy_file_attributes(fd_.get(), temp.get())) {
      SignalsHeld held;
      if (!temp_.empty()) ::unlinkat(dir_.get(), temp_.c_str(), 0);
      drop_stop_entry(temp_slot_);
      temp_.clear();
      unnamed_ = false;
      return false;
    }
    file_mode_ = existing->st_mode & 07777;
    target_ = std::move(fd_);
  }
  fd_ = std::move(temp);
  name_ = name;
  mode_ = Mode::kStaged;
  return true;
}

bool StagedOutput::make_temporary(const struct stat* existing, UniqueFd& temp) {
  constexpr OsAction kOpen = OsAction::kOpenToWrite;
  // A new file's mode is what the umask or the directory's default ACL makes of 0666, as for a
  // shell's redirection; a replacement gets the old mode at commit.
  const mode_t mode = existing ? 0600 : 0666;
  // Unnamed where the file system allows it, so that nothing is left whatever ends the run,
  // SIGKILL too; it is named at commit through /proc, which must be there. Any refusal is
  // met again, and answered, below.
  temp.reset(::openat(dir_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (temp) {
    char where[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(temp.get());
    if (::readlink(link.c_str(), where, sizeof where) > 0) {
      unnamed_ = true;
      return true;
    }
    temp.reset();
  }
  for (int tries = 0; !temp; ++tries) {
    // The name is held before the file is made: nothing between them can fail (an
    // allocation neither), so that the file never stays.
    temp_ = temporary_name(temp_prefix_);
    SignalsHeld held;
    temp.reset(::openat(dir_.get(), temp_.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (temp) {
      temp_slot_ = add_stop_file(dir_.get(), temp_);
      continue;
    }
    temp_.clear();  // another's name, or none made
    if (errno != EEXIST || tries == 100) {
      // A file we may write in a directory we may not: written in place.
      if (existing && (errno == EACCES || errno == EPERM || errno == EROFS)) return false;
      fail(kOpen, errno);
    }
  }
  return true;
}

StagedOutput::~StagedOutput() { abandon(); }

void StagedOutput::fail(OsAction action, int error) {
  abandon();
  throw OsError(action, error, path_);
}

void StagedOutput::write_out(std::string_view bytes) {
  Deadline deadline = waiter_->deadline(write_limit_ms_);
  const IoResult r = write_all(*waiter_, fd_.get(), bytes, deadline, {.renew_on_progress = true});
  if (const int error = write_error(r, bytes.size()); error != 0) fail(OsAction::kWrite, error);
}

void StagedOutput::write(std::string_view bytes) {
  if (mode_ == Mode::kDone) fail(OsAction::kWrite, EBADF);  // already committed or abandoned
  if (spool_) {
    spool_->write(*waiter_, bytes);
  } else {
    write_out(bytes);
  }
}

void StagedOutput::commit() {
  switch (mode_) {
    case Mode::kDone:
      fail(OsAction::kClose, EBADF);
    case Mode::kDirect:
      if (spool_) copy_spool();
      break;
    case Mode::kInPlace:
      overwrite_in_place();
      break;
    case Mode::kStaged:
      commit_staged();
      break;
  }
  if (const int err = fd_.close(); err != 0) fail(OsAction::kClose, err);
  {
    SignalsHeld held;
    drop_stop_entry(created_slot_);
    created_ = false;
  }
  target_.reset();
  spool_.reset();
  dir_.reset();
  mode_ = Mode::kDone;
}

void StagedOutput::commit_staged() {
  if (::fsync(fd_.get()) != 0) fail(OsAction::kClose, errno);
  if (target_) {
    // Again after the writes, which take a file's capabilities away; then the mode, which the
    // writes stripped of set-id bits and which an ACL's mask follows.
    if (!copy_file_attributes(target_.get(), fd_.get())) return overwrite_from_temporary();
    if (::fchmod(fd_.get(), file_mode_) != 0) fail(OsAction::kClose, errno);
  }
  SignalsHeld held;
  if (unnamed_ && !link_temporary()) return;  // a new file, linked at its own name
  if (::renameat(dir_.get(), temp_.c_str(), dir_.get(), name_.c_str()) != 0) {
    // A mount point (EBUSY), a directory that keeps its names (EPERM), a name on another mount
    // (EXDEV) that no check found beforehand: the file is still written, in place.
    if (target_ && (errno == EBUSY || errno == EPERM || errno == EXDEV))
      return overwrite_from_temporary();
    fail(OsAction::kClose, errno);
  }
  drop_stop_entry(temp_slot_);
  temp_.clear();
}

bool StagedOutput::link_temporary() {
  const std::string from = "/proc/self/fd/" + std::to_string(fd_.get());
  unnamed_ = false;
  if (!target_) {
    if (::linkat(AT_FDCWD, from.c_str(), dir_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return false;
    // A file made there meanwhile is replaced, as a rename would.
    if (errno != EEXIST) fail(OsAction::kClose, errno);
  }
  for (int tries = 0;; ++tries) {
    temp_ = temporary_name(temp_prefix_);
    if (::linkat(AT_FDCWD, from.c_str(), dir_.get(), temp_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    temp_.clear();
    if (errno != EEXIST || tries == 100) fail(OsAction::kClose, errno);
  }
  temp_slot_ = add_stop_file(dir_.get(), temp_);
  return true;
}

void StagedOutput::overwrite_from_temporary() {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) fail(OsAction::kClose, errno);
  {
    SignalsHeld held;
    if (!temp_.empty()) ::unlinkat(dir_.get(), temp_.c_str(), 0);
    drop_stop_entry(temp_slot_);
    temp_.clear();
  }
  spool_.emplace(std::move(fd_), static_cast<std::uint64_t>(st.st_size));
  fd_ = std::move(target_);
  mode_ = Mode::kInPlace;
  overwrite_in_place();
}

// Everything that can fail for want of room fails before the first old byte is overwritten; the
// overwrite itself runs with the ending signals held, so only SIGKILL or a power loss can leave
// the file part-written.
void StagedOutput::overwrite_in_place() {
  const std::uint64_t size = spool_->size();
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur)
    fail(OsAction::kWrite, EFBIG);
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) fail(OsAction::kWrite, errno);
  const std::uint64_t old_size = static_cast<std::uint64_t>(st.st_size);
  // The blocks beyond the old end are taken now (a full disk says so here); the old length
  // stays until the bytes are there.
  const bool room_held =
      size == 0 || ::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0;
  if (!room_held && errno != EOPNOTSUPP && errno != ENOSYS) fail(OsAction::kWrite, errno);
  SignalsHeld held;
  if (!room_held) take_room_by_writing(old_size, size);
  if (::lseek(fd_.get(), 0, SEEK_SET) != 0) fail(OsAction::kWrite, errno);
  copy_spool(OnSignal::kGoOn);
  if (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) fail(OsAction::kWrite, errno);
  if (::fsync(fd_.get()) != 0 && errno != EINVAL) fail(OsAction::kClose, errno);
}

// A file system that takes no blocks ahead (ext2, ext3, ext4 without extents, vfat) is made to
// take them by zeros written where the file has no blocks: in its holes, which read as zeros
// already, and past its old end. A full disk stops that, and the file is cut back to its old
// length, its bytes as they were.
void StagedOutput::take_room_by_writing(std::uint64_t old_size, std::uint64_t size) {
  const std::uint64_t reach = std::min(old_size, size);  // where the new bytes overwrite old ones
  int error = 0;
  off_t hole = ::lseek(fd_.get(), 0, SEEK_HOLE);
  while (error == 0 && hole >= 0 && static_cast<std::uint64_t>(hole) < reach) {
    const off_t data = ::lseek(fd_.get(), hole, SEEK_DATA);  // ENXIO: a hole to the end
    const std::uint64_t end = data < 0 ? reach : std::min(static_cast<std::uint64_t>(data), reach);
    error = write_zeros(static_cast<std::uint64_t>(hole), end);
    if (data < 0) break;
    hole = ::lseek(fd_.get(), data, SEEK_HOLE);
  }
  if (error == 0 && size > old_size) error = write_zeros(old_size, size);
  if (error == 0) return;
  // Should the cut fail too, the old bytes are still whole and only the zeros past them stay;
  // the write's error is the one to report.
  [[maybe_unused]] const int cut = ::ftruncate(fd_.get(), static_cast<off_t>(old_size));
  fail(OsAction::kWrite, error);
}

int StagedOutput::write_zeros(std::uint64_t from, std::uint64_t to) {
  constexpr std::uint64_t kChunk = 64 * 1024;
  if (to <= from) return 0;
  const std::string zeros(static_cast<std::size_t>(std::min(to - from, kChunk)), '\0');
  if (::lseek(fd_.get(), static_cast<off_t>(from), SEEK_SET) < 0) return errno;
  Deadline deadline = waiter_->deadline(write_limit_ms_);
  for (std::uint64_t at = from; at < to;) {
    const std::size_t n = static_cast<std::size_t>(std::min(to - at, kChunk));
    const IoResult r = write_all(*waiter_, fd_.get(), std::string_view(zeros.data(), n), deadline,
                                 {.renew_on_progress = true, .on_signal = OnSignal::kGoOn});
    if (const int error = write_error(r, n); error != 0) return error;
    at += n;
  }
  return 0;
}

void StagedOutput::copy_spool(OnSignal on_signal) {
  Deadline deadline = waiter_->deadline(write_limit_ms_);
  const IoResult r = spool_->copy_to(*waiter_, fd_.get(), deadline, on_signal);
  if (r.error != 0) fail(OsAction::kWrite, r.error);
}

void StagedOutput::abandon() {
  fd_.reset();
  target_.reset();
  spool_.reset();
  unnamed_ = false;
  if (!temp_.empty() || created_) {
    SignalsHeld held;
    if (!temp_.empty()) ::unlinkat(dir_.get(), temp_.c_str(), 0);
    drop_stop_entry(temp_slot_);
    temp_.clear();
    // The file the kernel made through a dangling link goes too, if it is still the empty one
    // we made.
    if (created_) remove_created_file_now(dir_.get(), name_.c_str(), created_dev_, created_ino_);
    drop_stop_entry(created_slot_);
    created_ = false;
  }
  dir_.reset();
  mode_ = Mode::kDone;
}

}  // namespace ktx
