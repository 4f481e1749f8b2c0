// Own descriptors by name, and by the file they have open.
#include "platform/own_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace ktx {

namespace {

struct StandardName {
  std::string_view path;
  int fd;
};
constexpr std::array<StandardName, 3> kStandardNames{{
    {"/dev/stdin", 0},
    {"/dev/stdout", 1},
    {"/dev/stderr", 2},
}};

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

// N from "PREFIX" + N, digits only.
std::optional<int> number_after(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != digits.npos)
    return std::nullopt;
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// The descriptor a name spells out, open or not.
std::optional<int> named_descriptor(std::string_view path) {
  for (const StandardName& name : kStandardNames)
    if (path == name.path) return name.fd;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                  std::string_view("/proc/thread-self/fd/"), std::string_view(own)})
    if (const std::optional<int> n = number_after(path, prefix)) return n;
  return std::nullopt;
}

}  // namespace

bool open_for_writing(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_PATH) == 0 && (flags & O_ACCMODE) != O_RDONLY;
}

std::optional<int> own_descriptor(const std::string& path) {
  if (const std::optional<int> fd = named_descriptor(path)) {
    if (is_open(*fd)) return fd;
    return std::nullopt;  // opened as any path is, and so refused as the system refuses it
  }
  // Another name for the file a standard descriptor has open (the shell's redirection target).
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return std::nullopt;
  for (int fd : {1, 2, 0}) {
    struct stat st;
    if (open_for_writing(fd) && ::fstat(fd, &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return fd;
  }
  return std::nullopt;
}

}  // namespace ktx
