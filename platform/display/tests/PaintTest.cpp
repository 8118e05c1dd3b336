#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/RecordedCalls.h"

namespace win::test {
namespace {

// A class whose background is a solid colour brush, painting nothing itself.
const WCHAR* FilledClass(COLORREF color, UINT style = 0) {
  static std::vector<std::u16string> names;
  names.push_back(u"QFill" + std::u16string(1, char16_t(u'A' + names.size())));
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = CreateSolidBrush(color);
  wc.lpszClassName = names.back().c_str();
  RegisterClassW(&wc);
  return names.back().c_str();
}

HWND Filled(COLORREF color, DWORD style, RECT r, HWND parent = nullptr, DWORD exStyle = 0, UINT classStyle = 0) {
  return CreateWindowExW(exStyle, FilledClass(color, classStyle), u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         parent, nullptr, nullptr, nullptr);
}

COLORREF ScreenPixel(display::HeadlessSession& s, int x, int y) {
  const uint32_t p = s.Display().Screen().pixels[size_t(y) * size_t(s.Display().Screen().width) + size_t(x)];
  return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

class PaintTest : public ::testing::Test {
protected:
  display::HeadlessSession session;
  Recording recording;
};

// A window of a CS_DROPSHADOW class (menus, tool tips) casts a soft shadow to its right and
// below, darkest next to it; other windows cast none.
TEST_F(PaintTest, ADropShadowClassCastsASoftShadowRightAndBelow) {
  Filled(RGB(255, 255, 255), WS_POPUP | WS_VISIBLE, {0, 0, 400, 300});
  Filled(RGB(200, 0, 0), WS_POPUP | WS_VISIBLE, {100, 100, 200, 180}, nullptr, 0, CS_DROPSHADOW);
  Filled(RGB(0, 0, 200), WS_POPUP | WS_VISIBLE, {250, 100, 350, 180});
  session.PumpUntilIdle();
  auto grey = [&](int X, int Y) {
    const COLORREF c = ScreenPixel(session, X, Y);
    EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << X << "," << Y;
    return int(GetRValue(c));
  };
  // Beside the window: darker the nearer, white beyond the shadow.
  for (const int y : {140, 170}) {
    SCOPED_TRACE(y);
    int last = 0;
    for (int x = 200; x < 204; ++x) {
      const int g = grey(x, y);
      EXPECT_LT(g, 255);
      EXPECT_GT(g, last);
      last = g;
    }
    EXPECT_EQ(grey(204, y), 255);
  }
  // Below it likewise; the shadow starts a little right of the window's left edge.
  EXPECT_LT(grey(150, 180), grey(150, 183));
  EXPECT_LT(grey(150, 183), 255);
  EXPECT_EQ(grey(150, 184), 255);
  EXPECT_EQ(grey(101, 181), 255);
  EXPECT_EQ(grey(201, 101), 255) << "nor beside its top rows";
  EXPECT_GT(grey(201, 182), grey(201, 140)) << "its corner fades both ways";
  // None on the left and above, none of the other window.
  EXPECT_EQ(grey(99, 140), 255);
  EXPECT_EQ(grey(150, 99), 255);
  EXPECT_EQ(grey(351, 140), 255);
  EXPECT_EQ(grey(300, 181), 255);
}

TEST_F(PaintTest, InvalidationsCoalesceIntoOnePaintAfterOtherMessages) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
  session.PumpUntilIdle();
  RECT seen{};
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    seen = ps.rcPaint;
    EndPaint(h, &ps);
    return 0;
  };
  Log().clear();
  RECT a{10, 10, 20, 20}, b{50, 30, 60, 40};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, TRUE);
  PostMessageW(w, WM_USER, 0, 0);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(w, &pending, FALSE));
  EXPECT_EQ(pending, (RECT{10, 10, 60, 40}));
  session.PumpUntilIdle();
  EXPECT_EQ(MessagesOf(w, {WM_USER, WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(seen, (RECT{10, 10, 60, 40}));
  EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE));
  ValidateRect(w, nullptr);
  InvalidateRect(w, &a, FALSE);
  ValidateRect(w, &a);
  session.PumpUntilIdle();
  EXPECT_EQ(Count(w, WM_PAINT), 1);
}

