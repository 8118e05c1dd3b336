#pragma once
// The one table from a system call's errno to the Win32 error the platform reports for it.
// Only "no such entry" says an item is gone (ENOENT, ENOTDIR); every other reason keeps its
// own code, and an errno the table does not know is a general failure, never "not found".
#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_DEV_NOT_EXIST = 55;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_IO_DEVICE = 1117;
inline constexpr DWORD ERROR_DISK_QUOTA_EXCEEDED = 1295;
inline constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

// 0 for 0.
DWORD Win32ErrorOfErrno(int error);

}  // namespace win
