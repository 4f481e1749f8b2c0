// DOS paths on the host: backslashes separate, "X:" is the directory in KTX_DRIVE_X, a path with no
// drive is relative to the working directory, and each name matches exactly, else ignoring case.
#pragma once

#include "platform/run_error.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktx {

struct DosPath {
  char drive = 0;       // 'A'..'Z', or 0 when the path names no drive
  bool rooted = false;  // begins with a separator
  std::vector<std::string> components;  // names between separators, empty ones dropped
};

// Splits a DOS path; pure. Both "\" and "/" separate names.
DosPath parse_dos_path(std::string_view path);

// The host directory the path starts from: the drive's directory, "/" or ".".
// Throws RunError(68) when the drive letter has no KTX_DRIVE_X.
std::string host_base_directory(const DosPath& path, Op op);

// Finds the host path of a DOS path, matching each name exactly, else case-insensitively.
// The last name need not exist: it is then kept as written. Throws RunError: 68 for a drive
// that does not exist, 76 for a missing directory on the way.
std::string resolve_dos_path(std::string_view path, Op op);

}  // namespace ktx
