// The one failure type of the program: a run error carrying its BASIC error code, its message and
// where it arose.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace ktx {

// Error codes the program can raise, and their messages below.
enum ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

struct ErrorText {
  int code;
  const char* message;
};

constexpr ErrorText kErrorTexts[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflow, "Overflow"},
    {kOutOfMemory, "Out of memory"},
    {kTypeMismatch, "Type mismatch"},
    {kDeviceTimeout, "Device timeout"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kDeviceIoError, "Device I/O error"},
    {kDiskFull, "Disk full"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kTooManyFiles, "Too many files"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kDiskNotReady, "Disk not ready"},
    {kDiskMediaError, "Disk-media error"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
};

// "File not found", ...; "Unprintable error" for a code not in the table.
constexpr const char* error_message(int code) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) return e.message;
  return "Unprintable error";
}

// The failing operation, shown as the first four hex digits of the error report's address.
// The second four digits carry the host's error number (errno), or 0 when there was none.
enum class Op : std::uint16_t {
  kNone = 0x0000,
  kSetColours = 0x0101,
  kPositionCursor = 0x0102,
  kPrint = 0x0201,
  kTemplate = 0x0202,
  kLineWidth = 0x0203,
  kOpenConfig = 0x0301,
  kReadConfig = 0x0302,
  kOpenIndex = 0x0401,
  kReadIndex = 0x0402,
  kIndexLength = 0x0403,
  kOpenDiskFile = 0x0501,
  kWriteDiskFile = 0x0502,
  kCloseDiskFile = 0x0503,
  kOpenPrinter = 0x0601,
  kWritePrinter = 0x0602,
  kClosePrinter = 0x0603,
  kProbeIndex = 0x0701,
};

struct RunError : std::exception {
  RunError(int code_, Op op_, int host_error_ = 0)
      : code(code_), op(op_), host_error(host_error_) {}
  const char* what() const noexcept override { return "run error"; }

  int code;
  Op op;
  int host_error;
  std::string path;    // the file or printer involved, where there is one
  std::string reason;  // what host_error cannot say (a printer command's status); else empty
};

// "0501:000D": the operation and the host's error number, in hexadecimal.
std::string error_address(const RunError& err);

}  // namespace ktx
