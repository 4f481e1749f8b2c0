// Starting a printer command and learning of its end, behind a small interface: the host's
// processes, or a fake whose "command" is the test itself on the other ends of the pipes.
#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace ktx {

struct StartedProcess {
  int pid = -1;     // also its process group
  UniqueFd input;   // our end of its standard input, non-blocking
  UniqueFd output;  // our end of its standard output and error, non-blocking
  UniqueFd ended;   // readable once it has ended (none: ask has_ended on each tick)
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts `command` under /bin/sh in a session and process group of its own, signals at their
  // defaults; throws OsError kStartCommand when it cannot.
  virtual StartedProcess start(const std::string& command) = 0;
  // Without waiting or reaping: whether it has ended.
  virtual bool has_ended(int pid) = 0;
  // Reaps it once it has ended: its wait status, as waitpid gives it.
  virtual int reap(int pid) = 0;
  // Everything it started and left running, and itself: SIGTERM, then SIGKILL what is still
  // there after `grace_ms`; all of it reaped.
  virtual void end_all(int grace_ms) = 0;
};

ProcessRunner& system_process_runner();

// A wait status as waitpid gives it: the exit code, or the signal that ended the process.
struct ProcessEnd {
  bool exited = false;
  int code = 0;
  int signal = 0;
};
ProcessEnd process_end(int wait_status);

}  // namespace ktx
