// LockWindowUpdate: a locked window and its children draw nothing until the lock is released,
// which redraws them; one lock at a time; drag images draw over the lock. WM_SETREDRAW, the
// window's own lock: a window is on screen again once its redraw is back on.
#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"

namespace win::test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

class LockWindowUpdateTest : public ::testing::Test {
protected:
  LockWindowUpdateTest() {
    // Both windows paint themselves blue; the test draws red through other DCs.
    CurrentHandler() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH blue = CreateSolidBrush(kBlue);
      RECT client;
      GetClientRect(h, &client);
      FillRect(dc, &client, blue);
      DeleteObject(blue);
      EndPaint(h, &ps);
      return 0;
    };
    session.PumpUntilIdle();
  }
  ~LockWindowUpdateTest() override {
    LockWindowUpdate(nullptr);
    DestroyWindow(top);
  }

  // Fills the whole client area of `hwnd` red through a DC made with `flags`.
  static void PaintRed(HWND hwnd, DWORD flags = 0) {
    HDC dc = GetDCEx(hwnd, nullptr, flags);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, red);
    DeleteObject(red);
    ReleaseDC(hwnd, dc);
  }

  display::HeadlessSession session;
  Recording recording;
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {120, 10, 180, 60}, top);
  HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, {300, 0, 400, 100});
};

TEST_F(LockWindowUpdateTest, LockedWindowsDrawNothingUntilReleasedAndRepaintThen) {
  ASSERT_TRUE(LockWindowUpdate(top));
  for (HWND h : {top, child, other}) PaintRed(h);
  EXPECT_EQ(session.PixelAt(top, 5, 5), kBlue);
  EXPECT_EQ(session.PixelAt(child, 5, 5), kBlue);  // children are held back too
  EXPECT_EQ(session.PixelAt(other, 5, 5), kRed);   // other windows are not
  // A drag image draws over the lock.
  PaintRed(top, DCX_LOCKWINDOWUPDATE);
  EXPECT_EQ(session.PixelAt(top, 5, 5), kRed);

  const int paintsBefore = Count(top, WM_PAINT) + Count(child, WM_PAINT);
  ASSERT_TRUE(LockWindowUpdate(nullptr));
  session.PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_PAINT) + Count(child, WM_PAINT) - paintsBefore, 2);
  EXPECT_EQ(session.PixelAt(top, 5, 5), kBlue);
  PaintRed(child);
  EXPECT_EQ(session.PixelAt(child, 5, 5), kRed);
}

TEST_F(LockWindowUpdateTest, OneLockAtATime) {
  const struct {
    HWND lock;
    BOOL expected;
  } steps[] = {
      {nullptr, FALSE},  // nothing to release
      {top, TRUE},
      {other, FALSE},  // another window holds the lock
      {top, FALSE},
      {nullptr, TRUE},
      {other, TRUE},
      {nullptr, TRUE},
      {reinterpret_cast<HWND>(uintptr_t(0xBAD0)), FALSE},  // no such window
  };
  for (const auto& s : steps) EXPECT_EQ(LockWindowUpdate(s.lock), s.expected);
}

TEST_F(LockWindowUpdateTest, DestroyingTheLockedWindowReleasesTheLock) {
  ASSERT_TRUE(LockWindowUpdate(other));
  DestroyWindow(other);
  EXPECT_FALSE(LockWindowUpdate(nullptr));
  EXPECT_TRUE(LockWindowUpdate(top));
}

// A frame change while redraw is off (a skin change locks its forms so) must not leave the
// window off the screen once redraw is on again.
TEST_F(LockWindowUpdateTest, AWindowWhoseFrameChangedWhileRedrawWasOffIsOnScreenWithRedrawOn) {
  const auto screenAt = [&](int X, int Y) {
    const Surface& screen = session.Display().Screen();
    const uint32_t p = screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  };
  ASSERT_EQ(screenAt(50, 50), kBlue);
  for (bool frameChange : {false, true}) {
    SCOPED_TRACE(frameChange);
    SendMessageW(top, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(top));
    if (frameChange)
      SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(top, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    session.PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(screenAt(50, 50), kBlue);
  }
}

}  // namespace
}  // namespace win::test
