// Program entry: start-up, then the report cycle; every end closes the files, gives the terminal
// back, ends what the program started, and leaves the screen dump when one is asked for.
#include <optional>
#include <string>
#include <string_view>

#include "basic/run_error.h"
#include "console/scripted_answers.h"
#include "ktxlst/command_line.h"
#include "ktxlst/failure_lines.h"
#include "ktxlst/report_cycle.h"
#include "ktxlst/report_summary.h"
#include "ktxlst/run_end.h"
#include "ktxlst/settings.h"
#include "ktxlst/startup.h"
#include "ktxlst/usage.h"
#include "platform/descriptor_io.h"
#include "platform/end_messages.h"
#include "platform/out_of_memory.h"
#include "platform/program_end.h"
#include "platform/program_path.h"
#include "platform/standard_descriptors.h"
#include "terminal/screen_dump.h"
#include "terminal/terminal_host.h"

namespace {

using ktx::MessageText;

// Before any static object is made, so that not even they can end the run in an abort.
[[gnu::constructor(101)]] void end_out_of_memory_as_error_7() {
  ktx::install_out_of_memory_end(
      {ktx::kOutOfMemoryReport, ktx::kOutOfMemoryLine, ktx::kOutOfMemory});
}

// A text that did not reach its descriptor (a full disk, a closed pipe) is a failure.
bool write_text(ktx::Waiter& waiter, int fd, std::string_view text) {
  const int error = ktx::write_all_untimed(waiter, fd, text);
  if (error == 0) return true;
  if (fd == 1)
    write_text(waiter, 2, "ktxlst: cannot write standard output: " + ktx::error_text(error) + "\n");
  return false;
}

void summarise_report(const ktx::RunState& rs) {
  ktx::add_end_message(ktx::report_summary(ktx::report_outcome(rs)), ktx::EndMessage::kNotice);
}

// A terminal that takes no cursor movement or colours would show the dialogue as escape
// sequences; "TERM unset" or "TERM=dumb" for the message when it is such a one.
std::optional<MessageText> unusable_terminal(const std::optional<std::string>& term) {
  if (!term) return MessageText("TERM unset");
  if (term->empty() || *term == "dumb") return "TERM=" + ktx::OutsideText(*term);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ktx;
  // Before anything is opened, so that nothing takes the place of a closed standard descriptor.
  open_missing_standard_descriptors();
  const Settings settings = read_settings();
  const bool utf8 = settings.look.charset == Charset::kUtf8;
  Waiter waiter;
  // Answered before the terminal is taken, so that they work from scripts and pipes.
  const CommandLine command = read_command_line(argc, argv);
  switch (command.action) {
    case CommandLine::Action::kHelp: {
      std::optional<OutsideText> program;
      if (const std::optional<std::string> path = running_program_path()) program.emplace(*path);
      return write_text(waiter, 1, usage_text(program, utf8)) ? 0 : 1;
    }
    case CommandLine::Action::kVersion:
      return write_text(waiter, 1, version_text()) ? 0 : 1;
    case CommandLine::Action::kUsageError:
      write_text(waiter, 2, usage_error_text(command.error, utf8));
      return 2;
    case CommandLine::Action::kRun:
      break;
  }
  // Reports named on the command line answer the dialogue's waits; nobody is at the keyboard.
  const bool scripted = !command.reports.empty();
  // Someone at the dialogue is told on standard error, once the terminal is back, what it did
  // and why it failed; piped keys leave standard error as it always was.
  const bool interactive = !scripted && standard_input_and_output_are_terminals();
  if (interactive) {
    if (const std::optional<MessageText> term = unusable_terminal(settings.term)) {
      const MessageText text = "ktxlst: this terminal (" + *term +
                               ") cannot show the dialogue; use --sort and --to, or a terminal "
                               "such as xterm\n";
      write_text(waiter, 2, text.text(utf8));
      return 2;
    }
  }
  ScriptedAnswers answers;
  for (std::string& key : dialogue_answers(command.reports)) answers.keys.push_back(key);
  std::unique_ptr<TerminalHost> host = scripted ? start_display_host(waiter, settings.look)
                                                : start_terminal_host(waiter, settings.look);
  ScriptedHost scripted_host(host.get(), {});
  Console con;
  con.host = scripted ? static_cast<ConsoleHost*>(&scripted_host) : host.get();
  RunState rs;
  rs.drives = settings.drives;
  rs.printer = settings.printer;
  std::optional<FrozenWallClock> frozen;
  if (settings.frozen_clock) rs.clock = &frozen.emplace(*settings.frozen_clock);
  const RunEnd end = run_to_end(con, [&] {
    start_up(con, rs, settings.places);
    // The answers are the menus' choices, given once start-up is done: the not-found screen's
    // wait finds none and ends the run as the end of piped keys does, its screen kept.
    scripted_host.give_answers(std::move(answers));
    run_report_cycle(con, rs, waiter, scripted || interactive ? summarise_report : nullptr);
  });
  if (end.error) {
    if (scripted || interactive) add_end_message(failure_line(*end.error));
  } else if (rs.install_dir.empty() && !rs.index_name.empty() && (scripted || interactive)) {
    // Start-up ends only from the not-found screen, however that is left.
    add_end_message(not_found_line(rs.index_name, settings.places.kartolux, settings.drives,
                                   rs.unopened_index, rs.unopened_error));
  }
  if (MessageText line =
          write_screen_dump(waiter, settings.screen_dump, con.cells, con.row, con.col);
      !line.empty())
    add_end_message(std::move(line));
  // The terminal is given back before the kept lines reach standard error.
  con.host = nullptr;
  host.reset();
  write_end_messages(waiter, command.quiet, utf8);
  // Killed by the signal, as a well-behaved program is: a shell loop around us stops too.
  if (end.signal != 0) end_by_signal(end.signal);
  return end.status;
}
