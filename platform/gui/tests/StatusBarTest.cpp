// The status bar: placed along its parent's bottom, parts and their rectangles, texts of
// each drawing type, simple mode, owner-drawn parts and the size grip; bad input refused.
#include <cstring>
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/user/TextBufferRoom.h"

namespace gui::testing {
namespace {

class StatusBarTest : public CommonControls {
protected:
  HWND MakeBar(DWORD style = 0) {
    HWND bar = Make(u"msctls_statusbar32", style, {0, 0, 10, 10});
    Forget();
    return bar;
  }
  static RECT PartRect(HWND bar, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, i, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  static RECT InParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

TEST_F(StatusBarTest, SitsAlongTheParentsBottomAndFollowsItsSize) {
  HWND bar = MakeBar();
  RECT parent, r = InParent(bar);
  GetClientRect(host, &parent);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, parent.right);
  EXPECT_EQ(r.bottom, parent.bottom);
  EXPECT_GT(r.bottom - r.top, 15);
  SetWindowPos(host, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(bar, WM_SIZE, 0, 0);  // the parent forwards its WM_SIZE
  GetClientRect(host, &parent);
  r = InParent(bar);
  EXPECT_EQ(r.right, parent.right);
  EXPECT_EQ(r.bottom, parent.bottom);
}

// The placement styles: a bar told to keep its place keeps it (and its width) but takes its own
// height; told also to keep its size it stays where and as large as it was made. Neither moves
// when the parent's size changes.
TEST_F(StatusBarTest, PlacementStylesKeepThePlaceOrTheSizeGiven) {
  HWND aligned = MakeBar();
  const RECT along = InParent(aligned);
  DestroyWindow(aligned);
  const int ownHeight = along.bottom - along.top;
  const RECT given{20, 30, 220, 90};
  struct Case {
    DWORD style;
    RECT expected;
  };
  const Case cases[] = {
      {CCS_NOPARENTALIGN, {20, 30, 220, 30 + ownHeight}},
      {CCS_NOPARENTALIGN | CCS_NORESIZE, given},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND bar = Make(u"msctls_statusbar32", c.style, given);
    Forget();
    EXPECT_EQ(InParent(bar), c.expected);
    SetWindowPos(host, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(bar, WM_SIZE, 0, 0);  // the parent forwards its WM_SIZE
    EXPECT_EQ(InParent(bar), c.expected);
    DestroyWindow(bar);
  }
}

TEST_F(StatusBarTest, PartRectanglesAndSimpleMode) {
  HWND bar = MakeBar();
  RECT client;
  GetClientRect(bar, &client);
  const int w = client.right, h = client.bottom;
  const int rights[] = {100, 250, -1};
  EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  struct Case {
    int part;
    RECT rect;
  };
  const Case cases[] = {{0, {0, 2, 100, h}}, {1, {102, 2, 250, h}}, {2, {252, 2, w, h}}};
  for (const Case& c : cases) EXPECT_EQ(PartRect(bar, c.part), c.rect) << "part " << c.part;
  int got[4] = {};
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
  EXPECT_EQ(got[1], 250);
  EXPECT_EQ(got[2], -1);
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);
  // Simple mode: one rectangle over the bar, whatever part is asked for.
  EXPECT_FALSE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify SBN_SIMPLEMODECHANGE"}));
  EXPECT_EQ(PartRect(bar, 0), (RECT{0, 2, w, h}));
  int borders[3] = {};
  EXPECT_TRUE(SendMessageW(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
  EXPECT_EQ(borders[1], 2);
  EXPECT_EQ(borders[2], 2);
}

TEST_F(StatusBarTest, TextsWithTheirDrawingTypes) {
  HWND bar = MakeBar();
  const int rights[] = {150, -1};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready")));
  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("12 files")));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), 5);
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 1, 0), MAKELONG(8, SBT_POPOUT));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 1, 0), MAKELONG(8, SBT_POPOUT)) << "a null buffer asks for the length";
  char text[16];
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "Ready");
  {
    // A caller that told its buffer's room gets no more than that.
    std::memset(text, '#', sizeof text);
    const win::TextBufferRoom told(text, 3);
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text)), 5) << "the answer stays the length";
    EXPECT_STREQ(text, "Re");
    EXPECT_EQ(text[3], '#');
  }
  // The simple mode's text is a part of its own.
  SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Searching"));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), 5);
  // Text is drawn in the part: dark pixels appear in part 0 and not in an empty part.
  session.PumpUntilIdle();
  Surface shot = session.Capture(bar);
  auto dark = [&](RECT r) {
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) n += ColorAt(shot, x, y) == 0;
    return n;
  };
  EXPECT_GT(dark(PartRect(bar, 0)), 20);
  SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(""));
  session.PumpUntilIdle();
  shot = session.Capture(bar);
  EXPECT_EQ(dark(PartRect(bar, 1)), 0);
}

TEST_F(StatusBarTest, OwnerDrawnPartsAreDrawnByTheParent) {
  HWND bar = MakeBar();
  const int rights[] = {100, 200, -1};
  SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights));
  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 2 | SBT_OWNERDRAW, 1234));
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 2, 0), 1234) << "the part's value comes back";
  session.PumpUntilIdle();
  EXPECT_EQ(Heard("drawitem"), (std::vector<std::string>{"drawitem 2"}));
}

TEST_F(StatusBarTest, TheGripSizesTheWindow) {
  HWND bar = MakeBar(SBARS_SIZEGRIP);
  RECT before, client;
  GetWindowRect(host, &before);
  GetClientRect(bar, &client);
  const POINT grip = At(bar, client.right - 4, client.bottom - 4);
  session.MoveMouse(grip);
  session.Press();
  session.MoveMouse({grip.x + 30, grip.y + 20});
  session.Release();
  RECT after;
  GetWindowRect(host, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 30);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 20);
}

TEST_F(StatusBarTest, BadInputIsRefused) {
  HWND bar = MakeBar();
  const int rights[] = {100, -1};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(rights))) << "zero parts";
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 257, reinterpret_cast<LPARAM>(rights)));
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 2, 0));
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 2) << "the parts stay";
  RECT r;
  EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&r)));
  EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, WPARAM(-1), reinterpret_cast<LPARAM>(&r)));
  EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, 0, 0));
  EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 9, reinterpret_cast<LPARAM>("x")));
  EXPECT_TRUE(SendMessageA(bar, SB_SETTEXTA, 0, 0)) << "a null text empties the part";
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 9, 0), 0);
  EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 9, 0), 0);
  EXPECT_FALSE(SendMessageW(bar, SB_GETBORDERS, 0, 0));
  // A right edge left of the part's start gives an empty part, not a reversed one.
  const int crossed[] = {200, 50, -1};
  SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(crossed));
  EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_LE(r.left, r.right);
  session.PumpUntilIdle();
}

}  // namespace
}  // namespace gui::testing
