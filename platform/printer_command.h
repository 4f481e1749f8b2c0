// A printer command ("|command"): a shell in a session and process group of its own, fed the
// report through a pipe, its standard output and error caught in a pipe of ours; never left
// running at our end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ktx {

// Why a command that ends before it has read the whole report is a "Device fault".
inline constexpr std::string_view kCommandLeftReport =
    "the command ended before it read the whole report";

class PrinterCommand {
 public:
  PrinterCommand() = default;
  ~PrinterCommand() { abandon(); }
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // Starts `command` under /bin/sh; returns our (non-blocking) end of the pipe to its standard
  // input. Throws RunError 68 ("Device unavailable") for a blank command or one that cannot start.
  int start(std::string_view command);
  bool running() const { return pid_ > 0; }

  // The descriptor to watch while the report waits for the pipe (-1: none), and what to do when
  // it is readable: keep what the command wrote.
  int output_fd() const { return out_fd_; }
  void take_output();

  // The normal end of a report: waits until the command has read every byte of `pipe_fd` or has
  // ended, closes the pipe, waits for the command to end. No byte taken for `timeout_ms` (-1:
  // never) is "Device timeout"; bytes left unread or a failed command are "Device fault".
  void finish(int& pipe_fd, std::int64_t timeout_ms);
  // Any other end: the command's group gets SIGTERM, then SIGKILL if anything of it is left half
  // a second later, and the command is reaped. Its output is kept for the end of the run.
  void abandon();

 private:
  bool has_ended();
  void keep_output_lines(bool succeeded);

  int pid_ = -1;    // also the process group
  int pidfd_ = -1;  // readable once the command has ended (-1: the kernel has none)
  int out_fd_ = -1;
  std::string output_;  // the last bytes the command wrote
};

}  // namespace ktx
