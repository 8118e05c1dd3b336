#pragma once
// Timed waits on the system condition, in real or virtual time.
#include <cstdint>
#include <limits>

#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/SystemLock.h"

namespace win::detail {

inline constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

// Deadline on the clock `timeoutMs` from now (INFINITE = kForever).
uint64_t DeadlineAfter(DWORD timeoutMs);

// Who can end a wait in virtual time:
//  - SelfTimed: only the waiting thread's own deadline (Sleep, a message loop waiting for
//    its next timer): the clock jumps straight to the deadline.
//  - Peer: another thread may satisfy the wait (a kernel object, a cross-thread reply):
//    the waiter gives peers a short real-time grace, then moves the clock to the deadline.
enum class WaitKind { SelfTimed, Peer };

// Blocks with `lock` (of SystemMutex) held around checks until `ready()` holds or the
// deadline passes; returns ready(). `ready` runs under the lock. `signal` is the condition
// whose wake-ups can change `ready()`: SystemSignal, or ObjectSignal for a wait on kernel
// objects alone.
template <class Ready>
bool WaitUntil(SystemGuard& lock, uint64_t deadlineUs, WaitKind kind, Ready ready,
               std::condition_variable& signal = SystemSignal());

bool WaitRealUntil(SystemGuard& lock, uint64_t deadlineUs, std::condition_variable& signal, bool (*ready)(void*),
                   void* context);
bool WaitVirtualUntil(SystemGuard& lock, uint64_t deadlineUs, WaitKind kind, std::condition_variable& signal,
                      bool (*ready)(void*), void* context);

template <class Ready>
bool WaitUntil(SystemGuard& lock, uint64_t deadlineUs, WaitKind kind, Ready ready, std::condition_variable& signal) {
  auto thunk = [](void* context) { return (*static_cast<Ready*>(context))(); };
  if (ready()) return true;
  return clock::IsVirtual() ? WaitVirtualUntil(lock, deadlineUs, kind, signal, thunk, &ready)
                            : WaitRealUntil(lock, deadlineUs, signal, thunk, &ready);
}

}  // namespace win::detail
