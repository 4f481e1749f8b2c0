// The running program's path from the kernel's link, or from argv[0].
#include "platform/program_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace ktx {
namespace {

std::string& program_argument() {
  static std::string argument;
  return argument;
}

std::string directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

// The kernel's link as it reads, " (deleted)" and all; none where there is no /proc.
std::optional<std::string> exe_link() {
  std::vector<char> where(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", where.data(), where.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < where.size())
      return std::string(where.data(), static_cast<std::size_t>(n));
    where.resize(where.size() * 2);  // the whole path may not have fitted
  }
}

}  // namespace

std::optional<std::string> running_program_path() {
  std::optional<std::string> path = exe_link();
  // The kernel's mark for a file removed (or replaced by a rename) since the start.
  if (path && path->ends_with(" (deleted)")) return std::nullopt;
  return path;
}

void remember_program_argument(const char* argv0) { program_argument() = argv0 ? argv0 : ""; }

std::string executable_directory() {
  // A program replaced since it started still finds its directory.
  if (const std::optional<std::string> link = exe_link()) return directory_of(*link);
  const std::string& argument = program_argument();
  if (argument.find('/') == std::string::npos) return "";
  char resolved[PATH_MAX];
  if (::realpath(argument.c_str(), resolved)) return directory_of(resolved);
  return directory_of(argument);
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace ktx
