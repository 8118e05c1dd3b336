#pragma once
// One lock guards the window manager's and the kernel objects' shared state, and one
// condition is signalled on every change a waiting thread may be waiting for (a message
// posted, an event set, a reply ready, the virtual clock moved). Waiters re-check their
// own condition, so a broad wake-up is always safe. Never held while user code runs.
#include <condition_variable>
#include <mutex>

namespace win::detail {

using SystemGuard = std::unique_lock<std::mutex>;

std::mutex& SystemMutex();
std::condition_variable& SystemSignal();

inline SystemGuard LockSystem() { return SystemGuard(SystemMutex()); }
inline void WakeWaiters() { SystemSignal().notify_all(); }

}  // namespace win::detail
