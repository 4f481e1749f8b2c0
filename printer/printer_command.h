// A printer command ("|command"): a shell in a session and process group of its own, fed the
// report through a pipe, its standard output and error caught in a pipe of ours; never left
// running at our end, nor anything it started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os_error.h"
#include "platform/process_runner.h"
#include "platform/unique_fd.h"
#include "platform/wait.h"

namespace ktx {

// Why a command failed that ended before it had read the whole report.
inline constexpr std::string_view kCommandLeftReport =
    "the command ended before it read the whole report";

// Why a printer wait ran out, for the failure line: "not ready for 30 seconds (KTX_LPT1_TIMEOUT)".
std::string printer_timeout_reason(std::int64_t timeout_ms);

class PrinterCommand {
 public:
  // What the command says is kept for standard error, as UTF-8 where `utf8_messages` says the
  // terminal shows it.
  PrinterCommand(Waiter& waiter, bool utf8_messages,
                 ProcessRunner& runner = system_process_runner())
      : waiter_(waiter), runner_(runner), utf8_messages_(utf8_messages) {}
  ~PrinterCommand() { abandon(); }
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // Starts `command` under /bin/sh; returns our (non-blocking) end of the pipe to its standard
  // input. Throws OsError kStartCommand for a blank command or one that cannot start.
  // Its messages are read during every wait meanwhile, so that it never blocks on them.
  UniqueFd start(std::string_view command);
  bool running() const { return pid_ > 0; }

  // The normal end of a report: waits until the command has read every byte of `pipe` or has
  // ended, closes the pipe, waits for the command to end. No byte taken for `timeout_ms` (-1:
  // never) is kFinishCommand with ETIMEDOUT, bytes left unread kFinishCommand with EPIPE, a
  // command that failed kCommandFailed.
  void finish(UniqueFd& pipe, std::int64_t timeout_ms);
  // Any other end: the command's group and everything it started get SIGTERM, then SIGKILL if
  // anything of it is left half a second later, and are reaped. Its output is kept for the end
  // of the run.
  void abandon();

 private:
  bool has_ended();
  void take_output();
  void keep_output_lines(bool succeeded);
  void end_everything_started();

  Waiter& waiter_;
  ProcessRunner& runner_;
  bool utf8_messages_;
  int pid_ = -1;    // also the process group
  UniqueFd pidfd_;  // readable once the command has ended (none: the kernel has none)
  UniqueFd out_;
  std::string output_;  // the last bytes the command wrote
};

}  // namespace ktx
