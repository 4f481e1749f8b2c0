// Staged output: the temporary beside the target, direct writes to devices, links followed only
// by the kernel.
#include "platform/staged_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/signals_held.h"

namespace ktx {

namespace {

// The staged names a stop signal must remove, changed only with the signals held.
constexpr int kSlots = 8;
constexpr std::size_t kSlotSize = 4096 + 64;
char g_slots[kSlots][kSlotSize];

int take_slot(const std::string& path) {
  if (path.size() >= kSlotSize) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i][0]) continue;
    std::memcpy(g_slots[i], path.c_str(), path.size() + 1);
    return i;
  }
  return -1;
}

mode_t creation_mask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The directory a file's name is in, and the name.
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

void remove_staged_files_now() {
  for (auto& slot : g_slots)
    if (slot[0]) unlink(slot);
}

StagedOutput::StagedOutput(Waiter& waiter, std::string path, std::int64_t write_limit_ms,
                           DirectWrites direct, const std::string& spool_dir)
    : waiter_(&waiter), path_(std::move(path)), write_limit_ms_(write_limit_ms) {
  constexpr OsAction kOpen = OsAction::kOpenToWrite;
  struct stat st;
  const bool exists = ::lstat(path_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) fail(kOpen, errno);
  if (exists && S_ISLNK(st.st_mode)) {
    // Never resolved here and renamed over: the kernel follows the link, and refuses one that
    // a stranger planted in a sticky directory.
    fd_.reset(::open(path_.c_str(), kOpenFlags | O_CREAT, 0666));
    if (!fd_) fail(kOpen, errno);
    if (fstat(fd_.get(), &st) != 0) fail(kOpen, errno);
    if (S_ISBLK(st.st_mode)) fail(kOpen, ENOTSUP);
    mode_ = S_ISREG(st.st_mode) ? Mode::kThroughLink : Mode::kDirect;
    if (direct == DirectWrites::kAtCommit) spool_.emplace(spool_dir);
    return;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) fail(kOpen, EISDIR);
    if (S_ISBLK(st.st_mode)) fail(kOpen, ENOTSUP);
    // A FIFO nobody reads fails at once (ENXIO) instead of holding the open.
    fd_.reset(::open(path_.c_str(), kOpenFlags));
    if (!fd_) fail(kOpen, errno);
    mode_ = Mode::kDirect;
    if (direct == DirectWrites::kAtCommit) spool_.emplace(spool_dir);
    return;
  }
  const auto [folder, name] = split(path_);
  std::string temp = folder + "/." + name + ".XXXXXX";
  {
    SignalsHeld held;
    fd_.reset(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd_) fail(kOpen, errno);
    // Listed before anything can fail (an allocation too), so that the file never stays.
    slot_ = take_slot(temp);
    temp_ = std::move(temp);
  }
  mode_ = Mode::kStaged;
  ::fchmod(fd_.get(), exists ? (st.st_mode & 07777) : (0666 & ~creation_mask()));
}

StagedOutput::~StagedOutput() { abandon(); }

void StagedOutput::forget_temporary() {
  if (slot_ >= 0) g_slots[slot_][0] = '\0';
  slot_ = -1;
  temp_.clear();
}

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
  } else if (mode_ == Mode::kThroughLink) {
    held_.append(bytes);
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
    case Mode::kThroughLink:
      if (::ftruncate(fd_.get(), 0) != 0) fail(OsAction::kWrite, errno);
      if (spool_) {
        copy_spool();
      } else {
        write_out(held_);
        held_.clear();
      }
      if (::fsync(fd_.get()) != 0 && errno != EINVAL) fail(OsAction::kClose, errno);
      break;
    case Mode::kStaged:
      if (::fsync(fd_.get()) != 0) fail(OsAction::kClose, errno);
      break;
  }
  if (const int err = fd_.close(); err != 0) fail(OsAction::kClose, err);
  if (mode_ == Mode::kStaged) {
    SignalsHeld held;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(OsAction::kClose, errno);
    forget_temporary();
  }
  mode_ = Mode::kDone;
}

void StagedOutput::copy_spool() {
  Deadline deadline = waiter_->deadline(write_limit_ms_);
  const IoResult r = spool_->copy_to(*waiter_, fd_.get(), deadline);
  if (r.error != 0) fail(OsAction::kWrite, r.error);
}

void StagedOutput::abandon() {
  fd_.reset();
  held_.clear();
  spool_.reset();
  if (!temp_.empty()) {
    SignalsHeld held;
    ::unlink(temp_.c_str());
    forget_temporary();
  }
  mode_ = Mode::kDone;
}

}  // namespace ktx
