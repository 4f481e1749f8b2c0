// Where the running program's file is, as the kernel found it when the program started.
#pragma once

#include <optional>
#include <string>

namespace ktx {

// The absolute path of the running program; none where it cannot be read, or when its file has
// since been removed or replaced.
std::optional<std::string> running_program_path();

}  // namespace ktx
