// The system's static control beyond text (icons, bitmaps, etched lines and frames, clicks)
// and the classic window edges, checked on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/tests/NativeHost.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace {

using namespace win;

// A window procedure is a plain function with no access to the fixture, so the log is a static
// reached through this call. It outlives each test, which is why the fixture empties it.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Logs each command as "code@id", the notification code from the high word and the control's id
// from the low word, so "0@2" is code 0 from control 2.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Heard().push_back(std::to_string(HIWORD(wParam)) + "@" + std::to_string(LOWORD(wParam)));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Statics : public ::testing::Test {
protected:
  // The control classes must be registered before a test makes a child of one. The log is cleared
  // after pumping, so nothing heard while the host was set up counts.
  Statics() {
    RegisterSystemControlClasses();
    host = gui::testing::MakeHost(u"QStaticsHost", HostProc, COLOR_BTNFACE, {50, 50, 450, 350});
    session.PumpUntilIdle();
    Heard().clear();
  }
  // The fixture owns one bitmap. A test may call RedBitmap once, as a second call would overwrite
  // the handle deleted here.
  ~Statics() override {
    if (bitmap) DeleteObject(bitmap);
  }

  HWND Make(const char16_t* cls, DWORD style, RECT r, DWORD exStyle = 0, int id = 1) {
    HWND hwnd = gui::testing::MakeChild(host, cls, u"", style, r, id, exStyle);
    session.PumpUntilIdle();
    return hwnd;
  }
  // A 10 x 6 bitmap, red.
  HBITMAP RedBitmap() {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that could not hold red.
    bitmap = CreateCompatibleBitmap(screen, 10, 6);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, 10, 6};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    // The bitmap has to leave this DC before it is used elsewhere, since GDI selects a bitmap into
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
  }

  display::HeadlessSession session;
  HWND host = nullptr;
  HBITMAP bitmap = nullptr;
};

TEST_F(Statics, BitmapStaticShowsItsImageAndTakesItsSize) {
  HWND plain = Make(u"Static", SS_BITMAP, {10, 10, 100, 100});
  HBITMAP red = RedBitmap();
  // The answer is the previous image, and there is none yet.
  EXPECT_EQ(SendMessageW(plain, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
  EXPECT_EQ(SendMessageW(plain, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
  EXPECT_EQ(SendMessageW(plain, STM_GETIMAGE, IMAGE_ICON, 0), 0);  // not an icon static
  EXPECT_EQ(SendMessageW(plain, STM_SETICON, 0, 0), 0);
  session.PumpUntilIdle();
  RECT r;
  GetClientRect(plain, &r);
  // The control was made 90 x 90 and shrinks to the image.
  EXPECT_EQ(r, (RECT{0, 0, 10, 6}));
  EXPECT_EQ(session.PixelAt(plain, 5, 3), RGB(255, 0, 0));

  HWND centred = Make(u"Static", SS_BITMAP | SS_CENTERIMAGE, {120, 10, 160, 40});
  SendMessageW(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red));
  session.PumpUntilIdle();
  GetClientRect(centred, &r);
  // With SS_CENTERIMAGE the control keeps its 40 x 30. The image then covers x 15 to 24 and y 12
  // to 17, so (20, 15) is red and (2, 2) is background.
  EXPECT_EQ(r, (RECT{0, 0, 40, 30}));
  EXPECT_EQ(session.PixelAt(centred, 20, 15), RGB(255, 0, 0));
  EXPECT_EQ(session.PixelAt(centred, 2, 2), GetSysColor(COLOR_BTNFACE));
  // The previous image comes back when replaced.
  EXPECT_EQ(SendMessageW(centred, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
}

TEST_F(Statics, IconStaticAnswersBothIconMessages) {
  HWND icon = Make(u"Static", SS_ICON, {10, 10, 42, 42});
  HICON info = LoadIconA(nullptr, IDI_INFORMATION);
  ASSERT_NE(info, nullptr);
  SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(info));
  EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(info));
  EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(info));
  EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(Statics, EtchedStaticsDrawShadowOverHighlight) {
  struct Case {
    DWORD kind;
    RECT rect;
    POINT shadow, highlight;
  };
  // Each rectangle is two pixels thick for the lines, and the sampled points are neighbours across
  // that thickness: row 0 then row 1, or column 0 then column 1. The frame is sampled on its left
  // side.
  const Case cases[] = {
      {SS_ETCHEDHORZ, {10, 10, 110, 12}, {50, 0}, {50, 1}},
      {SS_ETCHEDVERT, {10, 20, 12, 120}, {0, 50}, {1, 50}},
      {SS_ETCHEDFRAME, {20, 20, 120, 80}, {0, 30}, {1, 30}},
  };
  for (const Case& c : cases) {
    HWND line = Make(u"Static", c.kind, c.rect);
    EXPECT_EQ(session.PixelAt(line, c.shadow.x, c.shadow.y), GetSysColor(COLOR_BTNSHADOW)) << c.kind;
    EXPECT_EQ(session.PixelAt(line, c.highlight.x, c.highlight.y), GetSysColor(COLOR_BTNHIGHLIGHT)) << c.kind;
    DestroyWindow(line);
  }
}

TEST_F(Statics, NotifyStaticTellsClicksOthersLetThemThrough) {
  // Has id 1, so a click it wrongly reported would appear in the log as "0@1".
  Make(u"Static", SS_LEFT, {10, 10, 100, 30}, 0, 1);  // under the first click
  HWND notify = Make(u"Static", SS_LEFT | SS_NOTIFY, {10, 40, 100, 60}, 0, 2);
  POINT p{20, 20};
  ClientToScreen(host, &p);
  EXPECT_EQ(WindowFromPoint(p), host);  // a static without SS_NOTIFY is transparent to look-ups too
  session.Click(p);
  p = {20, 50};
  ClientToScreen(host, &p);
  session.Click(p);
  // Disabling the control sends a notification of its own, the second entry expected below.
  EnableWindow(notify, FALSE);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"0@2", "3@2"}));  // STN_CLICKED, STN_DISABLE
}

