// The --help, --version and usage error texts.
#include "ktxlst/usage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

#include "basic/run_error.h"
#include "console/error_report.h"
#include "ktxlst/settings.h"

namespace ktx {
namespace {

TEST(Version, IsOneLineWithTheProjectVersion) {
  EXPECT_EQ(version_text(), std::string("ktxlst ") + KTX_VERSION + "\n");
  EXPECT_EQ(version_text().find('\n'), version_text().size() - 1);
}

// The help with every run of blanks and line ends made one blank, so wrapped lines read whole.
std::string flat_usage() {
  std::istringstream in{usage_text(std::nullopt, false)};
  std::string word, flat;
  while (in >> word) flat += (flat.empty() ? "" : " ") + word;
  return flat;
}

TEST(Usage, FitsAnEightyColumnTerminal) {
  std::istringstream in{usage_text(std::nullopt, false)};
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(usage_text(std::nullopt, false).back(), '\n');
}

// The list is the one the environment reader holds to: a variable read is a variable listed.
TEST(Usage, NamesEveryVariableTheProgramReads) {
  std::set<std::string> words;
  std::string word;
  for (char c : usage_text(std::nullopt, false) + "\n") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  for (const EnvironmentVariable& v : kEnvironmentVariables) {
    std::istringstream names{std::string(v.names)};
    for (std::string var; std::getline(names >> std::ws, var, ',');)
      EXPECT_TRUE(words.contains(var)) << var;
  }
}

// The exit status of a run error is its code, so the help must name each with its message.
TEST(Usage, ListsRunErrorCodesWithTheirReportedMessages) {
  const std::string flat = flat_usage();
  for (int code :
       {kIllegalFunctionCall, kOverflow, kOutOfMemory, kDeviceTimeout, kDeviceFault, kOutOfPaper,
        kDeviceIoError, kDiskFull, kInputPastEndOfFile, kTooManyFiles, kDeviceUnavailable,
        kPermissionDenied, kDiskNotReady, kDiskMediaError, kPathFileAccessError, kPathNotFound}) {
    const std::string entry = std::to_string(code) + " " + error_message(code);
    EXPECT_NE(flat.find(entry), std::string::npos) << entry;
  }
  for (const char* status :
       {" 0 normal end", " 2 a command line that cannot be run", " 53 no installation found",
        "\"File not found\"", "128+n killed by signal n (the shell shows 128+n)", "130 SIGINT",
        "143 SIGTERM"}) {
    EXPECT_NE(flat.find(status), std::string::npos) << status;
  }
}

TEST(Usage, ShowsTheScriptedFormWithItsExamples) {
  const std::string text = usage_text(std::nullopt, false);
  for (const char* line :
       {"\n       ktxlst [-q] --sort KIND --to DEST [--sort KIND --to DEST]...\n",
        // cron's PATH is /usr/bin:/bin: the program by its full path.
        "\n  0 6 * * 1 KARTOLUX=/srv/maps /usr/bin/ktxlst -q --sort number --to "
        "disk\n",
        "\n  KTX_LPT1='|ktxpdf -o /tmp/maps.pdf' ktxlst --sort catalogue --to "
        "laser\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// The crontab example names the running program by its full path, on one line where that fits
// 80 columns, else with a PATH line that names its directory; a path is outside text.
TEST(Usage, CronExampleNamesTheRunningProgram) {
  struct Row {
    const char* path;
    const char* lines;
  } const rows[] = {
      {"/usr/local/bin/ktxlst",
       "\n  0 6 * * 1 KARTOLUX=/srv/maps /usr/local/bin/ktxlst -q --sort number --to disk\n"},
      {"/home/runner/work/ktxlst/ktxlst/build/ktxlst",
       "\n  PATH=/home/runner/work/ktxlst/ktxlst/build:/usr/bin:/bin\n"
       "  0 6 * * 1 KARTOLUX=/srv/maps ktxlst -q --sort number --to disk\n"},
      {"/opt/k\tx/ktxlst", "\n  0 6 * * 1 KARTOLUX=/srv/maps /opt/k\\x09x/ktxlst -q --sort number"},
  };
  for (const Row& row : rows) {
    const std::string text = usage_text(OutsideText(row.path), false);
    EXPECT_NE(text.find(row.lines), std::string::npos) << row.path << "\n" << text;
    EXPECT_EQ(text.find("/usr/bin/ktxlst"), std::string::npos) << row.path;
    std::istringstream in{text};
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(UsageError, NamesTheFaultThenTheForms) {
  const std::string text = usage_error_text("unknown argument 'x'", false);
  EXPECT_EQ(text.substr(0, text.find('\n')), "ktxlst: unknown argument 'x'");
  EXPECT_NE(text.find("\nUsage: ktxlst [-q]\n"), std::string::npos);
  EXPECT_NE(text.find("--sort KIND --to DEST"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace ktx
