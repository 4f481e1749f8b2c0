// The command line of ktxlst: --help, --version, or reports named by --sort and --to that run
// without a dialogue; anything else is a usage error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/message_text.h"
#include "report/choices.h"

namespace ktx {

// One report of a scripted run.
struct ScriptedReport {
  SortOption sort_option = SortOption::kSize;
  Destination destination = Destination::kDisk;
  bool operator==(const ScriptedReport&) const = default;
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::vector<ScriptedReport> reports;  // in the order given; none: the dialogue
  MessageText error;                    // what is wrong, for kUsageError
  bool quiet = false;                   // --quiet: failures alone on standard error
};

// The first --help (-h) or --version (-V) anywhere before "--" decides. Otherwise every option is
// part of a --sort KIND and --to DEST pair (either order, "--sort=KIND" too), or --quiet (-q);
// "--" ends the options, and any other argument is an error. `args` leaves out argv[0].
CommandLine parse_command_line(const std::vector<std::string_view>& args);
CommandLine read_command_line(int argc, const char* const* argv);

// The keys the dialogue's waits take for the reports: sort key, output key, then Y before the
// next report or N after the last.
std::vector<std::string> dialogue_answers(const std::vector<ScriptedReport>& reports);

}  // namespace ktx
