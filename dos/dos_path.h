// DOS paths on the host: backslashes separate, "X:" is the host directory given for drive X, a path
// with no drive is relative to the working directory, and each name matches exactly, else
// ignoring case.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "basic/run_error.h"

namespace ktx {

// The host directory of each drive letter A-Z; empty for a drive that does not exist.
struct DosDrives {
  std::array<std::string, 26> directory;
};

struct DosPath {
  char drive = 0;                       // 'A'..'Z', or 0 when the path names no drive
  bool rooted = false;                  // begins with a separator
  std::vector<std::string> components;  // names between separators, empty ones dropped
};

// Splits a DOS path; pure. Both "\" and "/" separate names.
DosPath parse_dos_path(std::string_view path);

// The host directory the path starts from: the drive's directory, "/" or ".".
// Throws RunError(68) when the drive does not exist.
std::string host_base_directory(const DosPath& path, const DosDrives& drives, Op op);

// Finds the host path of a DOS path, matching each name exactly, else case-insensitively.
// The last name need not exist: it is then kept as written. Throws RunError: 68 for a drive
// that does not exist, 76 for a missing directory on the way.
std::string resolve_dos_path(std::string_view path, const DosDrives& drives, Op op);

// The same for a file about to be opened: a path that cannot be resolved is named in its run
// error as it was given.
std::string host_path_to_open(std::string_view path, const DosDrives& drives, Op op);

// The entry `name` of the host directory `dir`, found as a DOS name is: exactly, else ignoring
// case, else as written (a file the open will not find).
std::string host_entry(const std::string& dir, const std::string& name);

}  // namespace ktx
