/*
 * Requests for a window are merged into one pending entry, and a registered message then brings
 * the hook on the window's own thread to take that entry and carry it out. The same hook reports
 * activations back through the callback. One mutex guards the three maps; it is released before a
 * pending request is applied, since those window calls can run hooks again on the same thread. A
 * thread stays hooked for as long as at least one watched window belongs to it.
 */
#include "platform/display/x11/OwnerThreads.h"

#include <atomic>

#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace display::x11 {
namespace {

using namespace win;

// A hook procedure gets no context argument, so the static Hook finds the instance here. While it
// is null, the hook does nothing but pass the call on.
std::atomic<OwnerThreads*> current{nullptr};

void ActivateFromServer(HWND hwnd) {
  if (!IsWindow(hwnd) || GetForegroundWindow() == hwnd) return;
  // A window disabled by its modal dialog hands activation to the dialog.
  const HWND target = IsWindowEnabled(hwnd) ? hwnd : GetWindow(hwnd, GW_ENABLEDPOPUP);
  if (target) SetForegroundWindow(target);
}

// The program lost the keyboard to another X client: no window of ours stays active or
// focused, and the next activation starts afresh.
void DeactivateFromServer(HWND hwnd) {
  if (GetForegroundWindow() != hwnd) return;  // one of ours took over meanwhile
  ForegroundLost();
}

}  // namespace

OwnerThreads::OwnerThreads(std::function<void(HWND)> activated)
    : activated_(std::move(activated)), message_(RegisterWindowMessageA("QuorvexDisplayRequest")) {
  current = this;
}

OwnerThreads::~OwnerThreads() {
  // Cleared before the hooks go, so a hook call that starts from here on no longer reaches this
  // object.
  current = nullptr;
  std::lock_guard lock(mutex_);
  for (const auto& [thread, hook] : hooks_) UnhookWindowsHookEx(hook);
}

bool OwnerThreads::Watch(HWND hwnd) {
  std::lock_guard lock(mutex_);
  return WatchLocked(hwnd);
}

// Watching twice is harmless: a known window returns at once, and a second window on a hooked
// thread reuses its hook. The window is recorded after the hook succeeds, so a failure leaves no
// entry behind.
bool OwnerThreads::WatchLocked(HWND hwnd) {
  if (windowThread_.count(hwnd)) return true;
  const DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
  if (!thread) return false;
  if (!hooks_.count(thread)) {
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, thread);
    if (!hook) return false;
    hooks_[thread] = hook;
  }
  windowThread_[hwnd] = thread;
  return true;
}

void OwnerThreads::Forget(HWND hwnd) {
  std::lock_guard lock(mutex_);
  pending_.erase(hwnd);
  auto it = windowThread_.find(hwnd);
  if (it == windowThread_.end()) return;
  const DWORD thread = it->second;
  windowThread_.erase(it);
  // Another watched window on the same thread still needs the hook.
  for (const auto& [other, otherThread] : windowThread_)
    if (otherThread == thread) return;
  if (auto hook = hooks_.find(thread); hook != hooks_.end()) {
    UnhookWindowsHookEx(hook->second);
    hooks_.erase(hook);
  }
}

void OwnerThreads::Move(HWND hwnd, const RECT& screenRect) {
  Request(hwnd, [&](Pending& p) { p.move = screenRect; });
}

void OwnerThreads::Iconify(HWND hwnd, bool iconic) {
  Request(hwnd, [&](Pending& p) { p.iconic = iconic; });
}

void OwnerThreads::Activate(HWND hwnd) {
  Request(hwnd, [](Pending& p) { p.focus = Focus::Activate; });
}

void OwnerThreads::Deactivate(HWND hwnd) {
  Request(hwnd, [](Pending& p) { p.focus = Focus::Deactivate; });
}

void OwnerThreads::Request(HWND hwnd, const std::function<void(Pending&)>& change) {
  {
    std::lock_guard lock(mutex_);
    if (!WatchLocked(hwnd)) return;
    change(pending_[hwnd]);
  }
  // Sent after the lock is released: for a window of the calling thread the message is delivered
  // inside this call, and Hook and Apply then lock the same non-recursive mutex.
  SendNotifyMessageW(hwnd, message_, 0, 0);
}

// Takes the whole entry out before acting on it. If two moves and an activation are merged before
// the thread wakes, the first of the three messages applies the second rectangle and the
// activation, and the other two find nothing.
void OwnerThreads::Apply(HWND hwnd) {
  Pending p;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(hwnd);
    if (it == pending_.end()) return;
    p = it->second;
    pending_.erase(it);
  }
  // Minimizing or restoring changes the window's rectangle itself, so it comes before the move,
  // whose rectangle then stands.
  if (p.iconic && bool(IsIconic(hwnd)) != *p.iconic) ShowWindow(hwnd, *p.iconic ? SW_MINIMIZE : SW_RESTORE);
  if (p.move) {
    const RECT& r = *p.move;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (p.focus == Focus::Activate) ActivateFromServer(hwnd);
  if (p.focus == Focus::Deactivate) DeactivateFromServer(hwnd);
}

LRESULT OwnerThreads::Hook(int code, WPARAM wParam, LPARAM lParam) {
  OwnerThreads* self = current.load();
  HHOOK ownHook = nullptr;
  if (self) {
    {
      // Held just for the lookup, because Apply locks the mutex again.
      std::lock_guard lock(self->mutex_);
      if (auto it = self->hooks_.find(GetCurrentThreadId()); it != self->hooks_.end()) ownHook = it->second;
    }
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == self->message_) self->Apply(call->hwnd);
    if (code == HC_ACTION && call->message == WM_ACTIVATE && LOWORD(call->wParam) != WA_INACTIVE)
      self->activated_(call->hwnd);
  }
  return CallNextHookEx(ownHook, code, wParam, lParam);
}

}  // namespace display::x11
