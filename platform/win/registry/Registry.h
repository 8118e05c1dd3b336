#pragma once
// The registry: a tree of keys below the root keys, each holding named values (typed bytes;
// the empty name is the key's default value). It lives in memory for the life of the
// process and starts empty; programs and tests seed what they need. Key and value names are
// matched without regard to case; '\' separates the keys of a path. Functions answer an
// error code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a key or value that is not there,
// ERROR_INVALID_HANDLE, ERROR_MORE_DATA for a buffer too small, its size then set to what is
// needed) instead of setting the last error.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/kernel/LastError.h"

namespace win {

using HKEY = uint32_t;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000, HKEY_CURRENT_USER = 0x80000001;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x1, KEY_SET_VALUE = 0x2, KEY_READ = 0x20019, KEY_WRITE = 0x20006,
                        KEY_ALL_ACCESS = 0xF003F, MAXIMUM_ALLOWED = 0x02000000;
inline constexpr DWORD REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0, REG_CREATED_NEW_KEY = 1, REG_OPENED_EXISTING_KEY = 2;

// A new handle of the key `subKey` below `key` (null or empty: the key itself).
LONG RegOpenKeyExW(HKEY key, const WCHAR* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyW(HKEY key, const WCHAR* subKey, PHKEY result);
// Opens the key, making it and the keys above it when they are not there.
LONG RegCreateKeyExW(HKEY key, const WCHAR* subKey, DWORD reserved, WCHAR* keyClass, DWORD options, REGSAM access,
                     const void* security, PHKEY result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// The default value of `subKey` below `key` as text, terminator included in *size (bytes);
// a key without one answers an empty text. Null data asks for the size only.
LONG RegQueryValueW(HKEY key, const WCHAR* subKey, WCHAR* data, LONG* size);
// A value's type and bytes (null or empty name: the default value); null data asks for the
// size only. The 8-bit form reads and answers names and text values in UTF-8.
LONG RegQueryValueExW(HKEY key, const WCHAR* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, const WCHAR* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// Forgets every key and value (the root keys stay, empty) and every open handle.
void ClearRegistry();

}  // namespace win
