// The printer command: started by the process runner, fed and watched through the one wait, its
// output kept, and ended with everything it started when the report does not end normally.
#include "printer/printer_command.h"

#include <algorithm>
#include <cerrno>

#include "platform/descriptor_io.h"
#include "platform/end_messages.h"
#include "platform/os_error.h"
#include "printer/printer_output.h"

namespace ktx {

namespace {

constexpr std::size_t kKeptOutput = 4096;
constexpr int kTermGraceMs = 500;    // from SIGTERM to SIGKILL
constexpr int kLongestTickMs = 100;  // a pipe tells nobody that its reader took bytes

}  // namespace

std::string printer_timeout_reason(std::int64_t timeout_ms) {
  const std::int64_t seconds = timeout_ms / 1000;
  return "not ready for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
         " (KTX_LPT1_TIMEOUT)";
}

UniqueFd PrinterCommand::start(std::string_view command) {
  if (command.find_first_not_of(" \t") == std::string_view::npos)
    throw OsError(OsAction::kStartCommand, 0);
  StartedProcess p = runner_.start(std::string(command));
  pid_ = p.pid;
  out_ = std::move(p.output);
  pidfd_ = std::move(p.ended);
  output_.clear();
  waiter_.watch(out_.get(), [this] { take_output(); });
  return std::move(p.input);
}

void PrinterCommand::take_output() {
  char buf[4096];
  while (out_) {
    const long n = read_ready(out_.get(), buf, sizeof buf);
    if (n < 0) return;
    if (n == 0) {
      waiter_.unwatch(out_.get());  // the end of its output: nothing more to watch
      out_.reset();
      return;
    }
    output_.append(buf, static_cast<std::size_t>(n));
    if (output_.size() > kKeptOutput) output_.erase(0, output_.size() - kKeptOutput);
  }
}

bool PrinterCommand::has_ended() { return runner_.has_ended(pid_); }

void PrinterCommand::finish(UniqueFd& pipe, std::int64_t timeout_ms) {
  if (!running()) {
    pipe.reset();
    return;
  }
  auto fail = [&](int error) {
    pipe.reset();
    abandon();
    OsError err(OsAction::kFinishCommand, error);
    err.reason =
        error == ETIMEDOUT ? printer_timeout_reason(timeout_ms) : std::string(kCommandLeftReport);
    throw err;
  };
  Deadline deadline = waiter_.deadline(timeout_ms);
  WaitFd ended{pidfd_.get(), kReadable, 0};
  // Until the command has taken every byte: a command that ends without them lost some.
  int unread = pipe_unread_bytes(pipe.get());
  for (int tick = 5; unread > 0; tick = std::min(tick * 2, kLongestTickMs)) {
    if (has_ended()) {
      // It may have taken the last bytes just before it ended: count them once more.
      if (pipe_unread_bytes(pipe.get()) > 0) fail(EPIPE);
      break;
    }
    if (deadline.expired()) fail(ETIMEDOUT);
    waiter_.wait(&ended, 1, deadline, tick);
    const int now = pipe_unread_bytes(pipe.get());
    if (now < unread) deadline.restart();
    unread = now;
  }
  pipe.reset();
  deadline.restart();
  while (!has_ended()) {
    if (deadline.expired()) fail(ETIMEDOUT);
    waiter_.wait(&ended, 1, deadline, pidfd_ ? -1 : kLongestTickMs);
  }
  const ProcessEnd end = process_end(runner_.reap(pid_));
  pid_ = -1;
  pidfd_.reset();
  end_everything_started();
  const bool succeeded = end.exited && end.code == 0;
  keep_output_lines(succeeded);
  if (!succeeded) {
    OsError err(OsAction::kCommandFailed, 0);
    err.status = end.exited ? end.code : 0;
    err.reason = end.exited ? "the command ended with status " + std::to_string(end.code)
                            : "the command was ended by signal " + std::to_string(end.signal);
    throw err;
  }
}

void PrinterCommand::abandon() {
  if (running()) {
    pid_ = -1;
    end_everything_started();
  }
  pidfd_.reset();
  keep_output_lines(false);
}

// What is left of the command (its group, what it started in sessions of its own) goes, with
// its last words read while it goes.
void PrinterCommand::end_everything_started() {
  runner_.end_all(kTermGraceMs);
  take_output();
}

void PrinterCommand::keep_output_lines(bool succeeded) {
  take_output();
  if (out_) waiter_.unwatch(out_.get());
  out_.reset();
  if (output_.empty()) return;
  // What a command that did its job says ("request id is ...") is no failure: --quiet drops it.
  const EndMessage kind = succeeded ? EndMessage::kNotice : EndMessage::kFailure;
  // The lines come escaped already.
  for (const std::string& line : printer_output_lines(output_, utf8_messages_))
    add_end_message(MessageText::own(line), kind);
  output_.clear();
}

}  // namespace ktx
