// The command line: which action it asks for, the reports of a scripted run, what is refused, and
// the keys that answer the dialogue's waits.
#include "ktxlst/command_line.h"

#include <gtest/gtest.h>

#include "tests/testing/terminal_text.h"

namespace ktx {
namespace {

using Action = CommandLine::Action;
using S = SortOption;
using D = Destination;

TEST(CommandLine, HelpAndVersionAnywhereAndTheFirstWins) {
  const struct {
    std::vector<std::string_view> args;
    Action want;
  } cases[] = {
      {{}, Action::kRun},
      {{"--help"}, Action::kHelp},
      {{"-h"}, Action::kHelp},
      {{"--version"}, Action::kVersion},
      {{"report", "--version"}, Action::kVersion},
      {{"--sort", "number", "--to", "disk", "--help"}, Action::kHelp},
      {{"--version", "--help"}, Action::kVersion},
      {{"--help", "--version"}, Action::kHelp},
      {{"-V"}, Action::kVersion},
      {{"--", "--help"}, Action::kUsageError},  // past "--" it is no option
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action, c.want) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_TRUE(cl.reports.empty());
  }
}

TEST(CommandLine, DoubleDashAloneEndsTheOptionsAndLeavesTheDialogue) {
  const CommandLine cl = parse_command_line({"--"});
  EXPECT_EQ(cl.action, Action::kRun);
  EXPECT_TRUE(cl.reports.empty());
}

TEST(CommandLine, PairsOfSortAndDestinationAreReportsInTheirOrder) {
  const struct {
    std::vector<std::string_view> args;
    std::vector<ScriptedReport> want;
  } cases[] = {
      {{"--sort", "size", "--to", "laser"}, {{S::kSize, D::kLaser}}},
      {{"--sort", "number", "--to", "epson"}, {{S::kNumber, D::kEpson}}},
      {{"--sort", "title", "--to", "disk"}, {{S::kTitle, D::kDisk}}},
      {{"--sort", "catalogue", "--to", "disk"}, {{S::kCatalogue, D::kDisk}}},
      // As the menu spells it.
      {{"--sort", "catalog", "--to", "disk"}, {{S::kCatalogue, D::kDisk}}},
      {{"--sort=number", "--to=disk"}, {{S::kNumber, D::kDisk}}},
      // A pair in either order.
      {{"--to", "laser", "--sort", "catalogue"}, {{S::kCatalogue, D::kLaser}}},
      {{"--sort", "number", "--to", "disk", "--sort", "catalogue", "--to", "laser"},
       {{S::kNumber, D::kDisk}, {S::kCatalogue, D::kLaser}}},
      {{"--sort", "title", "--to=laser", "--to", "laser", "--sort=title"},
       {{S::kTitle, D::kLaser}, {S::kTitle, D::kLaser}}},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action, Action::kRun)
        << c.args[0] << " " << c.args[1] << ": " << cl.error.text(false);
    EXPECT_EQ(cl.reports, c.want) << c.args[0] << " " << c.args[1];
  }
}

TEST(CommandLine, QuietGoesWithTheDialogueOrAnyPairWithoutBreakingOne) {
  const struct {
    std::vector<std::string_view> args;
    bool quiet;
    std::vector<ScriptedReport> want;
  } cases[] = {
      {{}, false, {}},
      {{"-q"}, true, {}},
      {{"--quiet", "--sort", "number", "--to", "disk"}, true, {{S::kNumber, D::kDisk}}},
      {{"--sort", "number", "-q", "--to", "disk"}, true, {{S::kNumber, D::kDisk}}},
      {{"--sort=title", "--to=laser", "--quiet"}, true, {{S::kTitle, D::kLaser}}},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action, Action::kRun) << cl.error.text(false);
    EXPECT_EQ(cl.quiet, c.quiet) << c.args.size();
    EXPECT_EQ(cl.reports, c.want) << c.args.size();
  }
  EXPECT_EQ(parse_command_line({"--quiet=yes"}).error.text(false),
            "unknown argument '--quiet=yes'");
}