TEST_F(PaintTest, IgnoredPaintDoesNotRepeatForever) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return 0;  // no BeginPaint
    return std::nullopt;
  };
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_TRUE(session.PumpUntilIdle());
  EXPECT_EQ(Count(w, WM_PAINT), 1);
}

TEST_F(PaintTest, BackgroundAndChildrenShowInTheTopLevelSurface) {
  const COLORREF red = RGB(200, 0, 0), green = RGB(0, 150, 0);
  HWND top = Filled(red, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {100, 100, 300, 200});
  HWND child = Filled(green, WS_CHILD | WS_VISIBLE, {20, 20, 70, 60}, top);
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(top, 5, 5), red);
  EXPECT_EQ(session.PixelAt(top, 30, 30), green);
  EXPECT_EQ(session.PixelAt(child, 0, 0), green);
  EXPECT_EQ(ScreenPixel(session, 100 + 30, 100 + 30), green);
  // Hiding the child shows the parent again where it was.
  ShowWindow(child, SW_HIDE);
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(top, 30, 30), red);
  // A PrintWindow-like capture of the whole window includes the frame area.
  const Surface whole = session.Capture(top, false);
  EXPECT_EQ(whole.width, 200);
}

// Children moved in the z-order show at once where they overlap: the raised one covers its
// siblings, the lowered one lets them through; a child overlapping nothing is not drawn again
// and SWP_NOREDRAW leaves the old picture.
TEST_F(PaintTest, RestackedChildrenRepaintWhereTheyOverlap) {
  const COLORREF grey = RGB(90, 90, 90), red = RGB(200, 0, 0), green = RGB(0, 150, 0), blue = RGB(0, 0, 220);
  HWND top = Filled(grey, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {100, 100, 400, 200});
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  // Created in turn, each below the ones before: c (40-100) over b (20-80) over a (0-60); d apart.
  HWND c = Filled(blue, child, {40, 0, 100, 50}, top);
  HWND b = Filled(green, child, {20, 0, 80, 50}, top);
  HWND a = Filled(red, child, {0, 0, 60, 50}, top);
  HWND d = Filled(red, child, {200, 0, 250, 50}, top);
  session.PumpUntilIdle();
  // What shows in a and b's overlap (30) and in all three's (50).
  auto shown = [&] { return std::pair{session.PixelAt(top, 30, 10), session.PixelAt(top, 50, 10)}; };
  ASSERT_EQ(shown(), std::pair(green, blue));
  const struct {
    HWND Window, After;
    UINT Flags;
    COLORREF AtAB, AtABC;
  } steps[] = {
      {a, HWND_TOP, 0, red, red},                 // from the bottom to the top
      {a, HWND_BOTTOM, 0, green, blue},           // back down
      {b, HWND_TOP, 0, green, green},             // from the middle up
      {c, HWND_TOP, SWP_NOREDRAW, green, green},  // raised, but nothing drawn
      {b, HWND_BOTTOM, 0, red, blue},             // under all: a and c drawn over it
      {a, b, 0, green, blue},                     // just below b, under c
      {c, HWND_BOTTOM, 0, green, green},          // the top one to the bottom
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << &s - steps);
    SetWindowPos(s.Window, s.After, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | s.Flags);
    session.PumpUntilIdle();
    EXPECT_EQ(shown(), std::pair(s.AtAB, s.AtABC));
  }
  Log().clear();
  SetWindowPos(d, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  session.PumpUntilIdle();
  EXPECT_EQ(Count(d, WM_PAINT) + Count(a, WM_PAINT) + Count(top, WM_PAINT), 0);
}

