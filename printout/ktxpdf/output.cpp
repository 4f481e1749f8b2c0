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

namespace ktx::pdf {
namespace {

constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// What a stop signal must remove: read by the handler, so changed only with the signals held.
struct Staged {
  char file[PATH_MAX + 64];
  char dir[PATH_MAX + 64];
  int pages;
};
Staged g_staged{};

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Holds the stop signals back while the staged set or the output's place changes.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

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

const char* stop_message(int signal) {
  switch (signal) {
    case SIGTERM:
      return "ktxpdf: stopped by SIGTERM\n";
    case SIGINT:
      return "ktxpdf: stopped by SIGINT\n";
    default:
      return "ktxpdf: stopped by SIGHUP\n";
  }
}

void on_stop(int signal) {
  if (g_staged.file[0]) unlink(g_staged.file);
  if (g_staged.dir[0]) {
    char path[sizeof g_staged.dir + 32];
    for (int i = 1; i <= g_staged.pages; ++i) {
      staged_page_path(path, sizeof path, g_staged.dir, i);
      unlink(path);
    }
    rmdir(g_staged.dir);
  }
  const char* message = stop_message(signal);
  ssize_t ignored = write(2, message, std::strlen(message));
  (void)ignored;
  _exit(128 + signal);
}

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

void write_all(int fd, std::string_view bytes, const std::string& what) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(what, n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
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

void install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  for (int s : kStopSignals) sigaddset(&action.sa_mask, s);
  for (int s : kStopSignals) sigaction(s, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a file size limit is a write error too, not a death mid-file
}

std::string read_input(const std::string& name) {
  const bool stdin_input = name == "-";
  const std::string what = stdin_input ? "standard input" : name;
  const int fd = stdin_input ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(what, errno);
  const auto too_long = [&] {
    if (!stdin_input) ::close(fd);
    throw std::runtime_error(what + ": more than " + std::to_string(kMaxInputBytes >> 20) +
                             " MiB of printer data");
  };
  std::string bytes;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes) too_long();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      if (!stdin_input) ::close(fd);
      fail(what, error);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // A stream that never ends (a device, a runaway pipe) must not take all memory.
    if (bytes.size() > kMaxInputBytes) too_long();
  }
  if (!stdin_input) ::close(fd);
  return bytes;
}

void write_stdout(std::string_view bytes) { write_all(1, bytes, "cannot write standard output"); }

std::string page_file_name(int number) {
  char path[32];
  staged_page_path(path, sizeof path, "", number);
  return path + 1;  // past the folder's slash
}

StagedFile::StagedFile(const std::string& target, std::string_view bytes) : target_(target) {
  const std::string what = "cannot write " + target;
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) fail(what, EISDIR);
    place_ = target;
    bytes_ = bytes;
    return;
  }
  place_ = target;
  if (exists) {  // replace the file a symbolic link names, not the link
    char real[PATH_MAX];
    if (realpath(target.c_str(), real)) place_ = real;
  }
  const auto [folder, name] = split(place_);
  std::string temp = folder + "/." + name + ".ktxpdf-XXXXXX";
  int fd;
  {
    SignalsHeld held;
    fd = mkstemp(temp.data());
    if (fd < 0) fail(what, errno);
    temp_ = temp;
    set_staged(g_staged.file, temp_);
  }
  fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~creation_mask()));
  // A constructor that throws runs no destructor: the half-written file goes here.
  try {
    write_all(fd, bytes, what);
  } catch (...) {
    ::close(fd);
    discard();
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    discard();
    fail(what, error);
  }
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
  if (temp_.empty()) return;
  SignalsHeld held;
  unlink(temp_.c_str());
  temp_.clear();
  g_staged.file[0] = '\0';
}

void StagedFile::commit() {
  const std::string what = "cannot write " + target_;
  if (temp_.empty()) {
    const int fd = ::open(place_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(what, errno);
    try {
      write_all(fd, bytes_, what);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    return;
  }
  SignalsHeld held;
  if (rename(temp_.c_str(), place_.c_str()) != 0) fail(what, errno);
  temp_.clear();
  g_staged.file[0] = '\0';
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
