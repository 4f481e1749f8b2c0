// Reading the command line into an action and the reports of a scripted run.
#include "app/command_line.h"

#include <optional>

#include "report/run_state.h"

namespace ktx {

namespace {

// Turns the arguments into one CommandLine. A first scan looks for help and version,
// read_command_args then splits the whole line into options, operands and a possible fault, and a
// loop joins each sort with its destination into a report. Two tables turn words into menu keys,
// and every refusal leaves through usage_error, which starts from a fresh CommandLine.
// dialogue_answers works on the finished reports and spells them as the keys the dialogue waits
// for.
struct Word {
  std::string_view word;
  int key;
};

constexpr Word kSortWords[] = {{"size", 1}, {"number", 2}, {"title", 3}, {"catalogue", 4}};
constexpr Word kDestinationWords[] = {
    {"laser", kLaserPrinter}, {"epson", kEpsonPrinter}, {"disk", kDiskFile}};

// The table's length is deduced from the array, so an entry can be added without a count to keep.
// The match is exact and case matters: "Number" and "" find nothing.
template <std::size_t N>
std::optional<int> key_of(const Word (&words)[N], std::string_view word) {
  for (const Word& w : words)
    if (w.word == word) return w.key;
  return std::nullopt;
}

CommandLine usage_error(std::string error) {
  CommandLine cl;
  cl.action = CommandLine::Action::kUsageError;
  cl.error = std::move(error);
  return cl;
}

// One half of a pair that waits for the other.
struct Half {
  // Zero marks an empty half, which works because no key in either word table is 0.
  int key = 0;
  std::string given;  // "--sort number", for the message when its other half is missing
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") return {CommandLine::Action::kHelp, {}, {}};
    if (arg == "--version") return {CommandLine::Action::kVersion, {}, {}};
  }
  CommandLine cl;
  Half sort, to;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--quiet" || args[i] == "-q") {
      cl.quiet = true;
      continue;
    }
    std::string_view name = args[i], value;
    bool has_value = false;
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    const bool is_sort = name == "--sort";
    if (!is_sort && name != "--to")
      return usage_error("unknown argument '" + std::string(args[i]) + "'");
    if (!has_value) {
      if (i + 1 == args.size()) return usage_error(std::string(name) + " needs a value");
      value = args[++i];
    }
    Half& half = is_sort ? sort : to;
    const Half& other = is_sort ? to : sort;
    if (half.key != 0) return usage_error(half.given + " has no " + (is_sort ? "--to" : "--sort"));
    const std::optional<int> key =
        is_sort ? key_of(kSortWords, value) : key_of(kDestinationWords, value);
    if (!key) {
      return usage_error(
          is_sort ? "unknown sort '" + std::string(value) + "' (size, number, title or catalogue)"
                  : "unknown destination '" + std::string(value) + "' (laser, epson or disk)");
    }
    half = {*key, std::string(name) + " " + std::string(value)};
    if (other.key != 0) {
      cl.reports.push_back({sort.key, to.key});
      sort = to = Half{};
    }
  }
  if (sort.key != 0) return usage_error(sort.given + " has no --to");
  if (to.key != 0) return usage_error(to.given + " has no --sort");
  return cl;
}

CommandLine read_command_line(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args);
}

std::vector<std::string> dialogue_answers(const std::vector<ScriptedReport>& reports) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    keys.push_back(std::to_string(reports[i].sort_option));
    keys.push_back(std::to_string(reports[i].destination));
    keys.push_back(i + 1 < reports.size() ? "Y" : "N");
  }
  return keys;
}

}  // namespace ktx
