// The host's failures as the program's run errors: each errno's error code, and the address at
// which each of the program's files and its printer fail.
#pragma once

#include <utility>

#include "basic/run_error.h"
#include "platform/os_error.h"

namespace ktx {

// The files and the device a run error can arise at; each fails at addresses of its own.
enum class DosFile { kNone, kConfiguration, kIndex, kIndexProbe, kDiskFile, kPrinter };

// Maps a host errno onto the program's error codes. `writing` tells an open for writing (where a
// missing directory or refused access means something else than for reading).
int error_code_for_errno(int err, bool writing);

// The code of a host failure, by what was being done and the errno.
int error_code_for(const OsError& e);

// The run error of a host failure in `file`: its code, the operation it arose at, the errno (or a
// printer command's status), the path and the reason.
RunError run_error_for(const OsError& e, DosFile file);

// Runs `f`; a host failure in it is raised as the run error of `file`.
template <class F>
decltype(auto) as_run_error(DosFile file, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const OsError& e) {
    throw run_error_for(e, file);
  }
}

}  // namespace ktx