TEST_F(Statics, SunkenStaticWearsTheStaticEdge) {
  HWND sunken = Make(u"Static", SS_LEFT | SS_SUNKEN, {10, 10, 110, 30});
  EXPECT_TRUE(GetWindowLongPtrW(sunken, GWL_EXSTYLE) & WS_EX_STATICEDGE);
  RECT r;
  GetClientRect(sunken, &r);
  // The 100 x 20 window loses one pixel on each side to the edge.
  EXPECT_EQ(r, (RECT{0, 0, 98, 18}));
}

// Window edges: the sunken client edge is two pixels (shadow and dark shadow above and left,
// highlight and light below and right), the static edge one, a border one black pixel.
TEST_F(Statics, EdgesAreClassic) {
  struct Case {
    DWORD style, exStyle;
    int inset;
    std::vector<COLORREF> topLeft, bottomRight;  // outermost first
  };
  const Case cases[] = {
      {0, WS_EX_CLIENTEDGE, 2, {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW)},
       {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT)}},
      {0, WS_EX_STATICEDGE, 1, {GetSysColor(COLOR_BTNSHADOW)}, {GetSysColor(COLOR_BTNHIGHLIGHT)}},
      {WS_BORDER, 0, 1, {GetSysColor(COLOR_WINDOWFRAME)}, {GetSysColor(COLOR_WINDOWFRAME)}},
  };
  for (const Case& c : cases) {
    HWND box = Make(u"Static", c.style, {20, 20, 120, 80}, c.exStyle);
    RECT r;
    GetClientRect(box, &r);
    EXPECT_EQ(r.right, 100 - 2 * c.inset);
    EXPECT_EQ(r.bottom, 60 - 2 * c.inset);
    // Ring i lies i pixels in from the outside of the 100 x 60 box, so the far sides are at 99 - i
    // and 59 - i. The false argument makes the coordinates count from the window's corner instead
    // of the client area's, which is needed to reach the edges at all.
    for (int i = 0; i < c.inset; ++i) {
      EXPECT_EQ(session.PixelAt(box, i, 30, false), c.topLeft[size_t(i)]) << c.exStyle << " ring " << i;
      EXPECT_EQ(session.PixelAt(box, 50, i, false), c.topLeft[size_t(i)]) << c.exStyle << " ring " << i;
      EXPECT_EQ(session.PixelAt(box, 99 - i, 30, false), c.bottomRight[size_t(i)]) << c.exStyle << " ring " << i;
      EXPECT_EQ(session.PixelAt(box, 50, 59 - i, false), c.bottomRight[size_t(i)]) << c.exStyle << " ring " << i;
    }
    // The next case uses the same rectangle, so this box has to go first.
    DestroyWindow(box);
  }
}

}  // namespace
