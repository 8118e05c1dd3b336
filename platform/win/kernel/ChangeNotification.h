#pragma once
// File-system change handles: kernel objects that are signalled while changes of one folder
// are pending, waitable beside events with WaitForSingleObject/WaitForMultipleObjects.
// What it implements: one folder without its subfolders, the filters below mapped onto
// inotify events. What it does not: watching a subtree (inotify is not recursive), which
// fails with ERROR_NOT_SUPPORTED.
#include "platform/win/Types.h"

namespace win {

inline constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x1;
inline constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x2;
inline constexpr DWORD FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x4;
inline constexpr DWORD FILE_NOTIFY_CHANGE_SIZE = 0x8;
inline constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10;
inline constexpr DWORD FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x20;
inline constexpr DWORD FILE_NOTIFY_CHANGE_CREATION = 0x40;
inline constexpr DWORD FILE_NOTIFY_CHANGE_SECURITY = 0x100;

// A handle signalled by the first change the filter covers, or INVALID_HANDLE_VALUE with the
// last error set: ERROR_INVALID_PARAMETER (no path, no filter or unknown filter bits),
// ERROR_NOT_SUPPORTED (a subtree), ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY (not a folder),
// ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_QUOTA (the system's watch limits are reached).
// A folder that is deleted or moved away signals once and then stays quiet.
HANDLE FindFirstChangeNotificationW(const WCHAR* path, BOOL watchSubtree, DWORD filter);
HANDLE FindFirstChangeNotificationA(const char* path, BOOL watchSubtree, DWORD filter);
// Forgets the changes seen so far: the handle is unsignalled until the next one.
BOOL FindNextChangeNotification(HANDLE handle);
// Closes the handle; a thread waiting on it wakes with WAIT_FAILED.
BOOL FindCloseChangeNotification(HANDLE handle);

}  // namespace win
