#pragma once
// Threads of the process: made running or held at a start gate (CREATE_SUSPENDED) until
// resumed. A thread handle is a kernel object, signalled when the thread procedure has
// returned; its return value is the exit code. A thread can be held only before it starts:
// nothing suspends a running thread, and nothing kills one (a thread ends by returning).
// Priorities are recorded for GetThreadPriority and change nothing else.
#include "platform/win/Types.h"
#include "platform/win/kernel/Sync.h"

namespace win {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr int THREAD_PRIORITY_IDLE = -15, THREAD_PRIORITY_LOWEST = -2, THREAD_PRIORITY_BELOW_NORMAL = -1,
                     THREAD_PRIORITY_NORMAL = 0, THREAD_PRIORITY_ABOVE_NORMAL = 1, THREAD_PRIORITY_HIGHEST = 2,
                     THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Null (with the last error) when the system cannot start a thread or `start` is null.
HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// Both answer the hold count before the call, or (DWORD)-1 for a bad handle. A thread that
// has started cannot be held: SuspendThread then fails with ERROR_ACCESS_DENIED.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE until the thread procedure has returned, then its answer.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

}  // namespace win
