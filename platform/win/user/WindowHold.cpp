/*
 * Counts the running calls for a window in the window's own record, so nested calls on one handle
 * share the count. The call that brings it back to zero either removes a record that died
 * meanwhile or runs the cleanups queued for that moment. Lookups go through PeekHeld under the
 * system lock, while the cleanups run after it is released.
 */
#include "platform/win/user/WindowHold.h"

#include <cstring>
#include <memory>

#include "platform/win/user/UserState.h"

namespace win::detail {

WindowCall::WindowCall(HWND hwnd) : hwnd_(hwnd), held_(false) {
  auto lock = LockSystem();
  if (Window* w = PeekHeld(hwnd)) {
    ++w->calls;
    held_ = true;
  }
}

WindowCall::~WindowCall() {
  if (!held_) return;
  std::unique_ptr<Window> gone;
  std::vector<std::function<void()>> after;
  {
    auto lock = LockSystem();
    Window* w = PeekHeld(hwnd_);
    // With two nested calls the inner exit only takes the count from 2 to 1; the outer one reaches
    // 0 and does the work.
    if (w && --w->calls == 0) {
      if (w->dead) gone = User().windows.Remove(HandleValue(hwnd_));
      else after.swap(w->afterCalls);
    }
  }
  // The record's releases and the deferred ones run here, without the lock.
  for (auto& release : after) release();
}

bool ReleaseWithWindow(HWND hwnd, std::function<void()> release) {
  auto lock = LockSystem();
  Window* w = PeekHeld(hwnd);
  if (!w) return false;
  w->releases.push_back(std::move(release));
  return true;
}

void ReleaseAfterCalls(HWND hwnd, std::function<void()> release) {
  {
    auto lock = LockSystem();
    if (Window* w = PeekHeld(hwnd); w && w->calls > 0) return w->afterCalls.push_back(std::move(release));
  }
  release();
}

LONG_PTR HeldWindowLong(HWND hwnd, int index) {
  auto lock = LockSystem();
  const Window* w = PeekHeld(hwnd);
  LONG_PTR value = 0;
  if (!w || index < 0 || size_t(index) + sizeof value > w->extra.size()) return 0;
  std::memcpy(&value, w->extra.data() + index, sizeof value);
  return value;
}

}  // namespace win::detail
