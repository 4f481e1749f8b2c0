// Paths that name a descriptor the process already holds: /dev/stdout and its kin, and any path
// that leads to the very file standard input, output or error has open.
#pragma once

#include <optional>
#include <string>

namespace ktx {

// The descriptor PATH names: N for /dev/fd/N, /proc/self/fd/N or /proc/PID/fd/N (our own PID)
// when N is open, 0-2 for /dev/stdin, /dev/stdout, /dev/stderr; otherwise one of 0-2 open for
// writing whose file is the one PATH leads to. Nothing when PATH is any other file.
std::optional<int> own_descriptor(const std::string& path);

// The descriptor is open for writing (not read-only, not a bare O_PATH).
bool open_for_writing(int fd);

}  // namespace ktx
