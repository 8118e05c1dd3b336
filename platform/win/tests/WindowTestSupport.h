#pragma once
// Test windows whose procedure records every message and can be told, per test, how to
// answer some of them.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/user/Windows.h"

namespace win::test {

struct Entry {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Entry>& Log() {
  static std::vector<Entry> log;
  return log;
}

inline Handler& CurrentHandler() {
  static Handler handler;
  return handler;
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  if (CurrentHandler())
    if (auto result = CurrentHandler()(hwnd, message, wParam, lParam)) return *result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// "QTest" (no double clicks) and "QTestDbl" (CS_DBLCLKS), registered once per process.
inline const WCHAR* TestClass(bool doubleClicks = false) {
  static const bool registered = [] {
    for (bool dbl : {false, true}) {
      WNDCLASSW wc{};
      wc.style = dbl ? CS_DBLCLKS : 0;
      wc.lpfnWndProc = RecordingProc;
      wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
      wc.lpszClassName = dbl ? u"QTestDbl" : u"QTest";
      RegisterClassW(&wc);
    }
    return true;
  }();
  (void)registered;
  return doubleClicks ? u"QTestDbl" : u"QTest";
}

inline HWND MakeWindow(DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0, bool doubleClicks = false,
                       intptr_t id = 0) {
  return CreateWindowExW(exStyle, TestClass(doubleClicks), u"", style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
}

// Resets the log and the handler for each test; restores them afterwards.
struct Recording {
  Recording() { Log().clear(); CurrentHandler() = nullptr; }
  ~Recording() { Log().clear(); CurrentHandler() = nullptr; }
};

// The messages `hwnd` received, in order, optionally only those in `only`.
inline std::vector<UINT> MessagesOf(HWND hwnd, const std::vector<UINT>& only = {}) {
  std::vector<UINT> out;
  for (const Entry& e : Log())
    if (e.hwnd == hwnd && (only.empty() || std::find(only.begin(), only.end(), e.message) != only.end()))
      out.push_back(e.message);
  return out;
}

inline int Count(HWND hwnd, UINT message) {
  int n = 0;
  for (const Entry& e : Log()) n += e.hwnd == hwnd && e.message == message;
  return n;
}

inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace win::test
