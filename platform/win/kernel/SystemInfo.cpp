/*
 * Answers queries about the system version and the current process; the version's low two bytes
 * are atomic, so they can be replaced while other threads read them.
 */
#include "platform/win/kernel/SystemInfo.h"

#include <atomic>

#include "platform/win/kernel/LastError.h"

namespace win {
namespace {

std::atomic<DWORD> reported{kSystemMajorVersion | (kSystemMinorVersion << 8)};

}  // namespace

// By default 6 | 1 << 8 gives 0x0106, and build 7601 (0x1DB1) above it makes 0x1DB10106.
DWORD GetVersion() { return reported.load() | (kSystemBuildNumber << 16); }

// The masks keep each number in its own byte, clear of the build number.
void SetReportedVersion(DWORD major, DWORD minor) { reported = (major & 0xFF) | ((minor & 0xFF) << 8); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(intptr_t(-1)); }

BOOL IsWow64Process(HANDLE process, BOOL* wow64) {
  if (!wow64 || process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wow64 = FALSE;
  return TRUE;
}

}  // namespace win
