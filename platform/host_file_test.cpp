// Host files: error codes for host failures, positioned reads past the end, buffered writes and
// a full disk keeping what it took.
#include "platform/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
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

TEST(ErrorCodeForErrno, HostFailuresBecomeErrorCodes) {
  struct Case {
    int err;
    bool writing;
    int code;
  };
  // ENOENT stands here twice because the writing flag alone changes its code.
  const Case cases[] = {
      {ENOENT, false, kFileNotFound},  {ENOENT, true, kPathNotFound},
      {ENOTDIR, false, kPathNotFound}, {EACCES, false, kPathFileAccessError},
      {EISDIR, true, kPathFileAccessError}, {EROFS, true, kPermissionDenied},
      {ENOSPC, true, kDiskFull},       {EMFILE, true, kTooManyFiles},
      {ENXIO, true, kDeviceUnavailable}, {EIO, true, kDeviceIoError},
      {EFBIG, true, kDiskFull},  // past the file size limit
  };
  for (const Case& c : cases) EXPECT_EQ(error_code_for_errno(c.err, c.writing), c.code) << c.err;
}

TEST_F(HostFileTest, PositionedReadsStopAtTheEndWithoutError) {
  // The temporary stream closes at the end of this statement, so the six bytes are in the file
  // before it is opened.
  std::ofstream(dir_ + "/F.BIN", std::ios::binary) << "abcdef";
  HostFile f = HostFile::open_read(dir_ + "\\f.bin", Op::kOpenIndex);
  EXPECT_EQ(f.size(Op::kIndexLength), 6u);
  char buf[4] = {0, 0, 0, 0};
  // Offset 4 of 6 leaves two bytes, and the short count ends the loop in read_at.
  EXPECT_EQ(f.read_at(4, buf, 4, Op::kReadIndex), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.read_at(100, buf, 4, Op::kReadIndex), 0u);
}

TEST_F(HostFileTest, OpeningFailures) {
  mkdir((dir_ + "/SUB").c_str(), 0755);
  const std::pair<std::string, int> cases[] = {
      {dir_ + "\\MISSING.BIN", kFileNotFound},
      {dir_ + "\\SUB", kPathFileAccessError},
      {dir_ + "\\NODIR\\X.BIN", kPathNotFound},
  };
  for (const auto& [path, code] : cases) {
    try {
      HostFile::open_read(path, Op::kOpenConfig);
      ADD_FAILURE() << path;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, code) << path;
    }
  }
  EXPECT_THROW(HostFile::create(waiter_, dir_ + "\\SUB", Op::kOpenDiskFile), RunError);
}

// A FIFO opens without a writer, reads what it holds at once and then ends; positioned reads
// fail on it as on any device.
TEST_F(HostFileTest, FifoOpensAndEndsWithoutWaiting) {
  const std::string fifo = dir_ + "/KTXMAPDB.BIN";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  HostFile f = HostFile::open_read(dir_ + "\\KTXMAPDB.BIN", Op::kOpenIndex);
  char buf[8];
  EXPECT_EQ(f.read(buf, sizeof buf, Op::kReadConfig), 0u);
  // A non-blocking open for writing succeeds only because f already holds the reading end; without
  // a reader it fails with ENXIO.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "ab", 2), 2);
  EXPECT_EQ(f.read(buf, sizeof buf, Op::kReadConfig), 2u);
  EXPECT_EQ(f.read(buf, sizeof buf, Op::kReadConfig), 0u) << "the writer is there, no data is";
  ::close(writer);
  try {
    // A FIFO has no positions, so pread fails, and read_at reports each such failure as
    // kDeviceIoError.
    f.read_at(0, buf, sizeof buf, Op::kReadIndex);
    ADD_FAILURE() << "a positioned read of a FIFO";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kDeviceIoError);
  }
}

TEST_F(HostFileTest, CreateReplacesTheFileWhoseNameDiffersInCase) {
  std::ofstream(dir_ + "/ktxlst.txt") << "old contents that are longer";
  HostFile f = HostFile::create(waiter_, dir_ + "\\KTXLST.TXT", Op::kOpenDiskFile);
  f.write("new");
  // With 3 bytes waiting, 100000 do not fit in 65536: write flushes the 3 first, which keeps the
  // order, then sends the rest straight out.
  f.write(std::string(100000, 'x'));  // past the buffer
  f.close();
  f.close();  // closing twice does nothing
  EXPECT_EQ(read_file(dir_ + "/ktxlst.txt"), "new" + std::string(100000, 'x'));
  struct stat st;
  // On a file system that tells case apart, finding this name would mean that a second file had
  // been made.
  EXPECT_NE(stat((dir_ + "/KTXLST.TXT").c_str(), &st), 0);
}

TEST_F(HostFileTest, DestructorKeepsWhatWasWritten) {
  {
    HostFile f = HostFile::create(waiter_, dir_ + "\\OUT.TXT", Op::kOpenDiskFile);
    f.write("kept\r\n");
  }
  EXPECT_EQ(read_file(dir_ + "/OUT.TXT"), "kept\r\n");
}

// /dev/full opens normally but refuses every write with ENOSPC. The three bytes only reach the
// buffer, so the failure shows in close.
TEST(HostFileFull, FullDiskIsDiskFullAndClosesAtOnce) {
  Waiter waiter_;
  HostFile f = HostFile::create(waiter_, "/dev/full", Op::kOpenDiskFile);
  f.write("abc");
  try {
    f.close();
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, kDiskFull);
    // create was given kOpenDiskFile and swaps it for the write operation, which later errors
    // carry.
    EXPECT_EQ(e.op, Op::kWriteDiskFile);
  }
  EXPECT_FALSE(f.is_open());
}

}  // namespace
}  // namespace ktx
