// Reading input, staging output beside its place and committing it, and the stop signals that
// clean the staged files away.
#include "printout/ktxpdf/output.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/descriptor_io.h"
#include "platform/signals_held.h"
#include "platform/staged_output.h"
#include "platform/program_end.h"
#include "platform/unique_fd.h"

namespace ktx::pdf {
namespace {

constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The one wait of this program, for its reads and writes.
Waiter& waiter() {
  static Waiter w;
  return w;
}

// The staged pages a stop signal must remove (the PDF is the platform's staged output): read by
// the handler, so changed only with the signals held.
struct Staged {
  char dir[PATH_MAX + 64];
  int pages;
};
Staged g_staged{};

void set_staged(char (&slot)[PATH_MAX + 64], const std::string& path) {
  const std::size_t n = std::min(path.size(), sizeof slot - 1);
  std::memcpy(slot, path.data(), n);
  slot[n] = '\0';
}

// Async-signal-safe: "DIR/page-NNN.png" into `out`.
void staged_page_path(char* out, std::size_t size, const char* dir, int number) {
  std::size_t n = 0;
  const auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  for (const char* p = dir; *p; ++p) put(*p);
  for (const char* p = "/page-"; *p; ++p) put(*p);
  char digits[12];
  int count = 0;
  for (int v = number; v > 0 || count < 3; v /= 10)
    digits[count++] = static_cast<char>('0' + v % 10);
  while (count > 0) put(digits[--count]);
  for (const char* p = ".png"; *p; ++p) put(*p);
  out[n] = '\0';
}

// Async-signal-safe: the pages staged so far and their directory.
void remove_staged_pages() {
  if (g_staged.dir[0]) {
    char path[sizeof g_staged.dir + 32];
    for (int i = 1; i <= g_staged.pages; ++i) {
      staged_page_path(path, sizeof path, g_staged.dir, i);
      unlink(path);
    }
    rmdir(g_staged.dir);
  }
}

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

void write_all(int fd, std::string_view bytes, const std::string& what) {
  Deadline endless = waiter().deadline(-1);
  const IoResult r = ktx::write_all(waiter(), fd, bytes, endless);
  if (r.done < bytes.size()) fail(what, r.error != 0 ? r.error : EIO);
}

mode_t creation_mask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// A path's folder and last name, with no trailing slash in the way.
std::pair<std::string, std::string> split(const std::string& path) {
  std::filesystem::path p = std::filesystem::path(path).lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  std::string folder = p.parent_path().string();
  return {folder.empty() ? "." : folder, p.filename().string()};
}

}  // namespace

void install_stop_signals() { install_stop_signals_at_once("ktxpdf", remove_staged_pages); }

std::string read_input(const std::string& name) {
  const bool stdin_input = name == "-";
  const std::string what = stdin_input ? "standard input" : name;
  UniqueFd own;
  if (!stdin_input) {
    own = open_for_reading(name);
    if (!own) fail(what, errno);
  }
  std::string bytes;
  // A stream that never ends (a device, a runaway pipe) must not take all memory.
  const int err = read_to_end(waiter(), stdin_input ? 0 : own.get(), bytes, kMaxInputBytes,
                              waiter().deadline(-1));
  if (err == EFBIG) {
    throw std::runtime_error(what + ": more than " + std::to_string(kMaxInputBytes >> 20) +
                             " MiB of printer data");
  }
  if (err != 0) fail(what, err);
  return bytes;
}

void write_stdout(std::string_view bytes) { write_all(1, bytes, "cannot write standard output"); }

std::string page_file_name(int number) {
  char path[32];
  staged_page_path(path, sizeof path, "", number);
  return path + 1;  // past the folder's slash
}

StagedFile::StagedFile(const std::string& target, std::string_view bytes) : target_(target) {
  try {
    out_ = std::make_unique<StagedOutput>(waiter(), target, Op::kNone);
    // A device or FIFO is written only at commit, once everything else is made.
    if (out_->direct()) {
      bytes_ = bytes;
    } else {
      out_->write(bytes);
    }
  } catch (const RunError& e) {
    out_.reset();
    fail("cannot write " + target_, e.host_error);
  }
}

StagedFile::~StagedFile() = default;

void StagedFile::commit() {
  try {
    if (out_->direct()) out_->write(bytes_);
    out_->commit();
  } catch (const RunError& e) {
    fail("cannot write " + target_, e.host_error);
  }
}

StagedPages::StagedPages(const std::string& dir) : dir_(dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) fail("cannot write pages into " + dir, ENOTDIR);
    dir_existed_ = true;
  }
  // In a DIR that exists, inside it: the pages then move on its own file system (DIR may be a
  // mount point, or a symbolic link to another one) and need no write access to its parent.
  std::string temp;
  if (dir_existed_) {
    temp = dir + "/.ktxpdf-XXXXXX";
  } else {
    const auto [folder, name] = split(dir);
    temp = folder + "/." + name + ".ktxpdf-XXXXXX";
  }
  SignalsHeld held;
  if (!mkdtemp(temp.data())) fail("cannot write pages into " + dir, errno);
  temp_ = temp;
  set_staged(g_staged.dir, temp_);
  g_staged.pages = 0;
  // It may become DIR itself: a new directory's usual mode, not mkdtemp's.
  if (!dir_existed_) chmod(temp_.c_str(), 0777 & ~creation_mask());
}

StagedPages::~StagedPages() {
  if (temp_.empty()) return;
  SignalsHeld held;
  for (int i = 1; i <= pages_; ++i) unlink((temp_ + "/" + page_file_name(i)).c_str());
  rmdir(temp_.c_str());
  g_staged.dir[0] = '\0';
}

void StagedPages::add(std::string_view png) {
  const std::string name = page_file_name(pages_ + 1);
  const std::string what = "cannot write " + dir_ + "/" + name;
  int fd;
  {
    SignalsHeld held;
    fd = ::open((temp_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) fail(what, errno);
    g_staged.pages = ++pages_;
  }
  try {
    write_all(fd, png, what);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) fail(what, errno);
}

void StagedPages::commit() {
  const std::string what = "cannot write pages into " + dir_;
  SignalsHeld held;
  if (!dir_existed_) {
    if (rename(temp_.c_str(), dir_.c_str()) == 0) {
      temp_.clear();
      g_staged.dir[0] = '\0';
      return;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) fail(what, errno);
  }
  // A page's place taken by a directory would stop the moves half-way: found before any is made.
  for (int i = 1; i <= pages_; ++i) {
    struct stat st;
    const std::string place = dir_ + "/" + page_file_name(i);
    if (lstat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      fail("cannot write " + place, EISDIR);
  }
  for (int i = 1; i <= pages_; ++i) {
    const std::string name = page_file_name(i);
    if (rename((temp_ + "/" + name).c_str(), (dir_ + "/" + name).c_str()) != 0) fail(what, errno);
  }
  // Pages of an earlier, longer run would read as part of this one.
  if (DIR* d = opendir(dir_.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string_view n = e->d_name;
      if (n.size() < 12 || !n.starts_with("page-") || !n.ends_with(".png")) continue;
      const std::string_view digits = n.substr(5, n.size() - 9);
      if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
      const long number = digits.size() > 9 ? LONG_MAX : std::stol(std::string(digits));
      if (number > pages_ && page_file_name(static_cast<int>(std::min(number, 999999999L))) == n) {
        unlinkat(dirfd(d), e->d_name, 0);
      }
    }
    closedir(d);
  }
  rmdir(temp_.c_str());
  temp_.clear();
  g_staged.dir[0] = '\0';
}

}  // namespace ktx::pdf
