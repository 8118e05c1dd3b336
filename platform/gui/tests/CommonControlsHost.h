#pragma once
// For tests of the bar-type common controls: a host window that writes down, in order,
// what its children tell it (notifications, commands, scroll messages, owner draws), and
// can be told how to answer; children of any class in it; clicks at client points.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui::testing {

using namespace win;

inline std::string CodeName(UINT code) {
  static const std::map<UINT, std::string> names = {
      {NM_CLICK, "NM_CLICK"},           {NM_RETURN, "NM_RETURN"},         {TCN_SELCHANGING, "TCN_SELCHANGING"},
      {TCN_SELCHANGE, "TCN_SELCHANGE"}, {TCN_KEYDOWN, "TCN_KEYDOWN"},     {TBN_DROPDOWN, "TBN_DROPDOWN"},
      {UDN_DELTAPOS, "UDN_DELTAPOS"},   {SBN_SIMPLEMODECHANGE, "SBN_SIMPLEMODECHANGE"},
      {HDN_BEGINDRAG, "HDN_BEGINDRAG"}, {HDN_ENDDRAG, "HDN_ENDDRAG"},       {HDN_ITEMCLICKW, "HDN_ITEMCLICK"},
  };
  const auto it = names.find(code);
  return it == names.end() ? std::to_string(int(code)) : it->second;
}

inline std::string ScrollName(WORD code) {
  // TB_ENDTRACK and SB_ENDSCROLL are one code.
  static const char* const names[] = {"LINEUP", "LINEDOWN",  "PAGEUP",    "PAGEDOWN", "THUMBPOSITION",
                                      "THUMBTRACK", "TOP", "BOTTOM", "END"};
  return code < 9 ? names[code] : std::to_string(code);
}

// "notify TCN_SELCHANGE", "command 7 0" (id, code), "hscroll THUMBTRACK 40", "drawitem 3".
inline std::vector<std::string>& HostLog() {
  static std::vector<std::string> log;
  return log;
}
// Answers some messages instead of the default handling.
inline std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>& HostAnswer() {
  static std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> answer;
  return answer;
}
// The last NMLINK seen, copied.
inline NMLINK& LastLink() {
  static NMLINK link;
  return link;
}

inline LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& log = HostLog();
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      std::string entry = "notify " + CodeName(hdr->code);
      if (hdr->code == UDN_DELTAPOS) {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        entry += " " + std::to_string(nm->iPos) + (nm->iDelta >= 0 ? "+" : "") + std::to_string(nm->iDelta);
      }
      if (hdr->code == HDN_ENDDRAG) entry += " " + std::to_string(reinterpret_cast<const NMHEADERW*>(lParam)->pitem->iOrder);
      if (hdr->code == TBN_DROPDOWN) entry += " " + std::to_string(reinterpret_cast<const NMTOOLBARA*>(lParam)->iItem);
      char cls[32] = {};
      GetClassNameA(hdr->hwndFrom, cls, int(sizeof cls));
      if (std::string(cls) == "SysLink") LastLink() = *reinterpret_cast<const NMLINK*>(lParam);
      log.push_back(entry);
      break;
    }
    case WM_COMMAND:
      log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      log.push_back(std::string(message == WM_HSCROLL ? "hscroll " : "vscroll ") + ScrollName(LOWORD(wParam)) + " " +
                    std::to_string(int16_t(HIWORD(wParam))));
      break;
    case WM_DRAWITEM:
      log.push_back("drawitem " + std::to_string(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemID));
      break;
  }
  if (HostAnswer())
    if (auto answer = HostAnswer()(message, wParam, lParam)) return *answer;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A captured pixel (B, G, R, A in memory) as a COLORREF.
inline COLORREF ColorAt(Surface& shot, int x, int y) {
  const uint32_t p = shot.Row(y)[x];
  return COLORREF(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}

class CommonControls : public ::testing::Test {
protected:
  CommonControls() {
    RegisterCommonControlClasses();
    RegisterSystemControlClasses();
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = HostProc;
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      wc.lpszClassName = u"QCommonControlsHost";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    host = CreateWindowExW(0, u"QCommonControlsHost", u"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520, 420,
                           nullptr, nullptr, nullptr, nullptr);
    session.PumpUntilIdle();
    Forget();
  }
  ~CommonControls() override { HostAnswer() = nullptr; }

  HWND Make(const char16_t* cls, DWORD style, RECT r, int id = 7, const char16_t* text = u"", HWND parent = nullptr) {
    HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent ? parent : host, reinterpret_cast<HMENU>(intptr_t(id)),
                                nullptr, nullptr);
    session.PumpUntilIdle();
    return hwnd;
  }
  static POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  void ClickAt(HWND hwnd, POINT client) { session.Click(At(hwnd, client.x, client.y)); }
  void Forget() { HostLog().clear(); }
  // The log from the first entry that starts with `prefix` (all of it for "").
  static std::vector<std::string> Heard(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const std::string& e : HostLog())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  // A screenshot of a window with its frame, as an opaque PNG in the working directory.
  void SaveShot(HWND hwnd, const std::string& name) {
    Surface shot = session.Capture(hwnd, false);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    EXPECT_TRUE(display::SavePng(shot, name));
  }

  display::HeadlessSession session;
  HWND host = nullptr;
};

}  // namespace gui::testing
