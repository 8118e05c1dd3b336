/*
 * Keeps one error code for each thread and translates errno values into such codes. The
 * translation only returns its result; a caller that wants it as the last error passes it to
 * SetLastError.
 */
#include "platform/win/kernel/LastError.h"

#include <cerrno>

#include "platform/win/kernel/FindFile.h"

namespace win {
namespace {
// Each thread starts at ERROR_SUCCESS, and reading the code does not clear it.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

DWORD Win32ErrorOfErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY: return ERROR_BUSY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    // On Linux EOPNOTSUPP has the same value, so a case of its own would not compile.
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_IO_DEVICE;
    // A mount whose server is gone can answer these, so they must not read as a missing file.
    case ESTALE:
    case ENOTCONN:
    case ENODEV:
    case ENXIO: return ERROR_DEV_NOT_EXIST;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_DISK_QUOTA_EXCEEDED;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace win
