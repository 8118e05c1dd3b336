#pragma once
// The backend's presence on every thread that owns top-level windows: a hook on each
// such thread sees the window manager activate a window there (so the X keyboard focus
// follows), and applies what the X server asks of our window manager: a window moved or
// resized by the X window manager, keyboard focus given to a window or taken from the
// program, a window iconified or restored. Those requests run where the window manager's own placement and activation
// run: a message sent (not waited for) to the window wakes its thread, and the hook
// applies the latest request before the message reaches the window procedure. So the X
// event reader never waits for a window procedure, and a window's surface is only ever
// resized by its own thread.
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/win/Types.h"

namespace display::x11 {

class OwnerThreads {
public:
  // `activated` runs on a window's thread when the window manager activates it.
  explicit OwnerThreads(std::function<void(win::HWND)> activated);  // one at a time per process
  ~OwnerThreads();
  OwnerThreads(const OwnerThreads&) = delete;
  OwnerThreads& operator=(const OwnerThreads&) = delete;

  // A top-level window to watch; false when its thread could not be hooked.
  bool Watch(win::HWND hwnd);
  // The window is gone (and with the last window of a thread, the hook on it).
  void Forget(win::HWND hwnd);

  // Any thread. Later requests for a window replace earlier ones not yet applied.
  void Move(win::HWND hwnd, const win::RECT& screenRect);
  void Iconify(win::HWND hwnd, bool iconic);  // false: restore
  void Activate(win::HWND hwnd);
  void Deactivate(win::HWND hwnd);

private:
  enum class Focus { Keep, Activate, Deactivate };
  struct Pending {
    std::optional<bool> iconic;
    std::optional<win::RECT> move;
    Focus focus = Focus::Keep;
  };

  static win::LRESULT Hook(int code, win::WPARAM wParam, win::LPARAM lParam);
  bool WatchLocked(win::HWND hwnd);  // mutex_ held
  void Request(win::HWND hwnd, const std::function<void(Pending&)>& change);
  void Apply(win::HWND hwnd);

  const std::function<void(win::HWND)> activated_;
  const win::UINT message_;
  std::mutex mutex_;
  std::map<win::HWND, Pending> pending_;
  std::map<win::DWORD, win::HHOOK> hooks_;        // by thread
  std::map<win::HWND, win::DWORD> windowThread_;  // watched windows
};

}  // namespace display::x11
