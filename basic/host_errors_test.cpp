// What the error report shows for every operation that can fail on the host and every errno it
// can meet there: the error code and the address, as the reports have always shown them.
#include "basic/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace ktx {
namespace {

// How an operation turns an errno into its code.
enum class Rule { kOpenToRead, kToWrite, kLengthOrRead, kSequentialRead };

// Each operation of the program's files, what the host was doing in it, and its address.
struct FileOp {
  Op op;
  Rule rule;
  DosFile file;
  OsAction action;
};

constexpr FileOp kFileOps[] = {
    {Op::kOpenConfig, Rule::kOpenToRead, DosFile::kConfiguration, OsAction::kOpenToRead},
    {Op::kReadConfig, Rule::kSequentialRead, DosFile::kConfiguration, OsAction::kRead},
    {Op::kOpenIndex, Rule::kOpenToRead, DosFile::kIndex, OsAction::kOpenToRead},
    {Op::kReadIndex, Rule::kLengthOrRead, DosFile::kIndex, OsAction::kReadAt},
    {Op::kIndexLength, Rule::kLengthOrRead, DosFile::kIndex, OsAction::kLength},
    {Op::kProbeIndex, Rule::kOpenToRead, DosFile::kIndexProbe, OsAction::kOpenToRead},
    {Op::kOpenDiskFile, Rule::kToWrite, DosFile::kDiskFile, OsAction::kOpenToWrite},
    {Op::kWriteDiskFile, Rule::kToWrite, DosFile::kDiskFile, OsAction::kWrite},
    {Op::kWriteDiskFile, Rule::kToWrite, DosFile::kDiskFile, OsAction::kClose},
};

struct Row {
  int err;
  int open_to_read, to_write, length_or_read, sequential_read;
};

// Each errno's code for each way of failing, as literal codes.
constexpr Row kRows[] = {
    {ENOENT, 53, 76, 57, 57},  {ENOTDIR, 76, 76, 57, 57}, {EACCES, 75, 75, 57, 57},
    {EPERM, 75, 75, 57, 57},   {EISDIR, 75, 75, 57, 75},  {EROFS, 70, 70, 57, 57},
    {ETXTBSY, 70, 70, 57, 57}, {EBUSY, 70, 70, 57, 57},   {ENOSPC, 61, 61, 57, 57},
    {EDQUOT, 61, 61, 57, 57},  {EFBIG, 61, 61, 57, 57},   {EMFILE, 67, 67, 57, 57},
    {ENFILE, 67, 67, 57, 57},  {ENXIO, 68, 68, 57, 57},   {ENODEV, 68, 68, 57, 57},
    {EIO, 57, 57, 57, 57},     {EINVAL, 53, 57, 57, 57},  {EBADF, 53, 57, 57, 57},
};

int expected(const Row& row, Rule rule) {
  switch (rule) {
    case Rule::kOpenToRead:
      return row.open_to_read;
    case Rule::kToWrite:
      return row.to_write;
    case Rule::kLengthOrRead:
      return row.length_or_read;
    case Rule::kSequentialRead:
      return row.sequential_read;
  }
  return 0;
}

char hex(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

std::string address_text(Op op, int err) {
  std::string text;
  for (unsigned v : {static_cast<unsigned>(op), static_cast<unsigned>(err)}) {
    if (!text.empty()) text += ':';
    for (int shift = 12; shift >= 0; shift -= 4) text += hex(v >> shift);
  }
  return text;
}

TEST(HostErrorCodes, EveryFileOperationAndErrnoKeepsItsCodeAndAddress) {
  for (const FileOp& f : kFileOps) {
    for (const Row& row : kRows) {
      const RunError err = run_error_for(OsError(f.action, row.err, "/srv/maps/F"), f.file);
      EXPECT_EQ(err.code, expected(row, f.rule))
          << "op " << static_cast<unsigned>(f.op) << ", errno " << row.err;
      EXPECT_EQ(error_address(err), address_text(f.op, row.err));
      EXPECT_EQ(err.path, "/srv/maps/F");
    }
  }
  EXPECT_EQ(error_address(RunError(kFileNotFound, Op::kOpenConfig, ENOENT)), "0301:0002");
  EXPECT_EQ(error_address(RunError(kPathFileAccessError, Op::kOpenDiskFile, EACCES)), "0501:000D");
}

// A file another program is writing is left alone; any other failure to empty it is the open's.
TEST(HostErrorCodes, ALockedDiskFileIsPermissionDenied) {
  EXPECT_EQ(error_address(run_error_for(OsError(OsAction::kLock, EWOULDBLOCK), DosFile::kDiskFile)),
            "0501:000B");
  EXPECT_EQ(run_error_for(OsError(OsAction::kLock, EWOULDBLOCK), DosFile::kDiskFile).code,
            kPermissionDenied);
  EXPECT_EQ(run_error_for(OsError(OsAction::kOpenToWrite, EIO), DosFile::kDiskFile).code,
            kDeviceIoError);
}

// The printer's failures, by what it was doing, with the codes and addresses they show; a failed
// command's address carries its exit status.
TEST(HostErrorCodes, PrinterFailuresKeepTheirCodesAndAddresses) {
  struct Case {
    OsAction action;
    int error;
    int code;
    const char* address;
  };
  const Case cases[] = {
      {OsAction::kOpenDevice, 0, kDeviceUnavailable, "0601:0000"},
      {OsAction::kOpenDevice, ENOENT, kDeviceUnavailable, "0601:0002"},
      {OsAction::kOpenDevice, EACCES, kDeviceUnavailable, "0601:000D"},
      {OsAction::kOpenDevice, ETIMEDOUT, kDeviceTimeout, "0601:006E"},
      {OsAction::kStartCommand, 0, kDeviceUnavailable, "0601:0000"},
      {OsAction::kStartCommand, EAGAIN, kDeviceUnavailable, "0601:000B"},
      {OsAction::kWriteDevice, EPIPE, kDeviceFault, "0602:0020"},
      {OsAction::kWriteDevice, ETIMEDOUT, kDeviceTimeout, "0602:006E"},
      {OsAction::kWriteDevice, ENOSPC, kDeviceIoError, "0602:001C"},
      {OsAction::kWriteDevice, EIO, kDeviceIoError, "0602:0005"},
      {OsAction::kWriteDevice, 0, kDeviceIoError, "0602:0000"},
      {OsAction::kWritePrinterPort, ENOSPC, kOutOfPaper, "0602:001C"},
      {OsAction::kWritePrinterPort, EPIPE, kDeviceFault, "0602:0020"},
      {OsAction::kWritePrinterPort, EIO, kDeviceIoError, "0602:0005"},
      {OsAction::kFinishCommand, ETIMEDOUT, kDeviceTimeout, "0603:006E"},
      {OsAction::kFinishCommand, EPIPE, kDeviceFault, "0603:0020"},
  };
  for (const Case& c : cases) {
    OsError e(c.action, c.error, "|lp -s");
    e.reason = "why";
    const RunError err = run_error_for(e, DosFile::kPrinter);
    EXPECT_EQ(err.code, c.code) << c.address;
    EXPECT_EQ(error_address(err), c.address);
    EXPECT_EQ(err.path, "|lp -s");
    EXPECT_EQ(err.reason, "why");
  }
  OsError failed(OsAction::kCommandFailed, 0, "|exit 3");
  failed.status = 3;
  const RunError err = run_error_for(failed, DosFile::kPrinter);
  EXPECT_EQ(err.code, kDeviceFault);
  EXPECT_EQ(error_address(err), "0603:0003");
}

// A failure that arises outside the program's files (a wait) has no operation of its own.
TEST(HostErrorCodes, AFailureOutsideTheFilesHasNoOperation) {
  const RunError err = run_error_for(OsError(OsAction::kWait, EINVAL), DosFile::kNone);
  EXPECT_EQ(err.code, kDeviceIoError);
  EXPECT_EQ(error_address(err), "0000:0016");
  EXPECT_EQ(run_error_for(OsError(OsAction::kClose, EIO), DosFile::kIndex).op, Op::kNone);
}

}  // namespace
}  // namespace ktx
