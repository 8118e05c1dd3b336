#include "platform/win/kernel/SystemInfo.h"

#include "platform/win/kernel/LastError.h"

namespace win {

DWORD GetVersion() { return kSystemMajorVersion | (kSystemMinorVersion << 8) | (kSystemBuildNumber << 16); }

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
