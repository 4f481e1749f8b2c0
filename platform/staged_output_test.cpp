// Staged output on real files, devices, FIFOs and links in a scratch directory.
#include "platform/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "platform/os_error.h"
#include "platform/unique_fd.h"
#include "tests/testing/refused_calls.h"
#include "tests/testing/scratch.h"

namespace ktx {
namespace {

// The caller's own start of every temporary's name.
constexpr char kPrefix[] = ".stage";

// Drives staged output through its public calls against real targets and checks what a reader of
// the target sees before commit, after it and after an abandon. Each test makes its own scratch
// directory and Waiter, and most outputs live in an inner block so that their destructor runs
// before the checks that follow. Failures are compared by the errno carried in RunError, and
// leftovers are found by counting directory entries.
void put(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }

int host_error_of(Waiter& waiter, const std::string& path) {
  try {
    StagedOutput out(waiter, path, kPrefix);
    out.write("x");
    out.commit();
  } catch (const OsError& e) {
    return e.error;
  }
  return 0;
}

TEST(StagedOutput, RegularFileIsReplacedWholeAtCommitOnly) {
  ScratchDir dir;
  Waiter waiter;
  const std::string path = dir.path() + "/index.bin";
  put(path, "old");
  chmod(path.c_str(), 0640);
  {
    StagedOutput out(waiter, path, kPrefix);
    out.write("new ");
    EXPECT_EQ(read_file(path), "old");
    out.write("bytes");
    EXPECT_EQ(directory_entries(dir.path()), 1);  // an unnamed file until the commit
    out.commit();
  }
  EXPECT_EQ(read_file(path), "new bytes");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(directory_entries(dir.path()), 1);
}

// Where no unnamed file can be made, the temporary beside the file is the caller's prefix and
// twelve hex digits.
TEST(StagedOutput, NamedTemporaryWhereNoUnnamedFileCanBeMade) {
  ScratchDir dir;
  const std::string path = dir.path() + "/index.bin";
  put(path, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    refuse_unnamed_files();
    Waiter waiter;
    StagedOutput out(waiter, path, kPrefix);
    out.write("new");
    std::string temporary;
    DIR* d = opendir(dir.path().c_str());
    while (const dirent* e = readdir(d))
      if (std::string_view(e->d_name).starts_with(kPrefix)) temporary = e->d_name;
    closedir(d);
    if (temporary.size() != std::strlen(kPrefix) + 12 ||
        temporary.find_first_not_of("0123456789abcdef", std::strlen(kPrefix)) != std::string::npos)
      _exit(1);
    out.commit();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(path), "new");
  EXPECT_EQ(directory_entries(dir.path()), 1);
}

TEST(StagedOutput, AbandonLeavesTheFileAndNoTemporary) {
  ScratchDir dir;
  Waiter waiter;
  const std::string path = dir.path() + "/index.bin";
  put(path, "old");
  {
    StagedOutput out(waiter, path, kPrefix);
    out.write("half");
  }
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(directory_entries(dir.path()), 1);
  {
    StagedOutput out(waiter, dir.path() + "/new.bin", kPrefix);
    out.write("half");
    out.abandon();
  }
  EXPECT_EQ(directory_entries(dir.path()), 1);
}

TEST(StagedOutput, PlantedLinkAtAGuessableNameIsNeverWritten) {
  ScratchDir dir;
  Waiter waiter;
  const std::string victim = dir.path() + "/victim";
  put(victim, "keep");
  const std::string path = dir.path() + "/out.bin";
  for (const std::string& guess : {path + ".tmp", dir.path() + "/.out.bin.tmp"})
    ASSERT_EQ(symlink(victim.c_str(), guess.c_str()), 0);
  StagedOutput out(waiter, path, kPrefix);
  out.write("index");
  out.commit();
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(path), "index");
}

TEST(StagedOutput, LinkStaysAndItsFileGetsTheBytes) {
  ScratchDir dir;
  Waiter waiter;
  const std::string real = dir.path() + "/real";
  const std::string link = dir.path() + "/link";
  put(real, "old");
  ASSERT_EQ(symlink("real", link.c_str()), 0);
  {
    StagedOutput out(waiter, link, kPrefix);
    out.write("new");
    EXPECT_EQ(read_file(real), "old");
    out.commit();
  }
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(real), "new");
  // A link to a name not there yet: the kernel creates the file it leads to.
  ASSERT_EQ(symlink("fresh", (dir.path() + "/dangling").c_str()), 0);
  StagedOutput fresh(waiter, dir.path() + "/dangling", kPrefix);
  fresh.write("made");
  fresh.commit();
  EXPECT_EQ(read_file(dir.path() + "/fresh"), "made");
}

