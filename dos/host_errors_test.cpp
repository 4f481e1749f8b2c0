// What the error report shows for every operation that can fail on the host and every errno it
// can meet there: the error code and the address, as the reports have always shown them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/error_report.h"
#include "platform/host_file.h"

namespace ktx {
namespace {

// How an operation turns an errno into its code.
enum class Rule { kOpenToRead, kToWrite, kLengthOrRead, kSequentialRead };

int code_today(Rule rule, int err) {
  switch (rule) {
    case Rule::kOpenToRead:
      return error_code_for_errno(err, false);
    case Rule::kToWrite:
      return error_code_for_errno(err, true);
    case Rule::kLengthOrRead:
      return kDeviceIoError;
    case Rule::kSequentialRead:
      return err == EISDIR ? kPathFileAccessError : kDeviceIoError;
  }
  return 0;
}

struct FileOp {
  Op op;
  Rule rule;
};

constexpr FileOp kFileOps[] = {
    {Op::kOpenConfig, Rule::kOpenToRead},  {Op::kReadConfig, Rule::kSequentialRead},
    {Op::kOpenIndex, Rule::kOpenToRead},   {Op::kReadIndex, Rule::kLengthOrRead},
    {Op::kIndexLength, Rule::kLengthOrRead}, {Op::kProbeIndex, Rule::kOpenToRead},
    {Op::kOpenDiskFile, Rule::kToWrite},   {Op::kWriteDiskFile, Rule::kToWrite},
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

std::string address_of(const RunError& err) {
  const std::string line = error_report_line(err);
  return line.substr(line.size() - 9);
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
      const int code = code_today(f.rule, row.err);
      EXPECT_EQ(code, expected(row, f.rule))
          << "op " << static_cast<unsigned>(f.op) << ", errno " << row.err;
      EXPECT_EQ(address_of(RunError(code, f.op, row.err)), address_text(f.op, row.err));
    }
  }
  EXPECT_EQ(address_of(RunError(kFileNotFound, Op::kOpenConfig, ENOENT)), "0301:0002");
  EXPECT_EQ(address_of(RunError(kPathFileAccessError, Op::kOpenDiskFile, EACCES)), "0501:000D");
}

}  // namespace
}  // namespace ktx
