// The staged directory in a scratch directory: committed whole, abandoned, and removed by a stop.
#include "platform/staged_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "platform/os_error.h"
#include "platform/program_end.h"
#include "platform/stop_cleanup.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

constexpr char kPrefix[] = ".set-";

// Every name in DIR but "." and ".."; {"-"} when DIR is not there.
std::set<std::string> names_in(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return {"-"};
  std::set<std::string> names;
  while (const dirent* e = readdir(d))
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
      names.insert(e->d_name);
  closedir(d);
  return names;
}

bool numbered(std::string_view name) {
  return name.size() == 1 && name[0] >= '1' && name[0] <= '9';
}

TEST(StagedDirectory, CommitMovesTheWholeSetAndSweepsAnEarlierOne) {
  ScratchDir scratch;
  const std::string dir = scratch.path() + "/set";
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  for (const char* name : {"1", "2", "3", "other"}) std::ofstream(dir + "/" + name) << "old";
  Waiter waiter;
  StagedDirectory staged(dir, kPrefix);
  const std::set<std::string> during = names_in(dir);
  ASSERT_EQ(during.size(), 5u);
  const std::string temp = *during.begin();  // the only name starting with '.'
  EXPECT_TRUE(temp.starts_with(kPrefix) && temp.size() == std::strlen(kPrefix) + 6) << temp;
  staged.write(waiter, "1", "one");
  staged.write(waiter, "2", "two");
  EXPECT_EQ(read_file(dir + "/1"), "old");
  staged.commit(waiter, {"1", "2"},
                [](std::string_view name) { return numbered(name) && name > "2"; });
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"1", "2", "other"}));
  EXPECT_EQ(read_file(dir + "/1"), "one");
  EXPECT_EQ(read_file(dir + "/2"), "two");
}

TEST(StagedDirectory, AbandonLeavesNothingAndADirectoryItMadeGoes) {
  ScratchDir scratch;
  const std::string dir = scratch.path() + "/new";
  Waiter waiter;
  {
    StagedDirectory staged(dir, kPrefix);
    staged.write(waiter, "1", "one");
    EXPECT_EQ(names_in(dir).size(), 1u);
  }
  EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{});
  // One already there stays, with what is in it.
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  {
    StagedDirectory staged(dir, kPrefix);
    staged.write(waiter, "1", "one");
  }
  EXPECT_EQ(names_in(dir), std::set<std::string>{});
}

TEST(StagedDirectory, FailuresNameTheDirectoryOrTheFile) {
  ScratchDir scratch;
  const std::string file = scratch.path() + "/file";
  std::ofstream(file) << "x";
  try {
    StagedDirectory staged(file, kPrefix);
    ADD_FAILURE() << "a file taken for a directory";
  } catch (const OsError& e) {
    EXPECT_EQ(e.error, ENOTDIR);
    EXPECT_EQ(e.path, file);
  }
  const std::string dir = scratch.path() + "/set";
  Waiter waiter;
  StagedDirectory staged(dir, kPrefix);
  staged.write(waiter, "1", "one");
  ASSERT_EQ(mkdir((dir + "/1").c_str(), 0777), 0);
  try {
    staged.commit(waiter, {"1"}, [](std::string_view) { return false; });
    ADD_FAILURE() << "a directory in a file's place";
  } catch (const OsError& e) {
    EXPECT_EQ(e.error, EISDIR);
    EXPECT_EQ(e.path, dir + "/1");
  }
  EXPECT_EQ(names_in(dir).size(), 2u) << "nothing moved before the failure";
}

// A run that stages, then is stopped: by the stop list run directly, or by a signal.
TEST(StagedDirectory, AStopLeavesNothing) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "a signal" : "the stop list");
    ScratchDir scratch;
    const std::string dir = scratch.path() + "/new";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      install_stop_signals_at_once("staged_directory_test");
      const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      dup2(quiet, 2);  // "stopped by SIGTERM" is not the test's to show
      Waiter waiter;
      StagedDirectory staged(dir, kPrefix);
      staged.write(waiter, "1", "one");
      if (by_signal) raise(SIGTERM);
      run_stop_cleanup_now();
      _exit(0);  // the destructor never runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (by_signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(names_in(scratch.path()), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace ktx
