// The command line and the --help and --version texts.
#include "app/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "console/error_report.h"
#include "platform/run_error.h"

namespace ktx {
namespace {

CommandLine read(std::vector<const char*> args) {
  args.insert(args.begin(), "ktxlst");
  return read_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OnlyHelpAndVersionAreAnsweredAndTheFirstWins) {
  const struct {
    std::vector<const char*> args;
    CommandLine want;
  } cases[] = {
      {{}, CommandLine::kRun},
      {{"--help"}, CommandLine::kHelp},
      {{"-h"}, CommandLine::kHelp},
      {{"--version"}, CommandLine::kVersion},
      {{"report", "--version"}, CommandLine::kVersion},  // other arguments are ignored
      {{"--version", "--help"}, CommandLine::kVersion},
      {{"--help", "--version"}, CommandLine::kHelp},
      {{"-V", "--Help", "--versions", "-help", "help", ""}, CommandLine::kRun},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.args), c.want) << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST(CommandLine, ProgramNameIsNotAnArgument) {
  const char* argv[] = {"--help"};
  EXPECT_EQ(read_command_line(1, argv), CommandLine::kRun);
}

TEST(Version, IsOneLineWithTheProjectVersion) {
  EXPECT_EQ(version_text(), std::string("ktxlst ") + KTX_VERSION + "\n");
  EXPECT_EQ(version_text().find('\n'), version_text().size() - 1);
}

// The help with every run of blanks and line ends made one blank, so wrapped lines read whole.
std::string flat_usage() {
  std::istringstream in{std::string(usage_text())};
  std::string word, flat;
  while (in >> word) flat += (flat.empty() ? "" : " ") + word;
  return flat;
}

TEST(Usage, FitsAnEightyColumnTerminal) {
  std::istringstream in{std::string(usage_text())};
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(usage_text().back(), '\n');
}

TEST(Usage, NamesEveryVariableTheProgramReads) {
  const std::string flat = flat_usage();
  for (const char* var : {" KARTOLUX ", " PATH ", " windir ", " KTX_DRIVE_X ", " KTX_LPT1 ",
                          " KTX_SCREEN_DUMP ", " KTX_CLOCK "}) {
    EXPECT_NE(flat.find(var), std::string::npos) << var;
  }
}

// The exit status of a run error is its code, so the help must name each with its message.
TEST(Usage, ListsRunErrorCodesWithTheirReportedMessages) {
  const std::string flat = flat_usage();
  for (int code : {kIllegalFunctionCall, kOverflow, kDeviceTimeout, kDeviceFault, kOutOfPaper,
                   kDeviceIoError, kDiskFull, kInputPastEndOfFile, kTooManyFiles,
                   kDeviceUnavailable, kPermissionDenied, kDiskNotReady, kDiskMediaError,
                   kPathFileAccessError, kPathNotFound}) {
    const std::string entry = std::to_string(code) + " " + error_message(code);
    EXPECT_NE(flat.find(entry), std::string::npos) << entry;
  }
  for (const char* status : {" 0 normal end", " 53 no installation found", "\"File not found\"",
                             "128+n ended by signal n", "130 SIGINT", "143 SIGTERM"}) {
    EXPECT_NE(flat.find(status), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace ktx
