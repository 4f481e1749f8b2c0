// The PDF's staging and spooling, the PNG pages' own directory and their
// commit under DIR's lock, on the platform's one write loop, wait and staged output.
#include "ktxpdf/output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/signals_held.h"
#include "platform/unique_fd.h"
#include "tool/tool_run.h"

namespace ktx::pdf {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// How often a lock held by another run is tried again; a signal ends the wait at once.
constexpr int kLockRetryMs = 20;

// `what` names the file it was given: all of it is escaped as the outside text it carries.
[[noreturn]] void fail(const std::string& what, int error) {
  throw Failure{OutsideText(what) + ": " + MessageText::own(error_text(error))};
}

// A page's name to its number: "page-012.png" is 12; 0 for any other name.
long page_number(std::string_view name) {
  if (name.size() < 12 || !name.starts_with("page-") || !name.ends_with(".png")) return 0;
  const std::string_view digits = name.substr(5, name.size() - 9);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  const long number = std::stol(std::string(digits));
  return page_file_name(static_cast<int>(number)) == name ? number : 0;
}

// The staged pages a stop signal must remove: set only with the signals held, and only by the
// thread that takes them.
struct StagedPagesNow {
  char temp[PATH_MAX + 64];
  int temp_fd;
  char made_dir[PATH_MAX + 64];
};
StagedPagesNow g_pages{{}, -1, {}};

void set_path(char (&slot)[PATH_MAX + 64], const std::string& path) {
  const std::size_t n = std::min(path.size(), sizeof slot - 1);
  std::memcpy(slot, path.data(), n);
  slot[n] = '\0';
}

// Async-signal-safe: empties and removes the pages' own directory, again while a worker still
// puts a page in it, and the DIR this run made when nothing else is in it.
void remove_staged_pages_now() {
  if (g_pages.temp_fd >= 0) {
    for (int round = 0; round < 16; ++round) {
      char entries[4096];
      lseek(g_pages.temp_fd, 0, SEEK_SET);
      for (long n; (n = syscall(SYS_getdents64, g_pages.temp_fd, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
          const auto* e = reinterpret_cast<const dirent64*>(entries + at);
          if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            unlinkat(g_pages.temp_fd, e->d_name, 0);
          at += e->d_reclen;
        }
      }
      if (rmdir(g_pages.temp) == 0 || errno != ENOTEMPTY) break;
    }
  }
  if (g_pages.made_dir[0]) rmdir(g_pages.made_dir);
}

}  // namespace

void install_stop_signals() { install_stop_signals_at_once("ktxpdf", remove_staged_pages_now); }

void start_without_signals(const std::function<void()>& start) {
  SignalsHeld held;
  start();
}

std::string page_file_name(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "page-" + digits + ".png";
}

PdfOutput::PdfOutput(Waiter& waiter, const std::optional<std::string>& target,
                     const std::string& spool_dir)
    : waiter_(waiter), what_("cannot write " + (target ? *target : "standard output")) {
  try {
    if (target) {
      file_.emplace(waiter, *target, -1, DirectWrites::kAtCommit, spool_dir);
    } else {
      spool_.emplace(spool_dir);
    }
  } catch (const OsError& e) {
    fail(what_, e.error);
  }
}

void PdfOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kPiece) flush();
}

void PdfOutput::flush() {
  try {
    if (file_) {
      file_->write(buffer_);
    } else {
      spool_->write(waiter_, buffer_);
    }
  } catch (const OsError& e) {
    fail(what_, e.error);
  }
  buffer_.clear();
}

void PdfOutput::commit() {
  flush();
  try {
    if (file_) {
      file_->commit();
      return;
    }
  } catch (const OsError& e) {
    fail(what_, e.error);
  }
  Deadline endless = waiter_.deadline(-1);
  const IoResult r = spool_->copy_to(waiter_, 1, endless);
  if (r.error != 0) fail(what_, r.error);
}

StagedPages::StagedPages(const std::string& dir) : dir_(dir) {
  // Whatever fails on the way, an allocation too, leaves nothing made.
  try {
    stage();
  } catch (...) {
    SignalsHeld held;
    abandon();
    throw;
  }
}

void StagedPages::stage() {
  const std::string& dir = dir_;
  const std::string what = "cannot write pages into " + dir;
  // Made where the pages go, so that they move on DIR's own file system (DIR may be a mount
  // point, or a link to another one). Another run that fails may remove a DIR it made just now.
  for (int tries = 0;; ++tries) {
    {
      SignalsHeld held;
      if (::mkdir(dir.c_str(), 0777) == 0) {
        made_dir_ = true;
        set_path(g_pages.made_dir, dir);
      } else if (errno != EEXIST) {
        fail(what, errno);
      }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) fail(what, ENOTDIR);
    std::string temp = dir + "/.ktxpdf-XXXXXX";
    SignalsHeld held;
    if (::mkdtemp(temp.data())) {
      // Known before anything can fail (an allocation too), so that a failure removes it.
      set_path(g_pages.temp, temp);
      temp_ = std::move(temp);
      temp_fd_.reset(::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      g_pages.temp_fd = temp_fd_.get();
      if (!temp_fd_) fail(what, errno);
      return;
    }
    if (errno != ENOENT || tries == 3) fail(what, errno);
  }
}

StagedPages::~StagedPages() {
  SignalsHeld held;
  abandon();
}

// As a stop signal would, without allocating: a run out of memory still leaves nothing. DIR goes
// only while it is empty: another run's pages stay.
void StagedPages::abandon() {
  remove_staged_pages_now();
  if (g_pages.temp_fd < 0 && !temp_.empty()) ::rmdir(temp_.c_str());
  forget();
}

void StagedPages::forget() {
  g_pages.temp_fd = -1;
  g_pages.temp[0] = '\0';
  g_pages.made_dir[0] = '\0';
  temp_fd_.reset();
  temp_.clear();
  made_dir_ = false;
}

void StagedPages::write(Waiter& waiter, int number, std::string_view png) {
  const std::string name = page_file_name(number);
  const std::string what = "cannot write " + dir_ + "/" + name;
  UniqueFd fd(::open((temp_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd) fail(what, errno);
  if (const int error = write_all_untimed(waiter, fd.get(), png); error != 0) fail(what, error);
  // On the disk before it is put in place, as every staged file is.
  if (::fsync(fd.get()) != 0) fail(what, errno);
  if (const int error = fd.close(); error != 0) fail(what, error);
}

void StagedPages::commit(Waiter& waiter, int pages) {
  const std::string what = "cannot write pages into " + dir_;
  UniqueFd dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) fail(what, errno);
  while (::flock(dir.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) fail(what, errno);
    waiter.pause(kLockRetryMs);
  }
  // A page's place taken by a directory would stop the moves half-way: found before any is made.
  for (int i = 1; i <= pages; ++i) {
    struct stat st;
    const std::string name = page_file_name(i);
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      fail("cannot write " + dir_ + "/" + name, EISDIR);
  }
  // A signal now would leave DIR with part of the pages: it waits for the set to be whole.
  SignalsHeld held;
  for (int i = 1; i <= pages; ++i) {
    const std::string name = page_file_name(i);
    if (::renameat(temp_fd_.get(), name.c_str(), dir.get(), name.c_str()) != 0) fail(what, errno);
  }
  // Pages of an earlier, longer run would read as part of this one.
  if (DIR* d = ::fdopendir(::dup(dir.get()))) {
    while (const dirent* e = readdir(d)) {
      if (page_number(e->d_name) > pages) unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
  }
  ::rmdir(temp_.c_str());
  forget();
}

}  // namespace ktx::pdf
