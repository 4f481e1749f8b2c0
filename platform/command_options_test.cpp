// The command-line reader: both value forms, "--" and "-", short options, its faults.
#include "platform/command_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace ktx {
namespace {

// Runs short command lines through read_command_args and compares the outcome as text. GivenOption
// carries an index into kKnown, which shown uses to recover the long name, so reading and printing
// must use this same table. The sort entry has no short form, which covers a short_name of 0.
constexpr KnownOption kKnown[] = {
    {"help", 'h', false}, {"version", 'V', false}, {"sort", 0, true}, {"out", 'o', true}};

// The program name goes in front because the reader starts at argv[1].
CommandArgs read(std::vector<const char*> words) {
  words.insert(words.begin(), "prog");
  return read_command_args(static_cast<int>(words.size()), words.data(), kKnown);
}

std::string shown(const CommandArgs& a) {
  std::string s;
  for (const GivenOption& o : a.options) s += std::string(kKnown[o.which].name) + "=" + o.value + ";";
  for (const std::string& op : a.operands) s += "[" + op + "]";
  return s;
}

TEST(CommandArgs, ReadsOptionsAndOperands) {
  struct Case {
    std::vector<const char*> words;
    std::string_view want;
  };
  // Operands may stand between options: "a --out x b" yields the option and then [a][b]. A
  // required value is taken even if it looks like an option, so --sort takes --out.
  const Case cases[] = {
      {{"--sort", "number"}, "sort=number;"},
      {{"--sort=number"}, "sort=number;"},
      {{"--sort="}, "sort=;"},
      {{"-V"}, "version=;"},
      {{"-h", "--version"}, "help=;version=;"},
      {{"-ofile", "-o", "two"}, "out=file;out=two;"},
      {{"a", "--out", "x", "b"}, "out=x;[a][b]"},
      {{"-", "--", "--sort", "-o"}, "[-][--sort][-o]"},
      {{"--sort", "--out"}, "sort=--out;"},
  };
  for (const Case& c : cases) {
    const CommandArgs a = read(c.words);
    EXPECT_EQ(a.fault, CommandArgs::Fault::kNone) << c.want;
    EXPECT_EQ(shown(a), c.want);
  }
}

TEST(CommandArgs, WordsAfterTheProgramNameReadAsItsArgv) {
  const std::vector<std::vector<const char*>> cases = {
      {"a", "--out", "x", "b"}, {"-", "--", "--sort"}, {"--sort"}, {"-x"}, {}};
  for (const auto& words : cases) {
    const std::vector<std::string_view> views(words.begin(), words.end());
    const CommandArgs a = read(words), b = read_command_args("prog", views, kKnown);
    EXPECT_EQ(shown(b), shown(a));
    EXPECT_EQ(b.fault, a.fault);
    EXPECT_EQ(b.faulty, a.faulty);
  }
}

TEST(CommandArgs, FaultsNameTheArgument) {
  using F = CommandArgs::Fault;
  struct Case {
    std::vector<const char*> words;
    F fault;
    std::string_view faulty;
  };
  // An unknown long option and an unwanted value are reported with their "=..." part. The last row
  // shows a fault found after an operand and a valid option.
  const Case cases[] = {
      {{"--frob"}, F::kUnknownOption, "--frob"},
      {{"--frob=1"}, F::kUnknownOption, "--frob=1"},
      {{"-x"}, F::kUnknownOption, "-x"},
      {{"--sort"}, F::kMissingValue, "--sort"},
      {{"-o"}, F::kMissingValue, "-o"},
      {{"--help=yes"}, F::kUnwantedValue, "--help=yes"},
      {{"ok", "--sort", "x", "--bad"}, F::kUnknownOption, "--bad"},
  };
  for (const Case& c : cases) {
    const CommandArgs a = read(c.words);
    EXPECT_EQ(a.fault, c.fault) << c.faulty;
    EXPECT_EQ(a.faulty, c.faulty);
  }
  // Read twice: getopt's state does not carry over.
  EXPECT_EQ(read({"--sort", "a"}).options.size(), 1u);
  EXPECT_EQ(read({"--sort", "a"}).options.size(), 1u);
}

TEST(CommandArgs, TryHelpLine) { EXPECT_EQ(try_help_line("ktxidx"), "Try 'ktxidx --help'."); }

}  // namespace
}  // namespace ktx
