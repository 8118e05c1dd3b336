// Functions programs bind at run time from "user32", "comctl32" and "uxtheme": found in
// their libraries, GetScrollBarInfo describing a window's bars as they are, the two
// record-only stand-ins keeping their calls, and each reported missing once its library
// is gone.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/RecordedCalls.h"
#include "platform/win/user/ScrollBarInfo.h"
#include "platform/win/user/controls/StdControls.h"

namespace win::test {
namespace {

using GetScrollBarInfoFn = BOOL (*)(HWND, LONG, SCROLLBARINFO*);
using FlatFn = BOOL (*)(HWND);
using UnflatFn = HRESULT (*)(HWND);
using ThemeFn = HRESULT (*)(HWND, const WCHAR*, const WCHAR*);

template <class Fn>
Fn Bind(const char* library, const char* function) {
  HMODULE module = LoadLibraryA(library);
  if (!module) return nullptr;
  auto fn = reinterpret_cast<Fn>(GetProcAddress(module, function));
  FreeLibrary(module);  // the system's tables stay; the address remains good
  return fn;
}

class BoundStandIns : public ::testing::Test {
protected:
  ~BoundStandIns() override {
    for (const char* name : {"user32", "comctl32", "uxtheme"}) RestoreSystemModule(name);
  }
  Recording recording;
};

SCROLLBARINFO Info(GetScrollBarInfoFn fn, HWND hwnd, LONG object, BOOL* ok) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  *ok = fn(hwnd, object, &info);
  return info;
}

// Each bar shown or hidden, enabled or disabled, and the window disabled: the bar's own
// state, its rectangle against the window's frame, and the thumb between the arrows.
TEST_F(BoundStandIns, GetScrollBarInfoTellsEachBarsStateAndGeometry) {
  const auto fn = Bind<GetScrollBarInfoFn>("user32.dll", "GetScrollBarInfo");
  ASSERT_NE(fn, nullptr);
  struct Case {
    const char* what;
    DWORD style;
    UINT horzArrows, vertArrows;
    DWORD horz, vert;  // rgstate[0]
  };
  constexpr DWORD kOff = STATE_SYSTEM_UNAVAILABLE, kGone = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
  const Case cases[] = {
      {"both enabled", 0, ESB_ENABLE_BOTH, ESB_ENABLE_BOTH, 0, 0},
      {"horizontal disabled", 0, ESB_DISABLE_BOTH, ESB_ENABLE_BOTH, kOff, 0},
      {"vertical disabled", 0, ESB_ENABLE_BOTH, ESB_DISABLE_BOTH, 0, kOff},
      {"both disabled", 0, ESB_DISABLE_BOTH, ESB_DISABLE_BOTH, kOff, kOff},
      {"one arrow of each disabled", 0, ESB_DISABLE_LEFT, ESB_DISABLE_DOWN, 0, 0},
      {"window disabled", WS_DISABLED, ESB_ENABLE_BOTH, ESB_ENABLE_BOTH, kOff, kOff},
  };
  for (const Case& c : cases) {
    HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE | c.style, {50, 60, 350, 300});
    for (int bar : {SB_HORZ, SB_VERT}) {
      const SCROLLINFO range{sizeof range, SIF_ALL, 0, 999, 100, 300, 0};
      SetScrollInfo(hwnd, bar, &range, FALSE);
    }
    EnableScrollBar(hwnd, SB_HORZ, c.horzArrows);
    EnableScrollBar(hwnd, SB_VERT, c.vertArrows);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    BOOL ok = FALSE;
    const SCROLLBARINFO h = Info(fn, hwnd, OBJID_HSCROLL, &ok);
    ASSERT_TRUE(ok) << c.what;
    const SCROLLBARINFO v = Info(fn, hwnd, OBJID_VSCROLL, &ok);
    ASSERT_TRUE(ok) << c.what;
    EXPECT_EQ(h.rgstate[0], c.horz) << c.what;
    EXPECT_EQ(v.rgstate[0], c.vert) << c.what;
    EXPECT_EQ(h.rgstate[1], c.horz | (c.horzArrows & ESB_DISABLE_LEFT ? kOff : 0)) << c.what;
    EXPECT_EQ(v.rgstate[5], c.vert | (c.vertArrows & ESB_DISABLE_DOWN ? kOff : 0)) << c.what;
    // The horizontal bar lies under the client area, the vertical one right of it.
    EXPECT_EQ(h.rcScrollBar.top, origin.y + client.bottom) << c.what;
    EXPECT_EQ(h.rcScrollBar.left, origin.x) << c.what;
    EXPECT_EQ(h.rcScrollBar.right, origin.x + client.right) << c.what;
    EXPECT_EQ(v.rcScrollBar.left, origin.x + client.right) << c.what;
    EXPECT_EQ(v.rcScrollBar.bottom, origin.y + client.bottom) << c.what;
    EXPECT_LT(v.rcScrollBar.right, window.right) << c.what;
    EXPECT_EQ(v.dxyLineButton, GetSystemMetrics(SM_CYVSCROLL)) << c.what;
    // A bar with both arrows disabled has no thumb; otherwise it lies between the arrows.
    if (c.vertArrows != ESB_DISABLE_BOTH) {
      EXPECT_GT(v.xyThumbTop, v.dxyLineButton) << c.what;
      EXPECT_LT(v.xyThumbBottom, v.rcScrollBar.bottom - v.rcScrollBar.top - v.dxyLineButton) << c.what;
      EXPECT_EQ(v.rgstate[3], 0u) << c.what;
    } else {
      EXPECT_EQ(v.rgstate[3], STATE_SYSTEM_INVISIBLE) << c.what;
    }
    DestroyWindow(hwnd);
  }

