// Pixels on the X server: what a window shows, what a Present or an expose sends, and
// how layered windows and window regions come out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Paint.h"

namespace display::testing {
namespace {

using namespace win;

// Masks off the top byte, so that 0xFF123456 in a window's surface equals 0x123456 on the screen
// whatever the screenshot holds there.
constexpr uint32_t kRgb = 0x00FFFFFF;

// A top-level window known only to the display, showing the test's own pixels.
struct OwnWindow {
  explicit OwnWindow(uintptr_t id, int width, int height) : hwnd(reinterpret_cast<HWND>(id)) {
    surface.Resize(width, height);
  }
  HWND hwnd;
  Surface surface;
  WindowInfo info;
};

// Blue ground, a red block and white text: enough structure to see a wrong row or column.
void Paint(Surface& surface) {
  // The DC draws straight into the surface's pixels; nothing reaches the X server until the
  // backend is told of the window.
  const HDC dc = CreateSurfaceDC(&surface, {0, 0}, nullptr);
  auto fill = [&](RECT r, COLORREF c) {
    const HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  fill({0, 0, surface.width, surface.height}, RGB(30, 60, 170));
  fill({12, 50, 80, 90}, RGB(200, 20, 30));
  // Transparent mode keeps the blue ground between the strokes of the text.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, 10, 10, u"Quorvex on X", 12);
  DeleteDC(dc);
}

// Pixels of `shot` at `at` that differ from `expected` (colour only).
int Differences(Surface& shot, POINT at, Surface& expected) {
  // The expected picture must lie wholly inside the screenshot, as there is no bounds check. With
  // `at` {40,60}, its pixel (7,5) is compared with (47,65) of the shot.
  int differences = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if ((shot.Row(at.y + y)[at.x + x] & kRgb) != (expected.Row(y)[x] & kRgb)) ++differences;
  return differences;
}

uint32_t At(Surface& s, int x, int y) { return s.Row(y)[x]; }

// The parameter picks the X server, so the same checks run with and without shared memory. Because
// the base class depends on it, inherited members are reached through this->.
template <const char* const* Server>
class PixelFixture : public X11Fixture<Server> {
protected:
  void Show(OwnWindow& w, RECT rect) {
    w.info.rect = rect;
    w.info.visible = true;
    // The backend gets a pointer and not a copy made here: tests change the surface afterwards and
    // then call Present or WindowChanged.
    w.info.pixels = &w.surface;
    this->backend->WindowCreated(w.hwnd);
    this->backend->WindowChanged(w.hwnd, w.info);
    this->Settle();
  }

  // A painted window reaches the screen as it is, and so does a changed pixel; the
  // screen as it was then.
  Surface ShowAndChangeAPixel() {
    OwnWindow w(0x51001, 200, 120);
    Paint(w.surface);
    Show(w, {40, 60, 240, 180});
    Surface shot = this->driver->Screenshot();
    EXPECT_EQ(Differences(shot, {40, 60}, w.surface), 0);

    w.surface.Row(5)[7] = 0xFF123456;
    // Right and bottom are exclusive, so this rectangle is the single pixel (7,5), which sits at
    // (47,65) on the screen.
    this->backend->Present(w.hwnd, {7, 5, 8, 6});
    this->Settle();
    shot = this->driver->Screenshot();
    EXPECT_EQ(At(shot, 47, 65) & kRgb, 0x123456u);
    // The whole window is compared again, to show that the small update did not disturb its
    // neighbours.
    EXPECT_EQ(Differences(shot, {40, 60}, w.surface), 0);
    return shot;
  }
};

using X11PixelTest = PixelFixture<kDefaultServer>;
using X11PlainImageTest = PixelFixture<kServerWithoutSharedMemory>;

TEST_F(X11PixelTest, ScreenShowsTheWindowsPixelsThroughSharedMemory) {
  EXPECT_TRUE(backend->UsesSharedMemory());
  ShowAndChangeAPixel();
}

TEST_F(X11PixelTest, ScreenshotOfAPaintedWindowWithItsFrameAndAChild) {
  // One handler paints both windows and tells them apart by the WS_CHILD style. Returning nullopt
  // leaves the other messages to the usual handling.
  win::test::CurrentHandler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const bool child = GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD;
    const HBRUSH brush = CreateSolidBrush(child ? RGB(200, 20, 30) : RGB(255, 255, 255));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 4, 4, child ? u"Button" : u"Quorvex on X", child ? 6 : 12);
    EndPaint(hwnd, &ps);
    return 0;
  };
  const HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, {40, 40, 360, 260});
  SetWindowTextW(top, u"Quorvex");
  const HWND button = MakeWindow(WS_CHILD | WS_VISIBLE, {20, 60, 120, 90}, top);
  // The caption check at the end expects the active colour, so the window has to be the active
  // one.
  SetForegroundWindow(top);
  UpdateWindow(top);
  // Both points keep clear of the text at (4,4), and the first is to the right of the button,
  // which ends at client x 120. Each therefore shows a plain fill colour.
  POINT inTop{150, 120}, inButton{90, 25};
  ClientToScreen(top, &inTop);
  ClientToScreen(button, &inButton);
  // The X server shows the window once it has mapped and exposed it: wait (bounded) for that.
  Surface shot;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Settle();
    shot = driver->Screenshot();
    // 0xC8141E is the button's RGB(200, 20, 30) in the order of the surface's pixels.
    if ((At(shot, inTop.x, inTop.y) & kRgb) == 0xFFFFFFu && (At(shot, inButton.x, inButton.y) & kRgb) == 0xC8141Eu)
      break;
    // A hundred tries with 20 ms between them put about two seconds of sleep at most into the
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string png = "x11-screenshot.png";  // next to the test binary
  // Saved before the colour checks, so a failing run still leaves its picture to look at.
  EXPECT_TRUE(SavePng(shot, png));
  std::printf("screenshot of the X screen: %s\n", png.c_str());

