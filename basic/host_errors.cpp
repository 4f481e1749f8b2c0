// Host failures mapped onto error codes and the operations of the error report's address.
#include "basic/host_errors.h"

#include <cerrno>

namespace ktx {

namespace {

int printer_write_code(int err) {
  if (err == EPIPE) return kDeviceFault;
  if (err == ETIMEDOUT) return kDeviceTimeout;
  return kDeviceIoError;  // the device took fewer bytes than were written
}

Op op_for(OsAction action, DosFile file) {
  // A file opened for reading has no operation of its own for its close.
  const bool read_only = file == DosFile::kConfiguration || file == DosFile::kIndex;
  if (read_only && action == OsAction::kClose) return Op::kNone;
  switch (file) {
    case DosFile::kNone:
      return Op::kNone;
    case DosFile::kConfiguration:
      return action == OsAction::kOpenToRead ? Op::kOpenConfig : Op::kReadConfig;
    case DosFile::kIndex:
      if (action == OsAction::kOpenToRead) return Op::kOpenIndex;
      return action == OsAction::kLength ? Op::kIndexLength : Op::kReadIndex;
    case DosFile::kIndexProbe:
      return Op::kProbeIndex;
    case DosFile::kDiskFile:
      return action == OsAction::kOpenToWrite || action == OsAction::kLock ? Op::kOpenDiskFile
                                                                           : Op::kWriteDiskFile;
    case DosFile::kPrinter:
      switch (action) {
        case OsAction::kOpenDevice:
        case OsAction::kStartCommand:
          return Op::kOpenPrinter;
        case OsAction::kFinishCommand:
        case OsAction::kCommandFailed:
          return Op::kClosePrinter;
        default:
          return Op::kWritePrinter;
      }
  }
  return Op::kNone;
}

}  // namespace

int error_code_for_errno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return writing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EIO:
      return kDeviceIoError;
    default:
      return writing ? kDeviceIoError : kFileNotFound;
  }
}

int error_code_for(const OsError& e) {
  switch (e.action) {
    case OsAction::kOpenToRead:
      return error_code_for_errno(e.error, false);
    case OsAction::kOpenToWrite:
    case OsAction::kWrite:
    case OsAction::kClose:
    case OsAction::kSpool:
      return error_code_for_errno(e.error, true);
    case OsAction::kLock:
      // Another program is writing the file: it is left as it is.
      return e.error == EWOULDBLOCK ? kPermissionDenied : error_code_for_errno(e.error, true);
    case OsAction::kLength:
    case OsAction::kReadAt:
    case OsAction::kWait:
      return kDeviceIoError;
    case OsAction::kRead:
      return e.error == EISDIR ? kPathFileAccessError : kDeviceIoError;
    case OsAction::kOpenDevice:
      return e.error == ETIMEDOUT ? kDeviceTimeout : kDeviceUnavailable;
    case OsAction::kStartCommand:
      return kDeviceUnavailable;
    case OsAction::kWriteDevice:
      return printer_write_code(e.error);
    case OsAction::kWritePrinterPort:
      return e.error == ENOSPC ? kOutOfPaper : printer_write_code(e.error);
    case OsAction::kFinishCommand:
      return e.error == ETIMEDOUT ? kDeviceTimeout : kDeviceFault;
    case OsAction::kCommandFailed:
      return kDeviceFault;
  }
  return kDeviceIoError;
}

RunError run_error_for(const OsError& e, DosFile file) {
  // A failed command's address carries its exit status where the others carry the errno.
  const int host_error = e.action == OsAction::kCommandFailed ? e.status : e.error;
  RunError err(error_code_for(e), op_for(e.action, file), host_error);
  err.path = e.path;
  err.reason = e.reason;
  return err;
}

}  // namespace ktx
