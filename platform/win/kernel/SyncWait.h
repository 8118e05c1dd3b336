#pragma once
// The wait engine shared by the kernel's wait functions and the message queue's
// MsgWaitForMultipleObjects: a set of kernel objects plus an optional extra condition.
#include <cstdint>

#include "platform/win/kernel/ClockWait.h"
#include "platform/win/kernel/Sync.h"

namespace win::detail {

// Lock held. Waits until one (or all) of `objects` is signalled, or `extra()` holds.
// Returns WAIT_OBJECT_0 + i, WAIT_OBJECT_0 + count when `extra` ended the wait,
// WAIT_TIMEOUT, or WAIT_FAILED (bad handle; last error set). `signal` as for WaitUntil.
template <class Extra>
DWORD WaitForObjects(SystemGuard& lock, DWORD count, const HANDLE* objects, bool waitAll, uint64_t deadlineUs,
                     WaitKind kind, std::condition_variable& signal, Extra extra);

// Lock held. Checks once, granting the objects when the wait is satisfied.
// Returns the WAIT_* result or kNotYet.
inline constexpr DWORD kNotYet = 0xFFFFFFFE;
DWORD TryAcquire(DWORD count, const HANDLE* objects, bool waitAll);

template <class Extra>
DWORD WaitForObjects(SystemGuard& lock, DWORD count, const HANDLE* objects, bool waitAll, uint64_t deadlineUs,
                     WaitKind kind, std::condition_variable& signal, Extra extra) {
  DWORD result = kNotYet;
  WaitUntil(
      lock, deadlineUs, kind,
      [&] {
        result = TryAcquire(count, objects, waitAll);
        if (result == kNotYet && extra()) result = WAIT_OBJECT_0 + count;
        return result != kNotYet;
      },
      signal);
  return result == kNotYet ? WAIT_TIMEOUT : result;
}

}  // namespace win::detail
