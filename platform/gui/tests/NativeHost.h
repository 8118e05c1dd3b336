#pragma once
// For tests of the system's controls: a top-level host window whose procedure the test
// chooses (to hear notifications), and children of any class in it.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"

namespace gui::testing {

// Registers the class on first use; a visible overlapped window, with `style` added.
inline win::HWND MakeHost(const char16_t* className, win::WNDPROC proc, int background, win::RECT r,
                          win::DWORD style = 0) {
  using namespace win;
  WNDCLASSW wc{};
  if (!GetClassInfoW(nullptr, className, &wc)) {
    wc.lpfnWndProc = proc;
    wc.hbrBackground = GetSysColorBrush(background);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
  }
  return CreateWindowExW(0, className, u"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

inline win::HWND MakeChild(win::HWND parent, const char16_t* className, const char16_t* text, win::DWORD style,
                           win::RECT r, int id = 1, win::DWORD exStyle = 0) {
  using namespace win;
  return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

}  // namespace gui::testing
