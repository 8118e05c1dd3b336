#pragma once
// Directory searches by name, and single files and folders by name. A search reports each
// entry as the find data of FindData.h, in the order the class library's FindFirst keeps
// ("." and ".." first, then by name ignoring case). A name holding '*' or '?' is a pattern
// ("*.*" is every entry); an entry bearing that very name is reported first, before the
// others it matches, so a search for one entry by its path finds that entry.
// "/" and any path ending in "/" name no entry. Wide paths turn into POSIX bytes as
// PathText.h says.
#include "platform/win/kernel/FindData.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Sync.h"  // INVALID_HANDLE_VALUE

namespace win {

struct SECURITY_ATTRIBUTES;

inline constexpr DWORD ERROR_NO_MORE_FILES = 18, ERROR_ALREADY_EXISTS = 183;

enum FINDEX_INFO_LEVELS { FindExInfoStandard = 0, FindExInfoBasic = 1 };
enum FINDEX_SEARCH_OPS { FindExSearchNameMatch = 0, FindExSearchLimitToDirectories = 1, FindExSearchLimitToDevices = 2 };

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matched) or ERROR_PATH_NOT_FOUND
// (no such folder) when there is no first entry; the error of the system's reason
// (Win32ErrorOfErrno) when the folder, its listing or its first entry cannot be read.
HANDLE FindFirstFileW(const WCHAR* fileName, WIN32_FIND_DATAW* data);
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* data);
// The standard search: `data` is the W or A find data; the level, operation, filter and
// flags change nothing here.
HANDLE FindFirstFileExW(const WCHAR* fileName, FINDEX_INFO_LEVELS level, void* data, FINDEX_SEARCH_OPS op,
                        void* filter, DWORD flags);
HANDLE FindFirstFileExA(const char* fileName, FINDEX_INFO_LEVELS level, void* data, FINDEX_SEARCH_OPS op,
                        void* filter, DWORD flags);
// FALSE with ERROR_NO_MORE_FILES after the last entry; with ERROR_ACCESS_DENIED or
// ERROR_FILENAME_EXCED_RANGE for an entry that is there but cannot be read (the next call
// goes on after it).
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// The attributes of the entry (the root "/" included); INVALID_FILE_ATTRIBUTES when absent.
DWORD GetFileAttributesW(const WCHAR* fileName);
DWORD GetFileAttributesA(const char* fileName);
// One folder; FALSE with ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (no parent folder) or the
// error of the system's reason (Win32ErrorOfErrno: a full disk, a read-only one, ...).
BOOL CreateDirectoryW(const WCHAR* path, SECURITY_ATTRIBUTES* attributes);
BOOL CreateDirectoryA(const char* path, SECURITY_ATTRIBUTES* attributes);

}  // namespace win