  // A bar the window does not show is invisible and unavailable.
  HWND plain = MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 200, 200});
  BOOL ok = FALSE;
  EXPECT_EQ(Info(fn, plain, OBJID_VSCROLL, &ok).rgstate[0], kGone);
  EXPECT_TRUE(ok);
  DestroyWindow(plain);
}

TEST_F(BoundStandIns, GetScrollBarInfoOfAControlAndBadRequests) {
  const auto fn = Bind<GetScrollBarInfoFn>("user32", "GetScrollBarInfo");
  ASSERT_NE(fn, nullptr);
  RegisterSystemControlClasses();
  HWND parent = MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 300, 300});
  HWND control = CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 150, parent,
                                 nullptr, nullptr, nullptr);
  const SCROLLINFO range{sizeof range, SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(control, SB_CTL, &range, FALSE);
  BOOL ok = FALSE;
  const SCROLLBARINFO info = Info(fn, control, OBJID_CLIENT, &ok);
  ASSERT_TRUE(ok);
  RECT r;
  GetWindowRect(control, &r);
  EXPECT_EQ(info.rcScrollBar.top, r.top);
  EXPECT_EQ(info.rcScrollBar.bottom, r.bottom);
  EXPECT_EQ(info.rgstate[0], 0u);
  EXPECT_EQ(info.xyThumbTop, info.dxyLineButton);  // at the top: right after the arrow

  struct Bad {
    const char* what;
    HWND hwnd;
    LONG object;
    DWORD size;
    DWORD error;
  } const bad[] = {
      {"a structure one byte short", control, OBJID_CLIENT, sizeof(SCROLLBARINFO) - 1, ERROR_INVALID_PARAMETER},
      {"a structure too long", parent, OBJID_VSCROLL, sizeof(SCROLLBARINFO) + 4, ERROR_INVALID_PARAMETER},
      {"the client of a window that is no bar", parent, OBJID_CLIENT, sizeof(SCROLLBARINFO), ERROR_INVALID_PARAMETER},
      {"another object", parent, OBJID_WINDOW, sizeof(SCROLLBARINFO), ERROR_INVALID_PARAMETER},
      {"no window", reinterpret_cast<HWND>(0x7777), OBJID_VSCROLL, sizeof(SCROLLBARINFO), ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Bad& b : bad) {
    SCROLLBARINFO out{};
    out.cbSize = b.size;
    out.dxyLineButton = 1234;
    SetLastError(0);
    EXPECT_FALSE(fn(b.hwnd, b.object, &out)) << b.what;
    EXPECT_EQ(GetLastError(), b.error) << b.what;
    EXPECT_EQ(out.dxyLineButton, 1234) << b.what;  // nothing written
  }
  EXPECT_FALSE(fn(parent, OBJID_VSCROLL, nullptr));
  DestroyWindow(parent);
}

// The stand-ins keep their calls with the arguments as given, null pointers included.
TEST_F(BoundStandIns, ThemeAndFlatScrollBarCallsAreRecorded) {
  const auto theme = Bind<ThemeFn>("UXTHEME", "SetWindowTheme");
  const auto flat = Bind<FlatFn>("comctl32.dll", "InitializeFlatSB");
  const auto unflat = Bind<UnflatFn>("comctl32.dll", "UninitializeFlatSB");
  ASSERT_NE(theme, nullptr);
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(unflat, nullptr);
  HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, {0, 0, 200, 200});
  CallRecorder recorder;
  EXPECT_EQ(theme(hwnd, u" ", u" "), S_OK);
  EXPECT_EQ(unflat(hwnd), S_OK);
  EXPECT_EQ(theme(hwnd, nullptr, nullptr), S_OK);
  EXPECT_TRUE(flat(hwnd));
  // A bad window is refused and not recorded.
  EXPECT_EQ(theme(nullptr, u" ", u" "), E_INVALIDARG);
  EXPECT_FALSE(flat(reinterpret_cast<HWND>(0x7777)));
  EXPECT_EQ(unflat(nullptr), E_INVALIDARG);
  const std::vector<RecordedCall> expected{
      {"SetWindowTheme", hwnd, u" ", u" ", {}},
      {"UninitializeFlatSB", hwnd, std::nullopt, std::nullopt, {}},
      {"SetWindowTheme", hwnd, std::nullopt, std::nullopt, {}},
      {"InitializeFlatSB", hwnd, std::nullopt, std::nullopt, {}},
  };
  EXPECT_EQ(recorder.Calls(), expected);
  DestroyWindow(hwnd);
}

// A program that finds a library missing skips what it would have bound from it.
TEST_F(BoundStandIns, EachIsMissingOnceItsLibraryIsUnregistered) {
  const struct {
    const char* library;
    const char* function;
  } bound[] = {{"user32.dll", "GetScrollBarInfo"},
               {"comctl32.dll", "InitializeFlatSB"},
               {"comctl32.dll", "UninitializeFlatSB"},
               {"uxtheme.dll", "SetWindowTheme"}};
  for (const auto& b : bound) {
    EXPECT_NE(Bind<FARPROC>(b.library, b.function), nullptr) << b.function;
    UnregisterModule(b.library);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(b.library), nullptr) << b.library;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << b.library;
    RestoreSystemModule(b.library);
    EXPECT_NE(Bind<FARPROC>(b.library, b.function), nullptr) << b.function;
  }
  // A library present without the function: the binding alone fails.
  RegisterModule("comctl32.dll", {});
  HMODULE module = LoadLibraryA("comctl32.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "InitializeFlatSB"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  FreeLibrary(module);
}

}  // namespace
}  // namespace win::test
