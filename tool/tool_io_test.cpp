// A tool's input: read whole up to its limit, its failures in the tool's own words.
#include "tool/tool_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "tests/testing/scratch.h"
#include "tool/tool_run.h"

namespace ktx {
namespace {

constexpr InputWords kIdxWords{"cannot open ", "cannot read ", ""};
constexpr InputWords kPdfWords{"", "", " of printer data"};
constexpr std::size_t kMiB = std::size_t{1} << 20;

void write_file(const std::string& path, std::size_t bytes) {
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// The line a read fails with, or "read N bytes" when it does not.
std::string outcome(const std::string& path, const InputWords& words, std::size_t limit) {
  Waiter waiter;
  std::size_t taken = 0;
  try {
    read_input(
        waiter, path, words, [&](std::string_view bytes) { taken += bytes.size(); }, limit);
  } catch (const Failure& f) {
    return f.what.text(false) + (taken ? " after " + std::to_string(taken) : "");
  }
  return "read " + std::to_string(taken) + " bytes";
}

TEST(ReadInput, AFileAtTheLimitIsReadAndOneByteMoreIsRefusedUnread) {
  const ScratchDir dir;
  write_file(dir.path() + "/full", kMiB);
  write_file(dir.path() + "/over", kMiB + 1);
  EXPECT_EQ(outcome(dir.path() + "/full", kIdxWords, kMiB), "read 1048576 bytes");
  EXPECT_EQ(outcome(dir.path() + "/over", kIdxWords, kMiB), dir.path() + "/over: more than 1 MiB");
  EXPECT_EQ(outcome(dir.path() + "/over", kPdfWords, kMiB),
            dir.path() + "/over: more than 1 MiB of printer data");
}

TEST(ReadInput, AStreamThatNeverEndsIsCutOffAtTheLimit) {
  const std::string line = outcome("/dev/zero", kPdfWords, kMiB);
  EXPECT_TRUE(line.starts_with("/dev/zero: more than 1 MiB of printer data after ")) << line;
}

TEST(ReadInput, EachToolNamesAFailureItsOwnWay) {
  const ScratchDir dir;
  const std::string missing = dir.path() + "/a\tb";
  EXPECT_EQ(outcome(missing, kIdxWords, kMiB),
            "cannot open " + dir.path() + "/a\\x09b: No such file or directory");
  EXPECT_EQ(outcome(missing, kPdfWords, kMiB), dir.path() + "/a\\x09b: No such file or directory");
  EXPECT_EQ(outcome(dir.path(), kIdxWords, kMiB), "cannot read " + dir.path() + ": Is a directory");
  EXPECT_EQ(outcome(dir.path(), kPdfWords, kMiB), dir.path() + ": Is a directory");
}

TEST(ReadWholeInput, GivesEveryByte) {
  const ScratchDir dir;
  std::ofstream(dir.path() + "/maps.csv") << "a,b\n1,2\n";
  Waiter waiter;
  EXPECT_EQ(read_whole_input(waiter, dir.path() + "/maps.csv", kIdxWords), "a,b\n1,2\n");
}

// The spool's failure names its directory, and TMPDIR when it chose one.
TEST(SpoolFailure, NamesTheSpoolDirectory) {
  const struct {
    std::string dir;
    int error;
    std::string said;
  } cases[] = {
      {"/tmp", ENOSPC, "cannot use the spool directory /tmp: No space left on device"},
      {"/nonexist", ENOENT,
       "cannot use the spool directory /nonexist (TMPDIR): No such file or directory"},
      {"/a\nb", EACCES, "cannot use the spool directory /a\\x0Ab (TMPDIR): Permission denied"},
  };
  for (const auto& c : cases) EXPECT_EQ(spool_failure(c.dir, c.error).text(false), c.said);
}

}  // namespace
}  // namespace ktx
