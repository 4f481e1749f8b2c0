// Program entry: start-up, then the report cycle; every end closes the files, gives the terminal
// back and leaves the screen dump when one is asked for.
#include <cstdio>
#include <string_view>

#include "app/report_cycle.h"
#include "app/startup.h"
#include "app/usage.h"
#include "console/error_report.h"
#include "platform/end_messages.h"
#include "platform/run_error.h"
#include "platform/screen_dump.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal.h"

namespace {

// A text that did not reach standard output (a full disk, a closed pipe) is a failure.
int print_and_exit(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ktx;
  // Before anything is opened, so that nothing takes the place of a closed standard descriptor.
  open_missing_standard_descriptors();
  // Answered before the terminal is taken, so that they work from scripts and pipes.
  switch (read_command_line(argc, argv)) {
    case CommandLine::kHelp: return print_and_exit(usage_text());
    case CommandLine::kVersion: return print_and_exit(version_text());
    case CommandLine::kRun: break;
  }
  std::unique_ptr<TerminalHost> host = start_terminal_host();
  Console con;
  con.host = host.get();
  int status = 0;
  try {
    RunState rs;
    start_up(con, rs);
    run_report_cycle(con, rs);
  } catch (const RunError& err) {
    status = error_report(con, err);
  } catch (const ProgramEnd& end) {
    normal_end(con);
    status = end.exit_status;
  }
  write_screen_dump(con.cells, con.row, con.col);
  // The terminal is given back before the kept lines reach standard error.
  con.host = nullptr;
  host.reset();
  write_end_messages();
  return status;
}
