// Reading the command line into an action and the reports of a scripted run.
#include "ktxlst/command_line.h"

#include <optional>

#include "platform/command_options.h"

namespace ktx {

namespace {

template <typename Choice>
struct Word {
  std::string_view word;
  Choice choice;
};

// "catalog" as the menu spells it ("Catalog of Maps").
constexpr Word<SortOption> kSortWords[] = {{"size", SortOption::kSize},
                                           {"number", SortOption::kNumber},
                                           {"title", SortOption::kTitle},
                                           {"catalogue", SortOption::kCatalogue},
                                           {"catalog", SortOption::kCatalogue}};
constexpr Word<Destination> kDestinationWords[] = {
    {"laser", Destination::kLaser}, {"epson", Destination::kEpson}, {"disk", Destination::kDisk}};

template <typename Choice, std::size_t N>
std::optional<Choice> choice_of(const Word<Choice> (&words)[N], std::string_view word) {
  for (const Word<Choice>& w : words)
    if (w.word == word) return w.choice;
  return std::nullopt;
}

CommandLine usage_error(MessageText error) {
  CommandLine cl;
  cl.action = CommandLine::Action::kUsageError;
  cl.error = std::move(error);
  return cl;
}

// --help and --version are taken before the others, wherever they are.
enum OptionId { kSort, kTo, kQuiet };
constexpr KnownOption kOptions[] = {{"sort", 0, true}, {"to", 0, true}, {"quiet", 'q', false}};

// One half of a pair that waits for the other.
template <typename Choice>
struct Half {
  std::optional<Choice> choice;
  MessageText given;  // "--sort number", for the message when its other half is missing
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  for (std::string_view arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return {CommandLine::Action::kHelp, {}, {}};
    if (arg == "--version" || arg == "-V") return {CommandLine::Action::kVersion, {}, {}};
  }
  const CommandArgs given = read_command_args("ktxlst", args, kOptions);
  switch (given.fault) {
    case CommandArgs::Fault::kNone:
      break;
    case CommandArgs::Fault::kMissingValue:
      return usage_error(OutsideText(given.faulty) + " needs a value");
    case CommandArgs::Fault::kUnwantedValue:
    case CommandArgs::Fault::kUnknownOption:
      return usage_error("unknown argument " + quoted(OutsideText(given.faulty)));
  }
  CommandLine cl;
  Half<SortOption> sort;
  Half<Destination> to;
  for (const GivenOption& option : given.options) {
    if (option.which == kQuiet) {
      cl.quiet = true;
      continue;
    }
    const std::string_view name = kOptions[option.which].name;
    const std::string_view value = option.value;
    const MessageText given_as = "--" + MessageText::own(name) + " " + OutsideText(value);
    if (option.which == kSort) {
      if (sort.choice) return usage_error(sort.given + " has no --to");
      sort = {choice_of(kSortWords, value), given_as};
      if (!sort.choice)
        return usage_error("unknown sort " + quoted(OutsideText(value)) +
                           " (size, number, title or catalogue)");
    } else {
      if (to.choice) return usage_error(to.given + " has no --sort");
      to = {choice_of(kDestinationWords, value), given_as};
      if (!to.choice)
        return usage_error("unknown destination " + quoted(OutsideText(value)) +
                           " (laser, epson or disk)");
    }
    if (sort.choice && to.choice) {
      cl.reports.push_back({*sort.choice, *to.choice});
      sort = {};
      to = {};
    }
  }
  if (sort.choice) return usage_error(sort.given + " has no --to");
  if (to.choice) return usage_error(to.given + " has no --sort");
  if (!given.operands.empty())
    return usage_error("unknown argument " + quoted(OutsideText(given.operands[0])));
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
    keys.push_back(std::to_string(menu_key(reports[i].sort_option)));
    keys.push_back(std::to_string(menu_key(reports[i].destination)));
    keys.push_back(i + 1 < reports.size() ? "Y" : "N");
  }
  return keys;
}

}  // namespace ktx
