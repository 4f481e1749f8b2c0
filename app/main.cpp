// Program entry: start-up, then the report cycle; every end closes the files, gives the terminal
// back and leaves the screen dump when one is asked for.
#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "app/failure_lines.h"
#include "app/report_cycle.h"
#include "app/report_summary.h"
#include "app/startup.h"
#include "app/usage.h"
#include "console/error_report.h"
#include "console/scripted_answers.h"
#include "platform/end_messages.h"
#include "platform/env.h"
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

void summarise_report(const ktx::RunState& rs) {
  ktx::add_end_message(ktx::report_summary(ktx::report_outcome(rs)), ktx::EndMessage::kNotice);
}

// A terminal that takes no cursor movement or colours would show the dialogue as escape
// sequences; "TERM unset" or "TERM=dumb" for the message when it is such a one.
std::string unusable_terminal() {
  if (!ktx::env_is_set("TERM")) return "TERM unset";
  const std::string term = ktx::env_value("TERM");
  return term.empty() || term == "dumb" ? "TERM=" + term : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ktx;
  // Before anything is opened, so that nothing takes the place of a closed standard descriptor.
  open_missing_standard_descriptors();
  // Answered before the terminal is taken, so that they work from scripts and pipes.
  const CommandLine command = read_command_line(argc, argv);
  switch (command.action) {
    case CommandLine::Action::kHelp: return print_and_exit(usage_text());
    case CommandLine::Action::kVersion: return print_and_exit(version_text());
    case CommandLine::Action::kUsageError: {
      const std::string text = usage_error_text(command.error);
      std::fwrite(text.data(), 1, text.size(), stderr);
      return 2;
    }
    case CommandLine::Action::kRun: break;
  }
  // Reports named on the command line answer the dialogue's waits; nobody is at the keyboard.
  const bool scripted = !command.reports.empty();
  // Someone at the dialogue is told on standard error, once the terminal is back, what it did;
  // piped keys leave standard error as it always was.
  const bool interactive = !scripted && standard_input_and_output_are_terminals();
  if (interactive) {
    if (const std::string term = unusable_terminal(); !term.empty()) {
      const std::string text = "ktxlst: this terminal (" + term +
                               ") cannot show the dialogue; use --sort and --to, or a terminal "
                               "such as xterm\n";
      std::fwrite(text.data(), 1, text.size(), stderr);
      return 2;
    }
  }
  ScriptedAnswers answers;
  for (std::string& key : dialogue_answers(command.reports)) answers.keys.push_back(key);
  std::unique_ptr<TerminalHost> host = scripted ? start_display_host() : start_terminal_host();
  Console con;
  con.host = host.get();
  if (scripted) con.answers = &answers;
  int status = 0;
  RunState rs;
  try {
    start_up(con, rs);
    run_report_cycle(con, rs, scripted || interactive ? summarise_report : nullptr);
  } catch (const RunError& err) {
    status = error_report(con, err);
    if (scripted) add_end_message(failure_line(err));
  } catch (const ProgramEnd& end) {
    normal_end(con);
    status = end.exit_status;
    // Start-up ends only from the not-found screen, however that is left.
    const bool not_found = rs.install_dir.empty() && !rs.index_name.empty();
    if (not_found && (scripted || interactive)) add_end_message(not_found_line(rs.index_name));
  }
  write_screen_dump(con.cells, con.row, con.col);
  // The terminal is given back before the kept lines reach standard error.
  con.host = nullptr;
  host.reset();
  write_end_messages(command.quiet);
  return status;
}
