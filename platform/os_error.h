// The one failure of the host layer: what the system refused, with its errno, the path involved
// and what was being done, in the system's own terms.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace ktx {

// What was being done when the system refused.
enum class OsAction : std::uint8_t {
  kOpenToRead,        // opening a file to read
  kOpenToWrite,       // opening or creating a file to write, or emptying it
  kLock,              // taking a file for this program alone (EWOULDBLOCK: another has it)
  kLength,            // asking a file's length
  kReadAt,            // a positioned read
  kRead,              // a sequential read
  kWrite,             // a write, or a disk that took fewer bytes (ENOSPC)
  kClose,             // closing, syncing or renaming a finished file
  kSpool,             // making or filling the unnamed file that holds bytes until they go out
                      // (`path`: its directory, the spool directory)
  kWait,              // waiting for descriptors
  kOpenDevice,        // opening a printer device or file (no errno: none was named)
  kWriteDevice,       // writing to it (EPIPE: its reader went; ETIMEDOUT: it took nothing in time)
  kWritePrinterPort,  // the same on a parallel printer port, where ENOSPC is its paper
  kStartCommand,      // starting a printer command (no errno: a blank command)
  kFinishCommand,     // waiting for it to take everything and end (ETIMEDOUT, EPIPE: bytes left)
  kCommandFailed,     // it ended, but not with status 0 (`status` holds what it gave)
};

struct OsError : std::exception {
  OsError(OsAction action_, int error_, std::string path_ = {})
      : action(action_), error(error_), path(std::move(path_)) {}
  const char* what() const noexcept override { return "host error"; }

  OsAction action;
  int error;           // the errno; ETIMEDOUT when a wait ran out; 0 when there was none
  std::string path;    // the file or printer involved, where there is one
  std::string reason;  // what the errno cannot say (why a printer failed); else empty
  int status = 0;      // kCommandFailed: the command's exit status (0 when a signal ended it)
};

}  // namespace ktx
