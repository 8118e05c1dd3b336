#pragma once
// One lock guards the window manager's and the kernel objects' shared state. Two conditions
// wake waiting threads: the system signal on every change a waiting thread may be waiting
// for (a message posted, a window invalidated, an event set, a reply ready, the virtual
// clock moved), the object signal only on changes of kernel objects and of the clock, so
// that threads waiting on kernel objects alone are not woken by every message and paint.
// Waiters re-check their own condition, so a broad wake-up is always safe. Never held while
// user code runs.
#include <condition_variable>
#include <mutex>

namespace win::detail {

using SystemGuard = std::unique_lock<std::mutex>;

std::mutex& SystemMutex();
std::condition_variable& SystemSignal();
std::condition_variable& ObjectSignal();

inline SystemGuard LockSystem() { return SystemGuard(SystemMutex()); }
// A kernel object or the clock changed: every waiter may be concerned.
inline void WakeWaiters() {
  SystemSignal().notify_all();
  ObjectSignal().notify_all();
}
// A queue, a window's paint state or a reply changed: only the window manager's waiters are.
inline void WakeMessageWaiters() { SystemSignal().notify_all(); }

}  // namespace win::detail
