#include "platform/win/kernel/ProcessThreads.h"

#include <memory>
#include <system_error>
#include <thread>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/Thread.h"

namespace win {
namespace {

// What the handle and the running thread share; read and written under the system lock.
struct ThreadState {
  DWORD holds = 0;  // start-gate holds; the thread starts when they reach 0
  bool started = false, finished = false;
  DWORD id = 0, exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
};

class ThreadObject final : public detail::KernelObject {
public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}
  bool Signaled(DWORD) const override { return state_->finished; }
  ThreadState& State() { return *state_; }

private:
  std::shared_ptr<ThreadState> state_;
};

// Signals the thread's handle as the thread's last step: made before anything else the
// thread keeps per thread, it is destroyed after all of it (its message queue and windows
// included), so a thread counts as finished only once its clean-up is over.
struct ThreadEnd {
  std::shared_ptr<ThreadState> state;
  DWORD exitCode = 0;
  ~ThreadEnd() {
    if (!state) return;
    auto lock = detail::LockSystem();
    state->exitCode = exitCode;
    state->finished = true;
    detail::WakeWaiters();
  }
};

thread_local ThreadEnd threadEnd;

// Lock held.
ThreadState* FindThread(HANDLE handle) {
  auto* thread = dynamic_cast<ThreadObject*>(detail::FindKernelObject(handle));
  if (!thread) SetLastError(ERROR_INVALID_HANDLE);
  return thread ? &thread->State() : nullptr;
}

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId) {
  if (!start) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto state = std::make_shared<ThreadState>();
  state->holds = (flags & CREATE_SUSPENDED) ? 1 : 0;
  try {
    std::thread([state, start, parameter] {
      threadEnd.state = state;
      {
        auto lock = detail::LockSystem();
        state->id = GetCurrentThreadId();
        detail::WakeWaiters();
        detail::SystemSignal().wait(lock, [&] { return state->holds == 0; });
        state->started = true;
      }
      threadEnd.exitCode = start(parameter);
    }).detach();
  } catch (const std::system_error&) {
    return SetLastError(ERROR_NOT_ENOUGH_MEMORY), nullptr;
  }
  auto lock = detail::LockSystem();
  detail::SystemSignal().wait(lock, [&] { return state->id != 0; });
  if (threadId) *threadId = state->id;
  return detail::InsertKernelObject(std::make_unique<ThreadObject>(state));
}

DWORD ResumeThread(HANDLE handle) {
  auto lock = detail::LockSystem();
  ThreadState* state = FindThread(handle);
  if (!state) return DWORD(-1);
  const DWORD before = state->holds;
  if (state->holds > 0 && --state->holds == 0) detail::WakeWaiters();
  return before;
}

DWORD SuspendThread(HANDLE handle) {
  auto lock = detail::LockSystem();
  ThreadState* state = FindThread(handle);
  if (!state) return DWORD(-1);
  if (state->started || state->holds == 0) return SetLastError(ERROR_ACCESS_DENIED), DWORD(-1);
  return state->holds++;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
  auto lock = detail::LockSystem();
  ThreadState* state = FindThread(handle);
  if (!state) return FALSE;
  state->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  auto lock = detail::LockSystem();
  ThreadState* state = FindThread(handle);
  return state ? state->priority : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  if (!exitCode) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = detail::LockSystem();
  ThreadState* state = FindThread(handle);
  if (!state) return FALSE;
  *exitCode = state->exitCode;
  return TRUE;
}

}  // namespace win
