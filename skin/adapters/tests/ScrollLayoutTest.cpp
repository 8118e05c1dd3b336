// Skinned scroll bars laid out on real windows: their sizes, the room the adapter keeps for
// them in the non-client area, where their thumbs lie, and what a point on them hits.
#include <gtest/gtest.h>

#include <climits>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "skin/adapters/tests/ScrollFixture.h"
#include "skin/engine/data/SkinTexts.h"

namespace skin::testing {
namespace {

using namespace win;

class ScrollLayout : public ScrollTest {};

// Stored sizes of zero or more are taken as they are; negative ones are multiples of the default,
// so -2 means twice the default.
struct TMetricCase {
  const char* Name;
  int16_t Kind;
  int32_t Thickness, ButtonLength;
  // Across asks for the bar's thickness when true and for the length of its arrows when false.
  bool Across, UseSkin;
  int Expected;  // in multiples of the unit below when Unit is set
  enum TUnit { None, SysHorz, SysVert, Arrow } Unit;
};

TEST_F(ScrollLayout, SizesComeFromTheBarOrTheSystemDefaults) {
  const int arrow = DefaultArrowLength;
  const TMetricCase cases[] = {
      {"thickness default (horizontal)", sbkHorz, -1, -1, true, false, 1, TMetricCase::SysHorz},
      {"thickness default (vertical)", sbkVert, -1, -1, true, false, 1, TMetricCase::SysVert},
      {"thickness twice the default", sbkHorz, -2, -1, true, false, 2, TMetricCase::SysHorz},
      {"thickness 0", sbkVert, 0, -1, true, false, 0, TMetricCase::None},
      {"thickness stored", sbkVert, 7, -1, true, true, 7, TMetricCase::None},
      {"arrow default", sbkHorz, -1, -1, false, false, 1, TMetricCase::Arrow},
      {"arrow twice the default", sbkVert, -1, -2, false, false, 2, TMetricCase::Arrow},
      // The skin's switch is off in this skin: its arrow frames do not count.
      {"arrow with skin, switch off", sbkHorz, -1, -1, false, true, 1, TMetricCase::Arrow},
      {"arrow stored", sbkHorz, -1, 5, false, true, 5, TMetricCase::None},
      {"another kind", 2, -1, -1, true, false, 0, TMetricCase::None},
  };
  for (const TMetricCase& c : cases) {
    // The metrics depend only on the bar's own fields, so it needs no adapter or window.
    TacScrollBar bar(nullptr, c.Kind);
    bar.Thickness = c.Thickness;
    bar.ButtonLength = c.ButtonLength;
    // A horizontal bar's thickness is a height (SM_CYHSCROLL), a vertical one's is a width
    // (SM_CXVSCROLL). For a stored number the unit is 1, so Expected is compared directly.
    const int unit = c.Unit == TMetricCase::SysHorz   ? GetSystemMetrics(SM_CYHSCROLL)
                     : c.Unit == TMetricCase::SysVert ? GetSystemMetrics(SM_CXVSCROLL)
                     : c.Unit == TMetricCase::Arrow   ? arrow
                                                      : 1;
    EXPECT_EQ(GetScrollBarMetric(bar, c.Across, c.UseSkin), c.Expected * unit) << c.Name;
  }
}

// Expected lengths and offsets run along the bar, so one table serves both directions.
struct TThumbCase {
  const char* Name;
  int Min, Max, Page, Pos;
  int Extent;  // of the bar, arrows included
  int Length, Offset;  // expected; Offset from the end of the first arrow
};

// The length is Page * track / (Max - Min + 1), and the offset is (Pos - Min) / (Max - Min + 1 -
// Page) of the track left free. For range 5 to 104, page 10 and position 50, that is a tenth of
// the track for the thumb and 45/90, or half, of the rest before it. The full int range has 2^32
// positions, too many for 32-bit arithmetic; a page of 2^30 is a quarter of it.
TEST_F(ScrollLayout, TheThumbTakesItsShareOfTheTrackAndMovesWithThePosition) {
  const int L = DefaultArrowLength;
  // The track is what remains of the 200 pixels between the two arrows.
  const int track = 200 - 2 * L;
  const TThumbCase cases[] = {
      {"no page: as long as an arrow", 0, 99, 0, 0, 200, L, 0},
      {"page share of the track", 0, 99, 50, 0, 200, MulDiv(50, track, 100), 0},
      {"at the last position", 0, 99, 50, 50, 200, MulDiv(50, track, 100), track - MulDiv(50, track, 100)},
      {"range starting at 5, half way", 5, 104, 10, 50, 200, MulDiv(10, track, 100),
       MulDiv(45, track - MulDiv(10, track, 100), 90)},
      {"short thumbs grow to 10", 0, 9999, 1, 0, 200, 10, 0},
      {"empty range: no thumb", 5, 4, 1, 5, 200, 0, 0},
      {"positions past the end stay at the end", 0, 99, 10, 500, 200, MulDiv(10, track, 100),
       track - MulDiv(10, track, 100)},
      {"a range over every int, at its start", INT_MIN, INT_MAX, 1 << 30, INT_MIN, 200, MulDiv(track, 1, 4), 0},
      {"a range over every int, at its end", INT_MIN, INT_MAX, 1 << 30, INT_MAX, 200, MulDiv(track, 1, 4),
       track - MulDiv(track, 1, 4)},
  };
  for (int kind : {sbkHorz, sbkVert}) {
    for (const TThumbCase& c : cases) {
      TacScrollBar bar(nullptr, int16_t(kind));
      bar.ScrollInfo.nMin = c.Min;
      bar.ScrollInfo.nMax = c.Max;
      bar.ScrollInfo.nPage = UINT(c.Page);
      bar.ScrollInfo.nPos = c.Pos;
      // The bar starts at 30 along its length and at 7 across, so a mix-up of the two axes would
      // show in the start position.
      const gui::TRect r = kind == sbkHorz ? gui::Bounds(30, 7, c.Extent, 17) : gui::Bounds(7, 30, 17, c.Extent);
      int length = 0, start = 0;
      GetThumbGeometry(bar, r, length, start);
      EXPECT_EQ(length, c.Length) << c.Name << " kind " << kind;
      // The start is in the coordinates of the rectangle passed in, not relative to the bar: 30
      // for the bar's edge, then the first arrow, then the offset.
      EXPECT_EQ(start, 30 + L + c.Offset) << c.Name << " kind " << kind;
    }
  }
}

struct TLayoutCase {
  const char* Name;
  gui::TRect Bounds;
  DWORD Style, ExStyle;
  bool Horz, Vert;  // laid out
};

// Each case measures the client area against the window's edges and checks that the bars fill
// exactly the room left between them. In the last case the window is two pixels narrower than a
// bar, so none is laid out despite WS_VSCROLL.
TEST_F(ScrollLayout, TheFrameKeepsRoomForTheBarsOnlyWhenTheyAreLaidOut) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const TLayoutCase cases[] = {
      {"both bars", gui::Bounds(100, 100, 200, 150), WS_HSCROLL | WS_VSCROLL, 0, true, true},
      {"vertical only", gui::Bounds(100, 100, 200, 150), WS_VSCROLL, 0, false, true},
      {"horizontal only", gui::Bounds(100, 100, 200, 150), WS_HSCROLL, 0, true, false},
      {"no bars", gui::Bounds(100, 100, 200, 150), 0, 0, false, false},
      {"vertical at the left", gui::Bounds(100, 100, 200, 150), WS_HSCROLL | WS_VSCROLL, WS_EX_LEFTSCROLLBAR, true,
       true},
      {"client narrower than the bar", gui::Bounds(100, 100, cx - 2, 150), WS_VSCROLL, 0, false, false},
  };
  for (const TLayoutCase& c : cases) {
    Make(c.Bounds, c.Style, c.ExStyle);
    RECT window{}, client{};
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    // The client area's top-left corner in screen coordinates, the same space as the window
    // rectangle and the bars' rectangles.
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    EXPECT_EQ(adapter->HorzBar->Visible, c.Horz) << c.Name;
    EXPECT_EQ(adapter->VertBar->Visible, c.Vert) << c.Name;
    const int border = adapter->EdgeLeft;
    EXPECT_GT(border, 0) << c.Name;
    // A client rectangle starts at 0, so its right edge is its width.
    EXPECT_EQ(client.right, gui::RectWidth(window) - adapter->EdgeLeft - adapter->EdgeRight - (c.Vert ? cx : 0))
        << c.Name;
    EXPECT_EQ(client.bottom, gui::RectHeight(window) - adapter->EdgeTop - adapter->EdgeBottom - (c.Horz ? cy : 0))
        << c.Name;
    const bool left = c.ExStyle & WS_EX_LEFTSCROLLBAR;
    EXPECT_EQ(origin.x, window.left + border + (left && c.Vert ? cx : 0)) << c.Name;
    if (c.Vert) {
      const gui::TRect bar = BarRect(sbkVert);
      EXPECT_EQ(bar.top, origin.y) << c.Name;
      EXPECT_EQ(bar.bottom, origin.y + client.bottom) << c.Name;
      EXPECT_EQ(gui::RectWidth(bar), cx) << c.Name;
      // A bar on the left ends where the client area begins; one on the right begins where the
      // client area ends.
      EXPECT_EQ(left ? bar.right : bar.left, left ? origin.x : origin.x + client.right) << c.Name;
    }
    if (c.Horz) {
      const gui::TRect bar = BarRect(sbkHorz);
      EXPECT_EQ(bar.top, origin.y + client.bottom) << c.Name;
      EXPECT_EQ(gui::RectHeight(bar), cy) << c.Name;
      EXPECT_EQ(bar.left, origin.x) << c.Name;
      EXPECT_EQ(bar.right, origin.x + client.right) << c.Name;
    }
    TacScrollWnd* a = adapter;
    // The adapter is taken off before its window is destroyed. Both members are then set to null
    // so that the fixture's destructor does not release them a second time.
    UnsubclassScrollWnd(wnd, true, false, a);
    adapter = nullptr;
    DestroyWindow(wnd);
    wnd = nullptr;
  }
}

TEST_F(ScrollLayout, MovingTheBarToTheLeftTakesEffectAtTheNextFrameCalculation) {
  Make(gui::Bounds(100, 100, 200, 150));
  int styleChanges = 0;
  // Drops the messages from creation, so that only those caused by the style change are counted.
  seenMessages.clear();
  SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
  // The adapter notes the new side at once, but the bar's place changes only with the next frame
  // calculation.
  EXPECT_TRUE(adapter->LeftScrollBar);
  // Moves and resizes nothing; SWP_FRAMECHANGED alone makes the system calculate the frame again.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  for (UINT m : seenMessages) styleChanges += m == WM_STYLECHANGED;
  // Only the application's own change reached the window: the adapter's juggling of the
  // style bits during the frame calculation was kept from it.
  EXPECT_EQ(styleChanges, 1);
  POINT origin{0, 0};
  ClientToScreen(wnd, &origin);
  EXPECT_EQ(BarRect(sbkVert).right, origin.x);
}

TEST_F(ScrollLayout, PointsHitTheBarsTheirCornerAndNothingOnADisabledBar) {
  Make(gui::Bounds(100, 100, 200, 150));
  const gui::TRect h = BarRect(sbkHorz), v = BarRect(sbkVert);
  // WM_NCHITTEST carries screen coordinates, which is what BarRect returns.
  const auto hit = [&](int x, int y) { return SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
  EXPECT_EQ(hit(h.left + 40, h.top + 2), HTHSCROLL);
  EXPECT_EQ(hit(v.left + 2, v.top + 40), HTVSCROLL);
  // A top-level window's corner carries the size grip.
  EXPECT_EQ(hit(v.left + 2, h.top + 2), HTBOTTOMRIGHT);
  EnableScrollBar(wnd, SB_VERT, ESB_DISABLE_BOTH);
  // A disabled vertical bar hits nothing, while the horizontal one still answers.
  EXPECT_EQ(hit(v.left + 2, v.top + 40), HTNOWHERE);
  EXPECT_EQ(hit(h.left + 40, h.top + 2), HTHSCROLL);
  // Without GetScrollBarInfo only the style bit counts.
  const TGetScrollBarInfo bound = GetScrollBarInfoProc;
  // The function pointer is shared by the whole program, so it is put back right after the one
  // check. That check is an EXPECT, which does not leave the test early on failure.
  GetScrollBarInfoProc = nullptr;
  EXPECT_EQ(hit(v.left + 2, v.top + 40), HTVSCROLL);
  GetScrollBarInfoProc = bound;

  // Parts along the bar: arrows, track on both sides of the thumb, the thumb.
  const TacScrollBar& bar = *adapter->HorzBar;
  int length = 0, start = 0;
  GetThumbGeometry(bar, h, length, start);
  // HitTestBar takes the coordinate across the bar first and the one along it second, hence y
  // before x for this horizontal bar.
  const int y = h.top + 3, L = DefaultArrowLength;
  EXPECT_EQ(HitTestBar(bar, h, y, h.left), spFirstArrow);
  // Right and bottom edges are exclusive: h.right - 1 is the last pixel of the second arrow, and
  // h.bottom already lies off the bar.
  EXPECT_EQ(HitTestBar(bar, h, y, h.right - 1), spSecondArrow);
  EXPECT_EQ(HitTestBar(bar, h, y, start), spThumb);
  // The first pixel behind the thumb; the check below takes the last one before the second arrow.
  EXPECT_EQ(HitTestBar(bar, h, y, start + length), spTrackAfter);
  EXPECT_EQ(HitTestBar(bar, h, y, h.right - L - 1), spTrackAfter);
  EXPECT_EQ(HitTestBar(bar, h, h.bottom, start), spNone);
  EXPECT_EQ(GetWndScrollBar(wnd, 2), nullptr);
  // Kind 2 names neither bar: the call still returns true, but both minimum lengths stay at 10.
  EXPECT_TRUE(SetMinThumbLength(wnd, 2, 30));
  EXPECT_EQ(adapter->HorzBar->MinThumbLength, 10);
  EXPECT_EQ(adapter->VertBar->MinThumbLength, 10);
}

TEST_F(ScrollLayout, AChildOfAChildWindowHasNoGripInItsCorner) {
  const HWND outer = CreateWindowExA(0, "ScrollingProbe", "outer", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                                     nullptr, nullptr, nullptr);
  const HWND inner = CreateWindowExA(0, "ScrollingProbe", "inner", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, outer,
                                     nullptr, nullptr, nullptr);
  // The window covers 100 to 300 across and 50 to 200 down, so its corner meets that of the 300 by
  // 200 inner window. Even there it gets no grip, since its parent is itself a child.
  Make(gui::Bounds(100, 50, 200, 150), WS_HSCROLL | WS_VSCROLL, 0, 0, 99, 10, inner);
  const gui::TRect h = BarRect(sbkHorz), v = BarRect(sbkVert);
  EXPECT_EQ(SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(v.left + 2, h.top + 2)), HTNOWHERE);
  TacScrollWnd* a = adapter;
  UnsubclassScrollWnd(wnd, true, false, a);
  adapter = nullptr;
  // Destroying the outer window destroys its descendants too, so the fixture must not destroy this
  // one again.
  wnd = nullptr;
  DestroyWindow(outer);
}

}  // namespace
}  // namespace skin::testing
