/*
 * Collects shell change notifications into a list that a test can compare as a whole. The
 * constructor makes a hidden window, ties the object to it and registers it; each notification
 * then waits in the thread's queue until it is dispatched, and the window procedure turns it into
 * one entry. Use the object on the thread that built it, because PeekMessageW finds messages for
 * the calling thread's windows only.
 */
#pragma once
// A window of the test's own thread registered for every shell-level change below the
// desktop; Changes() pumps the thread's queue and answers what arrived, as (event, path of
// the first item, path of the second).
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/ShellNotify.h"
#include "platform/win/user/Windows.h"

namespace win::testing {

struct ShellChange {
  LONG Event;
  std::string First, Second;
  bool operator==(const ShellChange&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShellChange& c) {
  return out << "{" << std::hex << c.Event << std::dec << " " << c.First << " " << c.Second << "}";
}

class ShellChangeRecorder {
public:
  ShellChangeRecorder() {
    // A class name can be registered once per process, so a second recorder must skip this.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = u"QShellChangeRecorder";
      return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowExW(0, u"QShellChangeRecorder", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Messages sent during creation arrive before this line; Proc finds a null pointer then and
    // passes them to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const SHChangeNotifyEntry desktop{nullptr, TRUE};
    id_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_NewDelivery, SHCNE_ALLEVENTS, kMessage, 1, &desktop);
  }
  ~ShellChangeRecorder() {
    // Deregister first, so that no notification is aimed at a destroyed window.
    SHChangeNotifyDeregister(id_);
    DestroyWindow(window_);
  }

  // What arrived since the last call.
  std::vector<ShellChange> Changes() {
    MSG msg;
    while (PeekMessageW(&msg, window_, kMessage, kMessage, PM_REMOVE)) DispatchMessageW(&msg);
    return std::exchange(changes_, {});
  }

private:
  static constexpr UINT kMessage = WM_APP + 77;

  static std::string PathOf(PCIDLIST_ABSOLUTE list) {
    if (!list) return {};
    return PathOfList(list).value_or("<not a path>");
  }

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ShellChangeRecorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || message != kMessage) return DefWindowProcW(hwnd, message, wParam, lParam);
    PIDLIST_ABSOLUTE* items = nullptr;
    LONG event = 0;
    if (HANDLE lock = SHChangeNotification_Lock(HANDLE(wParam), DWORD(lParam), &items, &event)) {
      // The items belong to the lock, so their paths are copied before Unlock.
      self->changes_.push_back({event, PathOf(items[0]), PathOf(items[1])});
      SHChangeNotification_Unlock(lock);
    }
    return 0;
  }

  HWND window_ = nullptr;
  ULONG id_ = 0;
  std::vector<ShellChange> changes_;
};

}  // namespace win::testing
