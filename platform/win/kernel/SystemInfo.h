#pragma once
// What the system reports about itself: Windows 6.1 (NT) unless a test asks for another
// version, and never WOW64, since the process runs natively.
#include "platform/win/Types.h"

namespace win {

// Low byte the major version, next byte the minor; the build number above them.
DWORD GetVersion();
inline constexpr DWORD kSystemMajorVersion = 6, kSystemMinorVersion = 1, kSystemBuildNumber = 7601;
// Makes GetVersion report another system, so code that takes older systems' paths can be
// tested; (kSystemMajorVersion, kSystemMinorVersion) restores the default.
void SetReportedVersion(DWORD major, DWORD minor);

// A pseudo handle that names the calling process.
HANDLE GetCurrentProcess();
// FALSE (and *wow64 untouched) for a null result pointer or a handle other than the current
// process; otherwise *wow64 = FALSE.
BOOL IsWow64Process(HANDLE process, BOOL* wow64);

}  // namespace win
