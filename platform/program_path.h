// Where the running program's file is, as the kernel found it when the program started, for
// the files installed beside it.
#pragma once

#include <optional>
#include <string>

namespace ktx {

// The absolute path of the running program; none where it cannot be read, or when its file has
// since been removed or replaced.
std::optional<std::string> running_program_path();

// The first argument the program was started with, kept for when /proc is not mounted.
void remember_program_argument(const char* argv0);

// The directory of the running executable, without a trailing slash: from /proc/self/exe, else
// from the remembered argument when it names a path (a bare name found on PATH does not);
// "" when neither tells.
std::string executable_directory();

// Is there a regular file (or a link to one) at the path?
bool is_regular_file(const std::string& path);

}  // namespace ktx
