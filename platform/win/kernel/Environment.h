#pragma once
// The process's environment and the folders the system names: the temporary folder
// ($TMPDIR, else "/tmp"), the system folder ("/usr/lib"), and "%NAME%" references
// expanded from the environment. There is one user, so the user's expansion is the
// process's and a process token only stands for that user.
#include "platform/win/Types.h"

namespace win {

// Both answer the length written without the terminator, or, when `size` is too small, the
// size needed including it (nothing written). The temporary path always ends in "/".
DWORD GetTempPathW(DWORD size, WCHAR* buffer);
DWORD GetTempPathA(DWORD size, char* buffer);
UINT GetSystemDirectoryW(WCHAR* buffer, UINT size);
UINT GetSystemDirectoryA(char* buffer, UINT size);

// Replaces every "%NAME%" whose NAME is set in the environment by its value; unknown names
// and a lone "%" stay as written. Answers the size of the result including its terminator
// (characters; bytes for the A form), also when `size` is too small, in which case nothing
// is written; 0 for a null source.
DWORD ExpandEnvironmentStringsW(const WCHAR* source, WCHAR* dest, DWORD size);
DWORD ExpandEnvironmentStringsA(const char* source, char* dest, DWORD size);

inline constexpr DWORD TOKEN_DUPLICATE = 0x2, TOKEN_IMPERSONATE = 0x4, TOKEN_QUERY = 0x8;
// A token of the current user; closed with CloseHandle. Fails (ERROR_INVALID_HANDLE) for a
// process other than the current one, and for a null result pointer.
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// As ExpandEnvironmentStrings for the token's user, but TRUE/FALSE: FALSE with
// ERROR_INSUFFICIENT_BUFFER when `size` cannot hold the result, ERROR_INVALID_HANDLE for a
// token that is not open.
BOOL ExpandEnvironmentStringsForUserW(HANDLE token, const WCHAR* source, WCHAR* dest, DWORD size);
BOOL ExpandEnvironmentStringsForUserA(HANDLE token, const char* source, char* dest, DWORD size);

}  // namespace win
