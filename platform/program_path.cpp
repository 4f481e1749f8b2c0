// The running program's path, from /proc/self/exe.
#include "platform/program_path.h"

#include <unistd.h>

#include <vector>

namespace ktx {

std::optional<std::string> running_program_path() {
  std::vector<char> where(256);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", where.data(), where.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < where.size()) {
      std::string path(where.data(), static_cast<std::size_t>(n));
      // The kernel's mark for a file removed (or replaced by a rename) since the start.
      constexpr std::string_view kDeleted = " (deleted)";
      if (path.ends_with(kDeleted)) return std::nullopt;
      return path;
    }
    where.resize(where.size() * 2);  // the whole path may not have fitted
  }
}

}  // namespace ktx
