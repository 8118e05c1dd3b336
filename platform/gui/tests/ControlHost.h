#pragma once
// A top-level window on the headless display that hosts system controls in tests and
// records what they tell it: WM_COMMAND notification codes, WM_CTLCOLOR* requests and
// owner-draw requests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace quorvex_test {

struct HostRecord {
  std::vector<win::WORD> commands;  // notification codes, in order
  std::vector<win::UINT> colorRequests;
  std::function<win::LRESULT(win::UINT, win::WPARAM, win::LPARAM)> ownerDraw;  // WM_MEASUREITEM/WM_DRAWITEM
};

inline HostRecord& Record() {
  static HostRecord record;
  return record;
}

inline win::LRESULT HostProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  if (message == WM_COMMAND && lParam) Record().commands.push_back(HIWORD(wParam));
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) Record().colorRequests.push_back(message);
  if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && Record().ownerDraw)
    return Record().ownerDraw(message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ControlHost : public ::testing::Test {
protected:
  ControlHost() {
    using namespace win;
    RegisterSystemControlClasses();
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = HostProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      wc.lpszClassName = u"QEditsHost";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    host = CreateWindowExW(0, u"QEditsHost", u"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520, 420, nullptr,
                           nullptr, nullptr, nullptr);
    session.PumpUntilIdle();
    Record() = {};
  }
  ~ControlHost() override { Record() = {}; }

  win::HWND Make(const char16_t* cls, win::DWORD style, win::RECT r, const char16_t* text = u"", int id = 7) {
    using namespace win;
    HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, host, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    session.PumpUntilIdle();
    Record().commands.clear();
    return hwnd;
  }

  // A point in a window's client area, in screen coordinates.
  static win::POINT At(win::HWND hwnd, int x, int y) {
    win::POINT p{x, y};
    win::ClientToScreen(hwnd, &p);
    return p;
  }

  // A click whose release is queued with its press, for parts of a window that hold the
  // mouse in a loop of their own until the button comes up (scroll bar arrows).
  void QueuedClick(win::POINT screen) {
    display::InputEvent e;
    e.pt = screen;
    for (auto kind : {display::InputEvent::MouseMove, display::InputEvent::ButtonDown, display::InputEvent::ButtonUp}) {
      e.kind = kind;
      win::DeliverInput(e);
    }
    session.PumpUntilIdle();
  }

  // Keys pressed with a modifier held.
  void With(win::UINT modifier, std::initializer_list<win::UINT> keys) {
    session.KeyDown(modifier);
    for (win::UINT k : keys) session.Key(k);
    session.KeyUp(modifier);
  }

  display::HeadlessSession session;
  win::HWND host = nullptr;
};

}  // namespace quorvex_test