TEST(CommandLine, AnythingElseIsAUsageErrorThatSaysWhy) {
  const struct {
    std::vector<std::string_view> args;
    std::string_view error;
  } cases[] = {
      {{"report"}, "unknown argument 'report'"},
      {{""}, "unknown argument ''"},
      {{"-"}, "unknown argument '-'"},
      {{"--", "--sort", "number"}, "unknown argument '--sort'"},  // "--" ends the options
      {{"-x"}, "unknown argument '-x'"},
      {{"--to=disk", "--sort"}, "--sort needs a value"},
      {{"--Help"}, "unknown argument '--Help'"},
      {{"--sorts=number", "--to", "disk"}, "unknown argument '--sorts=number'"},
      {{"--sort", "sideways", "--to", "disk"},
       "unknown sort 'sideways' (size, number, title or catalogue)"},
      {{"--sort", "Number", "--to", "disk"},
       "unknown sort 'Number' (size, number, title or catalogue)"},
      {{"--sort", "2", "--to", "4"}, "unknown sort '2' (size, number, title or catalogue)"},
      {{"--sort=", "--to", "disk"}, "unknown sort '' (size, number, title or catalogue)"},
      {{"--sort", "number", "--to", "screen"},
       "unknown destination 'screen' (laser, epson or disk)"},
      {{"--sort"}, "--sort needs a value"},
      {{"--sort", "number", "--to"}, "--to needs a value"},
      {{"--sort", "number"}, "--sort number has no --to"},
      {{"--to", "disk"}, "--to disk has no --sort"},
      {{"--sort", "number", "--sort", "title", "--to", "disk"}, "--sort number has no --to"},
      {{"--sort", "number", "--to", "disk", "--to", "laser"}, "--to laser has no --sort"},
      {{"--sort", "number", "--to", "disk", "extra"}, "unknown argument 'extra'"},
  };
  for (const auto& c : cases) {
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.action, Action::kUsageError) << c.error;
    EXPECT_EQ(cl.error.text(false), c.error);
    EXPECT_TRUE(cl.reports.empty()) << c.error;
  }
}

TEST(CommandLine, ProgramNameIsNotAnArgument) {
  const char* argv[] = {"--help", "--sort=title", "--to=epson"};
  const CommandLine cl = read_command_line(3, argv);
  EXPECT_EQ(cl.action, Action::kRun);
  EXPECT_EQ(cl.reports, (std::vector<ScriptedReport>{{S::kTitle, D::kEpson}}));
}

TEST(DialogueAnswers, SortKeyOutputKeyThenYesBetweenReportsAndNoAfterTheLast) {
  EXPECT_EQ(dialogue_answers({}), std::vector<std::string>{});
  EXPECT_EQ(dialogue_answers({{S::kNumber, D::kDisk}}), (std::vector<std::string>{"2", "4", "N"}));
  EXPECT_EQ(
      dialogue_answers({{S::kCatalogue, D::kLaser}, {S::kNumber, D::kDisk}, {S::kSize, D::kEpson}}),
      (std::vector<std::string>{"4", "2", "Y", "2", "4", "Y", "1", "3", "N"}));
}

// Every usage error that quotes what was given, for every hostile value.
TEST(CommandLine, EveryMessageThatQuotesAnArgumentEscapesIt) {
  for (const std::string& v : testing_text::hostile_values()) {
    const std::string option = "--" + v;
    const std::string joined = "--sort=" + v;
    const std::vector<std::vector<std::string_view>> lines = {
        {v},
        {option},
        {"--sort", v, "--to", "disk"},
        {"--sort", "number", "--to", v},
        {joined},
        {"--sort", "number", "--to", "disk", "--", v},
    };
    for (const auto& args : lines) {
      const CommandLine cl = parse_command_line(args);
      ASSERT_EQ(cl.action, Action::kUsageError) << testing::PrintToString(v);
      for (const bool utf8 : {false, true})
        EXPECT_EQ(testing_text::what_would_act(cl.error.text(utf8), utf8), "");
    }
  }
}

}  // namespace
}  // namespace ktx
