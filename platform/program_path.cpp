// The executable's directory from the kernel's link, or from argv[0].
#include "platform/program_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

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

}  // namespace

void remember_program_argument(const char* argv0) { program_argument() = argv0 ? argv0 : ""; }

std::string executable_directory() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  // A result that fills the buffer may have been cut short.
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
    return directory_of(std::string_view(buf, static_cast<std::size_t>(n)));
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