TEST(StagedOutput, DevicesAndFifosAreWrittenDirectlyOrRefused) {
  ScratchDir dir;
  Waiter waiter;
  {
    StagedOutput null(waiter, "/dev/null", kPrefix);
    EXPECT_TRUE(null.direct());
    null.write("checked, not kept");
    null.commit();
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(host_error_of(waiter, fifo), ENXIO);  // no reader: at once, not a hang
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  {
    StagedOutput out(waiter, fifo, kPrefix);
    EXPECT_TRUE(out.direct());
    out.write("through");
    out.commit();
  }
  char buf[16] = {};
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 7);
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  EXPECT_EQ(host_error_of(waiter, dir.path()), EISDIR);
  EXPECT_EQ(host_error_of(waiter, dir.path() + "/no/such/dir/file"), ENOENT);
  struct stat loop;
  if (::stat("/dev/loop0", &loop) == 0 && S_ISBLK(loop.st_mode)) {
    EXPECT_EQ(host_error_of(waiter, "/dev/loop0"), ENOTSUP);
  }
}

TEST(StagedOutput, FifoWhoseReaderStopsReadingTimesOut) {
  ScratchDir dir;
  Waiter waiter;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  StagedOutput out(waiter, fifo, kPrefix, 0);
  int error = 0;
  try {
    out.write(std::string(1 << 20, 'x'));
  } catch (const OsError& e) {
    error = e.error;
  }
  EXPECT_EQ(error, ETIMEDOUT);
}

// Spooled, a FIFO's reader and a linked file see nothing of a run that is abandoned, and all of
// one that commits.
TEST(StagedOutput, DirectWritesAtCommitAreSpooledUntilThen) {
  ScratchDir dir;
  Waiter waiter;
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  char buf[64] = {};
  {
    StagedOutput out(waiter, fifo, kPrefix, -1, DirectWrites::kAtCommit);
    EXPECT_TRUE(out.direct());
    out.write("half a run");
    EXPECT_EQ(::read(reader.get(), buf, sizeof buf), -1);
    EXPECT_EQ(errno, EAGAIN);
  }
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 0);  // abandoned: the end, and nothing before it
  {
    StagedOutput out(waiter, fifo, kPrefix, -1, DirectWrites::kAtCommit);
    out.write("whole ");
    out.write("run");
    out.commit();
  }
  EXPECT_EQ(::read(reader.get(), buf, sizeof buf), 9);
  EXPECT_EQ(std::string(buf, 9), "whole run");

  const std::string real = dir.path() + "/real";
  put(real, "old");
  ASSERT_EQ(symlink("real", (dir.path() + "/link").c_str()), 0);
  StagedOutput out(waiter, dir.path() + "/link", kPrefix, -1, DirectWrites::kAtCommit);
  out.write("new");
  EXPECT_EQ(read_file(real), "old");
  out.commit();
  EXPECT_EQ(read_file(real), "new");
}

// What keeps a file from being replaced, found only when it is tried (an attribute the new file
// cannot carry, a rename refused by a mount point or by a directory that keeps its names): the
// file is written in place, keeps its attributes, and nothing is left beside it.
TEST(StagedOutput, RefusedReplacementIsWrittenInPlace) {
  struct Case {
    const char* what;
    int call;
    int twin;
    int error;
  };
  const Case cases[] = {
      {"an attribute refused", __NR_fsetxattr, -1, EOPNOTSUPP},
      {"an attribute not permitted", __NR_fsetxattr, -1, EPERM},
      {"a rename refused by a mount point", __NR_renameat, __NR_renameat2, EBUSY},
      {"a rename refused by a fixed directory", __NR_renameat, __NR_renameat2, EPERM},
      {"a rename across mounts", __NR_renameat, __NR_renameat2, EXDEV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir.path() + "/page.html";
    put(path, "old page, longer than the new");
    const bool attributes = setxattr(path.c_str(), "user.origin", "survey", 6, 0) == 0;
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      refuse_system_call(c.call, c.error, c.twin);
      try {
        Waiter waiter;
        StagedOutput out(waiter, path, kPrefix);
        out.write("new page");
        out.commit();
      } catch (const OsError& e) {
        _exit(e.error);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written in place
    EXPECT_EQ(read_file(path), "new page");
    if (attributes) {
      char value[16] = {};
      EXPECT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 6);
      EXPECT_STREQ(value, "survey");
    }
    EXPECT_EQ(directory_entries(dir.path()), 1);
  }
}

}  // namespace
}  // namespace ktx
