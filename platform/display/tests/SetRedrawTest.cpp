// WM_SETREDRAW on a top-level window: switched off, the window keeps its place on screen as
// far as its style goes; switched on again it is on screen, even when its frame changed
// while redraw was off.
#include <gtest/gtest.h>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"

namespace win::test {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

class SetRedrawTest : public ::testing::Test {
protected:
  SetRedrawTest() {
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
  ~SetRedrawTest() override { DestroyWindow(top); }

  // The screen's pixel as a colour (red in the low byte).
  COLORREF ScreenAt(int X, int Y) {
    const Surface& screen = session.Display().Screen();
    const uint32_t p = screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
  }

  display::HeadlessSession session;
  Recording recording;
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
};

TEST_F(SetRedrawTest, AWindowWhoseFrameChangedWhileRedrawWasOffIsOnScreenWithRedrawOn) {
  ASSERT_EQ(ScreenAt(150, 150), kBlue);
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
    EXPECT_EQ(ScreenAt(150, 150), kBlue);
  }
}

}  // namespace
}  // namespace win::test
