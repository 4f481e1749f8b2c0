// The staged directory in a scratch directory: committed whole, abandoned, and removed by a stop.
#include "platform/staged_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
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

// Sets or clears an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL), as chattr does; only root may.
bool set_inode_flag(const std::string& path, int flag, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | flag : flags & ~flag;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// The old set: "1", "2" and "3", each holding its own bytes.
void make_old_set(const std::string& dir) {
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  for (const char* name : {"1", "2", "3"}) std::ofstream(dir + "/" + name) << "old " << name;
}

void expect_old_set(const std::string& dir) {
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"1", "2", "3"}));
  for (const char* name : {"1", "2", "3"})
    EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name) << name;
}

// A new set of "1" and "2" over the old one, whose "3" is of the earlier set.
void commit_new_set(StagedDirectory& staged) {
  Waiter waiter;
  staged.write(waiter, "1", "new 1");
  staged.write(waiter, "2", "new 2");
  staged.commit(waiter, {"1", "2"}, [](std::string_view name) { return name == "3"; });
}

// Whatever stops one move, the old set stays whole: found before anything moves.
TEST(StagedDirectory, AFileOrDirectoryThatCannotChangeLeavesTheOldSetWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "only root sets immutable and append-only flags";
  const struct {
    const char* what;
    const char* flagged;  // in DIR, "" for DIR itself
    int flag;
    const char* failed;  // the path the failure names, in DIR
  } cases[] = {
      {"an immutable new name", "2", FS_IMMUTABLE_FL, "/2"},
      {"an append-only new name", "1", FS_APPEND_FL, "/1"},
      {"an immutable earlier file", "3", FS_IMMUTABLE_FL, "/3"},
      {"an append-only directory", "", FS_APPEND_FL, ""},
      {"an immutable directory", "", FS_IMMUTABLE_FL, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string dir = scratch.path() + "/set";
    make_old_set(dir);
    const std::string flagged = *c.flagged ? dir + "/" + c.flagged : dir;
    {
      StagedDirectory staged(dir, kPrefix);
      if (!set_inode_flag(flagged, c.flag, true)) GTEST_SKIP() << "no inode flags here";
      try {
        commit_new_set(staged);
        ADD_FAILURE() << "committed";
      } catch (const OsError& e) {
        EXPECT_EQ(e.error, EPERM);
        EXPECT_EQ(e.path, dir + c.failed);
      }
      set_inode_flag(flagged, c.flag, false);
    }
    expect_old_set(dir);
  }
  // An append-only DIR would keep the staging directory: none is made there.
  ScratchDir scratch;
  const std::string dir = scratch.path() + "/set";
  make_old_set(dir);
  ASSERT_TRUE(set_inode_flag(dir, FS_APPEND_FL, true));
  try {
    StagedDirectory staged(dir, kPrefix);
    ADD_FAILURE() << "staged";
  } catch (const OsError& e) {
    EXPECT_EQ(e.error, EPERM);
    EXPECT_EQ(e.path, dir);
  }
  set_inode_flag(dir, FS_APPEND_FL, false);
  expect_old_set(dir);
}

// A move refused half-way (a sticky directory where another user's file may not be renamed)
// puts back every file already moved.
TEST(StagedDirectory, AMoveRefusedHalfWayPutsTheOldSetBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the commit as another user";
  constexpr uid_t kNobody = 65534;
  ScratchDir scratch;
  ASSERT_EQ(chmod(scratch.path().c_str(), 0711), 0);
  const std::string dir = scratch.path() + "/set";
  make_old_set(dir);
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  ASSERT_EQ(chown((dir + "/1").c_str(), kNobody, kNobody), 0);  // "2" and "3" stay root's
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    int status = 3;
    try {
      StagedDirectory staged(dir, kPrefix);
      commit_new_set(staged);
    } catch (const OsError& e) {
      status = e.error == EPERM && e.path == dir + "/2" ? 0 : 4;
    }
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  expect_old_set(dir);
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
