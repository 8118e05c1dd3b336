// The size grip ("ScrollBar" with SBS_SIZEGRIP): dragging it sizes the top-level window
// from its bottom-right corner, also when a subclass reports it as the sizing corner;
// a window that cannot be sized stays as it is.
#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/user/ScrollBars.h"

namespace gui::testing {
namespace {

class SizeGripTest : public CommonControls {
protected:
  HWND MakeGrip() {
    RECT client;
    GetClientRect(host, &client);
    return Make(u"ScrollBar", SBS_SIZEGRIP, {client.right - 17, client.bottom - 17, client.right, client.bottom});
  }
  // Press on the grip, move by (dx, dy) in two steps, release.
  void Drag(HWND grip, int dx, int dy) {
    const POINT start = At(grip, 8, 8);
    session.MoveMouse(start);
    session.Press();
    session.MoveMouse({start.x + dx / 2, start.y + dy / 2});
    session.MoveMouse({start.x + dx, start.y + dy});
    session.Release();
  }
  SIZE HostSize() {
    RECT r;
    GetWindowRect(host, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
};

TEST_F(SizeGripTest, DraggingSizesTheTopLevelWindow) {
  HWND grip = MakeGrip();
  // The grip's ridges are drawn: shadow pixels in its bottom-right half only.
  Surface shot = session.Capture(grip);
  int below = 0, above = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) (x + y >= 17 ? below : above) += ColorAt(shot, x, y) == GetSysColor(COLOR_BTNSHADOW);
  EXPECT_GT(below, 10);
  EXPECT_EQ(above, 0);
  const SIZE before = HostSize();
  Drag(grip, 40, -30);
  EXPECT_EQ(HostSize().cx, before.cx + 40);
  EXPECT_EQ(HostSize().cy, before.cy - 30);
}

LRESULT CornerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropA(hwnd, "QOriginal"));
  if (message == WM_NCHITTEST) return HTBOTTOMRIGHT;
  return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

TEST_F(SizeGripTest, ASubclassReportingTheCornerStillSizes) {
  HWND grip = MakeGrip();
  SetPropA(grip, "QOriginal", reinterpret_cast<HANDLE>(GetWindowLongPtrW(grip, GWLP_WNDPROC)));
  SetWindowLongPtrW(grip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CornerProc));
  const SIZE before = HostSize();
  Drag(grip, 25, 15);
  EXPECT_EQ(HostSize().cx, before.cx + 25);
  EXPECT_EQ(HostSize().cy, before.cy + 15);
}

TEST_F(SizeGripTest, AWindowWithoutASizingFrameStays) {
  SetWindowLongPtrW(host, GWL_STYLE, GetWindowLongPtrW(host, GWL_STYLE) & ~LONG_PTR(WS_THICKFRAME));
  HWND grip = MakeGrip();
  const SIZE before = HostSize();
  Drag(grip, 40, 40);
  EXPECT_EQ(HostSize().cx, before.cx);
  EXPECT_EQ(HostSize().cy, before.cy);
}

}  // namespace
}  // namespace gui::testing
