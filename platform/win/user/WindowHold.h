#pragma once
// Internal: a window outlives every call that is still running for it. DestroyWindow makes
// a window dead at once (IsWindow false, messages to it fail), but its record, what its
// procedures asked to release with it (a control's state) and its surface stay valid
// memory until the last call for it returns, so code after any send meets a dead object,
// never freed memory.
#include <functional>

#include "platform/win/Types.h"
#include "platform/win/user/WindowClass.h"  // LONG_PTR

namespace win::detail {

// Holds the window's record for the lifetime of a call of one of its procedures.
class WindowCall {
public:
  explicit WindowCall(HWND hwnd);
  ~WindowCall();
  WindowCall(const WindowCall&) = delete;
  WindowCall& operator=(const WindowCall&) = delete;

private:
  HWND hwnd_;
  bool held_;
};

// Runs `release` when the window's record goes: at once when DestroyWindow is not inside
// a call for it, else when the last such call returns. False (and nothing kept) for a
// window that is neither alive nor held.
bool ReleaseWithWindow(HWND hwnd, std::function<void()> release);

// Runs `release` once no call for the window is running: when the outermost one returns,
// or with the record. What a control unlinks inside a call (a tree view's items) stays valid
// memory for the calls further out that still walk it. Run at once when no call is running.
void ReleaseAfterCalls(HWND hwnd, std::function<void()> release);

// A pointer-sized value of the window's extra bytes, also while the window is dead and
// its record held; 0 once the record is gone.
LONG_PTR HeldWindowLong(HWND hwnd, int index);

}  // namespace win::detail
