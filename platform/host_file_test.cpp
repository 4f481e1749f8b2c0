// Host files: what the host refused and when, positioned reads past the end, buffered writes and
// a full disk keeping what it took.
#include "platform/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "tests/testing/scratch.h"

namespace ktx {
namespace {

// Runs HostFile against real files, FIFOs and a device, so the failures come from the system
// itself. Most tests set a file up under its host path, open it through a DOS path in dir_, and
// compare the bytes or the error code. The fixture gives each test a scratch directory and the
// waiter that create needs.
class HostFileTest : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  // Initialised from scratch_, so it has to stay declared after it.
  const std::string dir_ = scratch_.path();
  // A created HostFile keeps a pointer to this and uses it even in its destructor, so it must
  // outlive the file.
  Waiter waiter_;
};

TEST_F(HostFileTest, PositionedReadsStopAtTheEndWithoutError) {
  std::ofstream(dir_ + "/F.BIN", std::ios::binary) << "abcdef";
  HostFile f = HostFile::open_read(dir_ + "/F.BIN");
  EXPECT_EQ(f.size(), 6u);
  char buf[4] = {0, 0, 0, 0};
  EXPECT_EQ(f.read_at(4, buf, 4), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.read_at(100, buf, 4), 0u);
}

TEST_F(HostFileTest, ReadingAFileOfOurOwnLeavesItsAccessTime) {
  const std::string path = dir_ + "/F.BIN";
  std::ofstream(path, std::ios::binary) << "abcdef";
  // Two days back: a relatime mount would take any read's access time now.
  const timespec old[2] = {{time(nullptr) - 2 * 86400, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  HostFile f = HostFile::open_read(path);
  char buf[4];
  EXPECT_EQ(f.read_at(0, buf, 4), 4u);
  f.close();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, old[0].tv_sec);
}

TEST_F(HostFileTest, OpeningFailures) {
  mkdir((dir_ + "/SUB").c_str(), 0755);
  const std::pair<std::string, int> cases[] = {
      {dir_ + "/MISSING.BIN", ENOENT},
      {dir_ + "/SUB", EISDIR},
      {dir_ + "/NODIR/X.BIN", ENOENT},
  };
  for (const auto& [path, err] : cases) {
    try {
      HostFile::open_read(path);
      ADD_FAILURE() << path;
    } catch (const OsError& e) {
      EXPECT_EQ(e.action, OsAction::kOpenToRead) << path;
      EXPECT_EQ(e.error, err) << path;
      EXPECT_EQ(e.path, path);
    }
  }
  try {
    HostFile::create(waiter_, dir_ + "/SUB");
    ADD_FAILURE() << "a directory opened to write";
  } catch (const OsError& e) {
    EXPECT_EQ(e.action, OsAction::kOpenToWrite);
    EXPECT_EQ(e.error, EISDIR);
  }
}

// A FIFO opens without a writer, reads what it holds at once and then ends; positioned reads
// fail on it as on any device.
TEST_F(HostFileTest, FifoOpensAndEndsWithoutWaiting) {
  const std::string fifo = dir_ + "/KTXMAPDB.BIN";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  HostFile f = HostFile::open_read(fifo);
  char buf[8];
  EXPECT_EQ(f.read(buf, sizeof buf), 0u);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "ab", 2), 2);
  EXPECT_EQ(f.read(buf, sizeof buf), 2u);
  EXPECT_EQ(f.read(buf, sizeof buf), 0u) << "the writer is there, no data is";
  ::close(writer);
  try {
    f.read_at(0, buf, sizeof buf);
    ADD_FAILURE() << "a positioned read of a FIFO";
  } catch (const OsError& e) {
    EXPECT_EQ(e.action, OsAction::kReadAt);
    EXPECT_EQ(e.error, ESPIPE);
  }
}

TEST_F(HostFileTest, CreateEmptiesTheFileAndWritesPastItsBuffer) {
  std::ofstream(dir_ + "/KTXLST.TXT") << "old contents that are longer";
  HostFile f = HostFile::create(waiter_, dir_ + "/KTXLST.TXT");
  f.write("new");
  f.write(std::string(100000, 'x'));  // past the buffer
  f.close();
  f.close();  // closing twice does nothing
  EXPECT_EQ(read_file(dir_ + "/KTXLST.TXT"), "new" + std::string(100000, 'x'));
}

// A file another program holds is left as it is: the lock is refused, not waited for.
TEST_F(HostFileTest, AFileLockedByAnotherIsLeftAlone) {
  const std::string path = dir_ + "/KTXLST.TXT";
  std::ofstream(path) << "theirs";
  const int other = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  try {
    HostFile::create(waiter_, path);
    ADD_FAILURE() << "a locked file taken";
  } catch (const OsError& e) {
    EXPECT_EQ(e.action, OsAction::kLock);
    EXPECT_EQ(e.error, EWOULDBLOCK);
  }
  ::close(other);
  EXPECT_EQ(read_file(path), "theirs");
}

TEST_F(HostFileTest, DestructorKeepsWhatWasWritten) {
  {
    HostFile f = HostFile::create(waiter_, dir_ + "/OUT.TXT");
    f.write("kept\r\n");
  }
  EXPECT_EQ(read_file(dir_ + "/OUT.TXT"), "kept\r\n");
}

TEST(HostFileFull, FullDiskIsDiskFullAndClosesAtOnce) {
  Waiter waiter_;
  HostFile f = HostFile::create(waiter_, "/dev/full");
  f.write("abc");
  try {
    f.close();
    FAIL();
  } catch (const OsError& e) {
    EXPECT_EQ(e.action, OsAction::kWrite);
    EXPECT_EQ(e.error, ENOSPC);
  }
  EXPECT_FALSE(f.is_open());
}

}  // namespace
}  // namespace ktx
