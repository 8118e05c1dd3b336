#pragma once
// Thread and process identities: the kernel's ids of the calling thread and process.
#include "platform/win/Types.h"

namespace win {

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

}  // namespace win
