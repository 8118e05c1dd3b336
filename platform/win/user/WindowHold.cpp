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
  {
    auto lock = LockSystem();
    Window* w = PeekHeld(hwnd_);
    if (w && --w->calls == 0 && w->dead) gone = User().windows.Remove(HandleValue(hwnd_));
  }
  // The record's releases run here, without the lock.
}

bool ReleaseWithWindow(HWND hwnd, std::function<void()> release) {
  auto lock = LockSystem();
  Window* w = PeekHeld(hwnd);
  if (!w) return false;
  w->releases.push_back(std::move(release));
  return true;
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
