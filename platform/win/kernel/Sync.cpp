/*
 * Implements events, the handle table for all waitable objects, and the waits on them. A wait runs
 * TryAcquire under the system lock, again after wake-ups, until it gets a result or the deadline
 * passes; SetEvent and CloseHandle change the state under that lock and then wake the waiters.
 * Checking and granting happen in one hold of the lock, so two waits cannot both take one
 * auto-reset signal.
 */
#include "platform/win/kernel/Sync.h"

#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/SyncWait.h"
#include "platform/win/kernel/Thread.h"

namespace win {
namespace detail {
namespace {

// Never destroyed: threads still running while the process ends look their objects up.
HandleTable<KernelObject>& Objects() {
  static auto* const table = new HandleTable<KernelObject>;
  return *table;
}

class Event final : public KernelObject {
public:
  Event(bool manualReset, bool signaled) : manualReset_(manualReset), signaled_(signaled) {}
  bool Signaled(DWORD) const override { return signaled_; }
  // A granted wait uses up an auto-reset event, while a manual-reset one stays signalled until
  // ResetEvent. Signals are not counted: two SetEvent calls before a wait release one wait.
  void Acquire(DWORD) override {
    if (!manualReset_) signaled_ = false;
  }
  void Set(bool on) { signaled_ = on; }

private:
  bool manualReset_;
  bool signaled_;
};

Event* FindEvent(HANDLE handle) {
  // The cast also turns down live handles of other kinds, such as a thread's.
  auto* event = dynamic_cast<Event*>(FindKernelObject(handle));
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

HANDLE InsertKernelObject(std::unique_ptr<KernelObject> object) {
  return reinterpret_cast<HANDLE>(Objects().Insert(std::move(object)));
}

// The pointer is good only while the lock is held, since CloseHandle can destroy the object once
// it is released.
KernelObject* FindKernelObject(HANDLE handle) { return Objects().Find(reinterpret_cast<uintptr_t>(handle)); }

// Needs count to be at most MAXIMUM_WAIT_OBJECTS, the size of `found`. Handles are looked up anew
// on each check because one may be closed during the wait, and all of them before any grant, so a
// bad handle fails the call with nothing acquired.
DWORD TryAcquire(DWORD count, const HANDLE* objects, bool waitAll) {
  const DWORD thread = GetCurrentThreadId();
  KernelObject* found[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    found[i] = FindKernelObject(objects[i]);
    if (!found[i]) return SetLastError(ERROR_INVALID_HANDLE), WAIT_FAILED;
  }
  if (waitAll) {
    // All are checked before the first is acquired, so an incomplete set uses up no signal.
    for (DWORD i = 0; i < count; ++i)
      if (!found[i]->Signaled(thread)) return kNotYet;
    for (DWORD i = 0; i < count; ++i) found[i]->Acquire(thread);
    // An empty set is never satisfied by itself; that leaves the wait to its extra condition or
    // the deadline.
    return count ? WAIT_OBJECT_0 : kNotYet;
  }
  // The lowest signalled index wins and only that object is acquired: with the second and third
  // signalled, the result is WAIT_OBJECT_0 + 1 and the third stays signalled.
  for (DWORD i = 0; i < count; ++i) {
    if (found[i]->Signaled(thread)) {
      found[i]->Acquire(thread);
      return WAIT_OBJECT_0 + i;
    }
  }
  return kNotYet;
}

}  // namespace detail

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const char*) {
  auto lock = detail::LockSystem();
  return detail::InsertKernelObject(std::make_unique<detail::Event>(manualReset, initialState));
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const WCHAR*) {
  return CreateEventA(attributes, manualReset, initialState, nullptr);
}

BOOL SetEvent(HANDLE handle) {
  auto lock = detail::LockSystem();
  auto* event = detail::FindEvent(handle);
  if (!event) return FALSE;
  event->Set(true);
  detail::WakeWaiters();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto lock = detail::LockSystem();
  auto* event = detail::FindEvent(handle);
  if (!event) return FALSE;
  // No wake-up is needed, as clearing an event cannot satisfy a wait.
  event->Set(false);
  return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects) return SetLastError(ERROR_INVALID_PARAMETER), WAIT_FAILED;
  auto lock = detail::LockSystem();
  return detail::WaitForObjects(lock, count, objects, waitAll, detail::DeadlineAfter(milliseconds),
                                detail::WaitKind::Peer, detail::ObjectSignal(), [] { return false; });
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
  // Declared before the lock, so it is destroyed after the lock is released and the object's
  // destructor runs without it.
  std::unique_ptr<detail::KernelObject> closed;
  auto lock = detail::LockSystem();
  closed = detail::Objects().Remove(reinterpret_cast<uintptr_t>(handle));
  if (!closed) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  detail::WakeWaiters();  // a wait on a closed handle fails instead of hanging
  return TRUE;
}

}  // namespace win