  EXPECT_EQ(At(shot, inTop.x, inTop.y) & kRgb, 0xFFFFFFu);
  EXPECT_EQ(At(shot, inButton.x, inButton.y) & kRgb, 0xC8141Eu);
  // The caption, drawn by our window manager in the active colour, is on the screen too.
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  // A COLORREF keeps red in its low byte while the surface keeps blue there, so the components are
  // put in reverse order before comparing.
  EXPECT_EQ(At(shot, 200, 40 + GetSystemMetrics(SM_CYFRAME) + 2) & kRgb,
            (uint32_t(GetRValue(caption)) << 16) | (uint32_t(GetGValue(caption)) << 8) | GetBValue(caption));
}

TEST_F(X11PixelTest, UpdateLayeredWindowReachesACompositorWithItsAlpha) {
  // The claim is made and synced before the window is created. With a compositor the X window is
  // expected at depth 32, which has room for alpha; without one, layered windows are at depth 24.
  driver->ClaimCompositor();
  driver->Sync();
  const HWND hint = MakeWindow(WS_POPUP, {300, 300, 302, 301}, nullptr, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  // A negative height makes the bitmap top-down.
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(image);
  static_cast<uint32_t*>(bits)[0] = 0x80404040;  // a quarter grey at half alpha, premultiplied
  static_cast<uint32_t*>(bits)[1] = 0xFFFF0000;  // opaque red
  const HDC source = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(source, image);
  // A constant alpha of 255 leaves the source pixels as they are, so the bitmap's own alpha should
  // arrive unchanged.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const POINT origin{0, 0};
  ASSERT_TRUE(UpdateLayeredWindow(hint, nullptr, nullptr, nullptr, source, &origin, 0, &blend, ULW_ALPHA));
  Settle();
  // The bitmap is selected out of the DC first, since GDI does not delete one that is still
  // selected.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(image);

  const X11Driver::WindowFacts facts = driver->Facts(XWindow(hint));
  EXPECT_EQ(facts.depth, 32);
  Surface shown = driver->Capture(XWindow(hint));
  ASSERT_EQ(shown.width, 2);
  // Compared without the colour mask: the alpha byte is what this test is about.
  EXPECT_EQ(At(shown, 0, 0), 0x80404040u);
  EXPECT_EQ(At(shown, 1, 0), 0xFFFF0000u);
}

TEST_F(X11PlainImageTest, ScreenShowsTheWindowsPixelsWithoutSharedMemory) {
  EXPECT_FALSE(backend->UsesSharedMemory());
  ShowAndChangeAPixel();
}

TEST_F(X11PixelTest, PresentSendsOnlyTheDirtyRectangle) {
  OwnWindow w(0x51002, 200, 120);
  Paint(w.surface);
  Show(w, {40, 60, 240, 180});
  backend->ResetTraffic();

  // The pixels change everywhere, but only the rectangle is said to be dirty.
  Surface before = driver->Screenshot();
  for (uint32_t& p : w.surface.pixels) p = 0xFF00FF00;
  // The rectangle is 30 by 20, so 600 pixels may be sent. On the screen it covers x 60 to 89 and y
  // 90 to 109.
  backend->Present(w.hwnd, {20, 30, 50, 50});
  Settle();

  const X11Backend::Traffic traffic = backend->TrafficSoFar();
  EXPECT_EQ(traffic.presents, 1u);
  EXPECT_EQ(traffic.pixels, 30u * 20u);
  Surface shot = driver->Screenshot();
  EXPECT_EQ(At(shot, 60, 90) & kRgb, 0x00FF00u);
  // The last pixel inside the rectangle; (90,90) below is the first column outside it and must
  // keep its old colour, although the surface has changed there too.
  EXPECT_EQ(At(shot, 89, 109) & kRgb, 0x00FF00u);
  EXPECT_EQ(At(shot, 90, 90), At(before, 90, 90));
  EXPECT_EQ(At(shot, 45, 65), At(before, 45, 65));
}

TEST_F(X11PixelTest, ExposedAreaIsPutAgainWithoutAskingTheWindowManager) {
  const HWND top = MakeWindow(WS_POPUP, {100, 100, 400, 300});
  Settle();
  Surface before = driver->Screenshot();
  const unsigned long cover = driver->CreateWindow(150, 130, 40, 30);  // another program's window
  Settle();
  // Counting starts with the cover already up, so what follows comes from its removal alone.
  backend->ResetTraffic();
  win::test::Log().clear();

  driver->DestroyWindow(cover);
  Settle();

  const X11Backend::Traffic traffic = backend->TrafficSoFar();
  // The server may report one uncovered area in several pieces, so the number of exposes has just
  // a lower bound, while the pixels put again must add up to exactly the cover's 1200.
  EXPECT_GE(traffic.exposes, 1u);
  EXPECT_EQ(traffic.pixels, 40u * 30u);
  EXPECT_EQ(traffic.presents, 0u);
  EXPECT_TRUE(Messages(top, WM_PAINT).empty());
  EXPECT_TRUE(Messages(top, WM_NCPAINT).empty());
  Surface after = driver->Screenshot();
  // With the earlier screenshot as the expected picture at {0,0}, the whole screen is compared.
  EXPECT_EQ(Differences(after, {0, 0}, before), 0);
}

TEST_F(X11PixelTest, LayeredWindowsAreBlendedOntoTheDesktopWithoutACompositor) {
  Surface& desktop = DesktopSurface();
  // Gives the desktop a known colour under the window, which the blended results below are worked
  // out from.
  for (int y = 300; y < 310; ++y) std::fill_n(desktop.Row(y) + 300, 30, 0xFF204060);
  OwnWindow w(0x51004, 30, 10);
  for (int x = 0; x < 30; ++x) {
    w.surface.Row(0)[x] = 0xFFFFFFFF;  // white
    w.surface.Row(1)[x] = 0xFF102030;  // the colour key
  }
  w.info.layered = true;
  w.info.alpha = 128;
  w.info.colorKeyed = true;
  w.info.colorKey = RGB(0x10, 0x20, 0x30);
  Show(w, {300, 300, 330, 310});
  Surface shot = driver->Screenshot();
  // Red is 255*128/255 = 128 from the window plus 32*127/255 = 15 from the desktop with the
  // fraction dropped, 143 or 0x8F. Green and blue add 31 and 47 in the same way.
  EXPECT_EQ(At(shot, 305, 300) & kRgb, 0x8F9FAFu);  // half of white over the desktop's 20 40 60
  EXPECT_EQ(At(shot, 305, 301) & kRgb, 0x204060u);  // the key shows the desktop

  // Per-pixel alpha is premultiplied: a quarter-grey at half alpha.
  w.surface.Row(0)[0] = 0x80404040;
  w.info.alpha = 255;
  w.info.colorKeyed = false;
  w.info.perPixelAlpha = true;
  backend->WindowChanged(w.hwnd, w.info);
  Settle();
  shot = driver->Screenshot();
  // The pixel's 0x40 is added as it is, being premultiplied, and the desktop is scaled by 127/255:
  // 64 + 15 = 79, or 0x4F.
  EXPECT_EQ(At(shot, 300, 300) & kRgb, 0x4F5F6Fu);
  EXPECT_EQ(driver->Facts(XWindow(w.hwnd)).depth, 24);
}

TEST_F(X11PixelTest, UnderACompositorLayeredWindowsCarryPremultipliedAlpha) {
  driver->ClaimCompositor();
  driver->Sync();
  OwnWindow w(0x51005, 4, 1);
  w.surface.Row(0)[0] = 0x80404040;
  w.surface.Row(0)[1] = 0xFFFFFFFF;
  w.surface.Row(0)[2] = 0x00000000;
  w.surface.Row(0)[3] = 0xFF102030;
  w.info.layered = true;
  w.info.perPixelAlpha = true;
  // Per-pixel alpha, constant alpha and colour key are switched on together, so the four pixels
  // show how they combine.
  w.info.alpha = 128;
  w.info.colorKeyed = true;
  w.info.colorKey = RGB(0x10, 0x20, 0x30);
  Show(w, {300, 300, 304, 301});

  const unsigned long id = XWindow(w.hwnd);
  EXPECT_EQ(driver->Facts(id).depth, 32);
  Surface shown = driver->Capture(id);
  ASSERT_EQ(shown.width, 4);
  // Each byte, alpha included, is scaled by 128/255: 0x80 becomes 0x40 and 0x40 becomes 0x20.
  EXPECT_EQ(At(shown, 0, 0), 0x40202020u);  // the constant alpha scales the premultiplied pixel
  EXPECT_EQ(At(shown, 1, 0), 0x80808080u);
  EXPECT_EQ(At(shown, 2, 0), 0x00000000u);
  // The pixel was opaque, but matching the key clears its alpha as well as its colour.
  EXPECT_EQ(At(shown, 3, 0), 0x00000000u);  // keyed out
}

TEST_F(X11PixelTest, ClickThroughLayeredWindowsTakeNoPointerInput) {
  OwnWindow w(0x51007, 50, 50);
  w.info.layered = true;
  w.info.alpha = 100;
  w.info.clickThrough = true;
  Show(w, {200, 200, 250, 250});
  EXPECT_FALSE(driver->Facts(XWindow(w.hwnd)).takesPointer);
  w.info.clickThrough = false;
  // The flag has to take effect on the window already shown, without creating it again.
  backend->WindowChanged(w.hwnd, w.info);
  Settle();
  EXPECT_TRUE(driver->Facts(XWindow(w.hwnd)).takesPointer);
}

TEST_F(X11PixelTest, WindowRegionShapesTheXWindow) {
  Surface before = driver->Screenshot();
  OwnWindow w(0x51006, 100, 40);
  for (uint32_t& p : w.surface.pixels) p = 0xFFFF0000;
  // The region is in window coordinates and covers the left half, screen x 500 to 549. So
  // (510,510) shows the window and (570,510) what was there before.
  const HRGN left = CreateRectRgn(0, 0, 50, 40);
  w.info.region = left;
  Show(w, {500, 500, 600, 540});
  Surface shot = driver->Screenshot();
  EXPECT_EQ(At(shot, 510, 510) & kRgb, 0xFF0000u);
  EXPECT_EQ(At(shot, 570, 510), At(before, 570, 510));

  w.info.region = nullptr;  // the whole window again
  backend->WindowChanged(w.hwnd, w.info);
  Settle();
  shot = driver->Screenshot();
  EXPECT_EQ(At(shot, 570, 510) & kRgb, 0xFF0000u);
  // The test owns the region and deletes it once the backend has been told of a window without
  // one.
  DeleteObject(left);
}

}  // namespace
}  // namespace display::testing
