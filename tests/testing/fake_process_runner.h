// A process runner whose one "command" is the test: it holds the other ends of the pipes, takes
// the report bytes when it likes, and says when the command has ended and with what status.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/os_error.h"
#include "platform/process_runner.h"

namespace ktx {

class FakeProcessRunner final : public ProcessRunner {
 public:
  std::string command;
  UniqueFd report;    // the command's standard input: read it to take the report's bytes
  UniqueFd messages;  // the command's standard output and error
  bool ended = false;
  int wait_status = 0;        // as waitpid gives it: exit status << 8
  int end_all_grace_ms = -1;  // what end_all was asked for (-1: never called)

  StartedProcess start(const std::string& text) override {
    command = text;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      throw OsError(OsAction::kStartCommand, 0);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(in[0], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    report.reset(in[0]);
    messages.reset(out[1]);
    StartedProcess p;
    p.pid = kPid;
    p.input.reset(in[1]);
    p.output.reset(out[0]);
    return p;
  }
  bool has_ended(int) override { return ended; }
  int reap(int) override { return wait_status; }
  void end_all(int grace_ms) override {
    end_all_grace_ms = grace_ms;
    ended = true;
    report.reset();
    messages.reset();
  }

  // Takes up to `n` bytes of the report; how many there were.
  std::size_t take(std::size_t n) {
    std::string buf(n, '\0');
    const ssize_t got = report ? ::read(report.get(), buf.data(), n) : 0;
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  static constexpr int kPid = 4242;
};

}  // namespace ktx