// The screen DC reads what the screen shows now, not what it showed when last looked at.
TEST_F(PaintTest, TheScreenDCReadsTheWindowsAsShownNow) {
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 180);
  HWND below = Filled(red, WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  session.PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(session, 150, 150), red);
  HWND above = Filled(blue, WS_POPUP | WS_VISIBLE, {120, 120, 220, 180});
  session.PumpUntilIdle();
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 150, 150), blue);
  EXPECT_EQ(GetPixel(screen, 250, 150), red);
  ReleaseDC(nullptr, screen);
  DestroyWindow(above);
  session.PumpUntilIdle();
  screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 150, 150), red);
  ReleaseDC(nullptr, screen);
  DestroyWindow(below);
}

TEST_F(PaintTest, LayeredWindowBlendsOverTheWindowBelow) {
  const COLORREF below = RGB(200, 0, 0), above = RGB(0, 0, 200);
  HWND bottom = Filled(below, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND layered = Filled(above, WS_POPUP, {50, 50, 150, 150}, nullptr, WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  ShowWindow(layered, SW_SHOWNA);
  session.PumpUntilIdle();
  (void)bottom;
  EXPECT_EQ(ScreenPixel(session, 25, 25), below);
  EXPECT_EQ(ScreenPixel(session, 75, 75), RGB(200 * 127 / 255, 0, 200 * 128 / 255));
  EXPECT_EQ(ScreenPixel(session, 125, 125), RGB(58 * 127 / 255, 110 * 127 / 255, 200 * 128 / 255 + 165 * 127 / 255));
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(layered, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_EQ(flags, LWA_ALPHA);
  // A colour-keyed window lets the key colour through.
  SetLayeredWindowAttributes(layered, above, 255, LWA_COLORKEY);
  session.PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(session, 75, 75), below);
}

TEST_F(PaintTest, WindowRegionClipsPaintingAndHitTesting) {
  HWND bottom = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND shaped = Filled(RGB(0, 0, 255), WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  SetWindowRgn(shaped, CreateRectRgn(0, 0, 100, 200), TRUE);  // only the left half
  session.PumpUntilIdle();
  EXPECT_EQ(ScreenPixel(session, 50, 50), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(session, 150, 50), RGB(0, 0, 0));  // the window below shows through
  Log().clear();
  session.Click({50, 50});
  EXPECT_EQ(Count(shaped, WM_LBUTTONDOWN), 1);
  session.Click({150, 50});  // over the cut-away half: the window below
  EXPECT_EQ(Count(bottom, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Count(shaped, WM_LBUTTONDOWN), 1);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(shaped, copy), SIMPLEREGION);
  DeleteObject(copy);
}

// The screen shows a shaped window exactly where its region covers it and what lies below
// elsewhere, pixel for pixel: regions of many bands, with a hole, on a window partly off the
// screen, and the soft shadow of a shaped window, which falls only where the window is not.
TEST_F(PaintTest, AShapedWindowShowsExactlyWhereItsRegionCoversIt) {
  const COLORREF below = RGB(255, 255, 255), shown = RGB(0, 0, 255);
  const auto ring = [] {
    HRGN outer = CreateEllipticRgn(0, 0, 120, 100), hole = CreateRectRgn(40, 30, 80, 70);
    CombineRgn(outer, outer, hole, RGN_DIFF);
    DeleteObject(hole);
    return outer;
  };
  const struct {
    const char* Name;
    RECT At;
    std::function<HRGN()> Region;
    UINT ClassStyle;
  } cases[] = {
      {"ellipse", {40, 30, 200, 150}, [] { return CreateEllipticRgn(0, 0, 160, 120); }, 0},
      {"ring", {20, 20, 140, 120}, ring, 0},
      {"off the top left", {-50, -40, 110, 80}, [] { return CreateEllipticRgn(10, 5, 150, 115); }, 0},
      {"shadowed ring", {60, 50, 180, 150}, ring, CS_DROPSHADOW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND under = Filled(below, WS_POPUP | WS_VISIBLE, {0, 0, 300, 250});
    HWND shaped = Filled(shown, WS_POPUP | WS_VISIBLE, c.At, nullptr, 0, c.ClassStyle);
    SetWindowRgn(shaped, c.Region(), TRUE);
    session.PumpUntilIdle();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetWindowRgn(shaped, region), COMPLEXREGION);
    const auto covers = [&](int x, int y) { return PtInRegion(region, x - c.At.left, y - c.At.top) != FALSE; };
    int wrong = 0;
    for (int y = 0; y < 250; ++y)
      for (int x = 0; x < 300; ++x) {
        const COLORREF pixel = ScreenPixel(session, x, y);
        const bool shadowed = c.ClassStyle && !covers(x, y) && covers(x - 4, y - 4);
        const bool right = covers(x, y) ? pixel == shown : shadowed ? pixel != below && GetRValue(pixel) == GetBValue(pixel)
                                                                    : pixel == below;
        if (!right && ++wrong <= 5) ADD_FAILURE() << x << "," << y << ": " << std::hex << pixel;
      }
    EXPECT_EQ(wrong, 0);
    DeleteObject(region);
    DestroyWindow(shaped);
    DestroyWindow(under);
  }
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndChildrenAndInvalidatesTheGap) {
  const COLORREF red = RGB(200, 0, 0), green = RGB(0, 150, 0);
  HWND top = Filled(red, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 200, 100});
  HWND child = Filled(green, WS_CHILD | WS_VISIBLE, {20, 20, 60, 60}, top);
  session.PumpUntilIdle();
  RECT gap;
  EXPECT_EQ(ScrollWindowEx(top, 0, 10, nullptr, nullptr, nullptr, &gap, SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN),
            SIMPLEREGION);
  EXPECT_EQ(gap, (RECT{0, 0, 200, 10}));
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.top, 30);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(top, &pending, FALSE));
  session.PumpUntilIdle();
  EXPECT_EQ(session.PixelAt(top, 30, 35), green);
  EXPECT_EQ(session.PixelAt(top, 30, 25), red);

  // PrintWindow renders the window and its children through WM_PRINT into any DC.
  Surface copy;
  copy.Resize(200, 100);
  HDC dc = CreateSurfaceDC(&copy, {0, 0}, nullptr);
  EXPECT_TRUE(PrintWindow(top, dc, 0));
  DeleteDC(dc);
  EXPECT_EQ(copy.Row(5)[5] & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(copy.Row(35)[30] & 0xFFFFFF, 0x009600u);
}

// ScrollDC moves pixels within its rectangle, reports what it uncovered, and tells the call
// recorders each move (animations are followed that way).
TEST_F(PaintTest, ScrollDCMovesPixelsInsideItsRectangleAndIsRecorded) {
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
  HWND top = Filled(red, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  session.PumpUntilIdle();
  HDC dc = GetDC(top);
  const RECT stripe{0, 40, 100, 50}, band{0, 20, 100, 80};
  HBRUSH brush = CreateSolidBrush(blue);
  FillRect(dc, &stripe, brush);
  CallRecorder recorder;
  RECT gap;
  EXPECT_TRUE(ScrollDC(dc, 0, -15, &band, &band, nullptr, &gap));
  EXPECT_EQ(gap, (RECT{0, 65, 100, 80}));
  EXPECT_EQ(GetPixel(dc, 50, 30), blue);
  EXPECT_EQ(GetPixel(dc, 50, 40), red);
  // Nothing leaves the rectangle: the rows above it keep their colour.
  EXPECT_TRUE(ScrollDC(dc, 0, -15, &band, &band, nullptr, nullptr));
  EXPECT_EQ(GetPixel(dc, 50, 19), red);
  EXPECT_FALSE(ScrollDC(nullptr, 0, 5, &band, &band, nullptr, nullptr));
  const std::vector<RecordedCall> expected{
      {"ScrollDC", top, std::nullopt, std::nullopt, {0, -15, 0, 20, 100, 80}},
      {"ScrollDC", top, std::nullopt, std::nullopt, {0, -15, 0, 20, 100, 80}},
  };
  EXPECT_EQ(recorder.Calls(), expected);
  ReleaseDC(top, dc);
  DeleteObject(brush);
}

}  // namespace
}  // namespace win::test
