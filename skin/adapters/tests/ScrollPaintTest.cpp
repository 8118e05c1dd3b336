// Skinned scroll bars painted into a window's frame, read back from the headless screen: each
// part shows its skin image in the state it is in (normal, hot under the mouse, pressed), the
// corner carries the size grip, and a disabled bar loses its thumb and fades.
#include <gtest/gtest.h>

#include "skin/adapters/tests/ScrollFixture.h"
#include "skin/engine/data/SkinTexts.h"

namespace skin::testing {
namespace {

using namespace win;

class ScrollPaint : public ScrollTest {
protected:
  // The points of a bar (window coordinates, frame included) where its parts show their images:
  // borders away from the glyphs, glyphs in the arrows' middles.
  struct TBarPoints {
    POINT FirstBorder, FirstGlyph, SecondBorder, SecondGlyph, ThumbBorder, TrackAfterBorder;
  };
  TBarPoints Points(int Kind) {
    const gui::TRect screen = BarRect(Kind), r = InWindow(screen);
    const TacScrollBar& bar = *adapter->Bar(Kind);
    int length = 0, start = 0;
    GetThumbGeometry(bar, screen, length, start);
    const int L = DefaultArrowLength;
    if (Kind == sbkHorz) {
      start -= screen.left - r.left;
      const int mid = (r.top + r.bottom) / 2;
      return {{r.left + 1, mid},          {r.left + L / 2, mid},  {r.right - 2, mid},
              {r.right - L + L / 2, mid}, {start + 1, r.top + 1}, {start + length + 3, r.top}};
    }
    start -= screen.top - r.top;
    const int mid = (r.left + r.right) / 2;
    return {{mid, r.top + 1},          {mid, r.top + L / 2}, {mid, r.bottom - 2},
            {mid, r.bottom - L + L / 2}, {r.left + 1, start + 1}, {r.left, start + length + 3}};
  }
  struct TBarImages {
    int FirstMask, FirstGlyph, SecondMask, SecondGlyph, ThumbMask, TrackAfterMask;
  };
  TBarImages Images(int Kind) {
    const TacCommonIndexes& c = Indexes();
    if (Kind == sbkHorz)
      return {c.ScrollLeftMask, c.ScrollLeftGlyph, c.ScrollRightMask, c.ScrollRightGlyph, c.SliderHMask,
              c.ScrollBar2HMask};
    return {c.ScrollTopMask, c.ScrollTopGlyph, c.ScrollBottomMask, c.ScrollBottomGlyph, c.SliderVMask,
            c.ScrollBar2VMask};
  }
  COLORREF At(POINT P) { return Pixel(P.x, P.y); }
  // Any pixel of a state frame's border, and the middle of a glyph frame.
  COLORREF Border(int Mask, int State) { return MaskColor(Mask, State, 1, 6); }
  COLORREF Glyph(int Mask, int State) { return MaskColor(Mask, State, 4, 4); }
};

TEST_F(ScrollPaint, BothBarsAndTheCornerShowTheSkinAtRest) {
  Make(gui::Bounds(100, 100, 220, 160));
  SaveScreenshot(wnd, "scroll_bars_at_rest.png");
  for (int kind : {sbkHorz, sbkVert}) {
    const TBarPoints p = Points(kind);
    const TBarImages i = Images(kind);
    EXPECT_EQ(At(p.FirstBorder), Border(i.FirstMask, 0)) << kind;
    EXPECT_EQ(At(p.FirstGlyph), Glyph(i.FirstGlyph, 0)) << kind;
    EXPECT_EQ(At(p.SecondBorder), Border(i.SecondMask, 0)) << kind;
    EXPECT_EQ(At(p.SecondGlyph), Glyph(i.SecondGlyph, 0)) << kind;
    EXPECT_EQ(At(p.ThumbBorder), Border(i.ThumbMask, 0)) << kind;
    EXPECT_EQ(At(p.TrackAfterBorder), MaskColor(i.TrackAfterMask, 0, 6, 0)) << kind;
  }
  // The size grip at the bottom-right of the corner box of a top-level window.
  const gui::TRect h = InWindow(BarRect(sbkHorz)), v = InWindow(BarRect(sbkVert));
  const TsSkinArrays& skin = manager->Skin();
  const int grip = MaskIndexOf(&skin, Indexes().GlobalInfoSection, "GLOBALINFO", "GRIPIMAGE");
  ASSERT_GE(grip, 0);
  EXPECT_EQ(Pixel(v.right - 1, h.bottom - 1), MaskColor(grip, 0, 11, 11));
  EXPECT_EQ(Pixel(v.right - 12, h.bottom - 12), MaskColor(grip, 0, 0, 0));
}

TEST_F(ScrollPaint, ADisabledBarLosesItsThumbAndFades) {
  Make(gui::Bounds(100, 100, 220, 160));
  EnableScrollBar(wnd, SB_VERT, ESB_DISABLE_BOTH);
  SendMessageA(wnd, WM_NCPAINT, 1, 0);
  SaveScreenshot(wnd, "scroll_bar_disabled.png");
  const TBarPoints p = Points(sbkVert);
  const TBarImages i = Images(sbkVert);
  EXPECT_NE(At(p.FirstGlyph), Glyph(i.FirstGlyph, 0));
  EXPECT_NE(At(p.ThumbBorder), Border(i.ThumbMask, 0));
  // The faded arrow still differs from the faded track: the bar keeps its shape.
  EXPECT_NE(At(p.FirstGlyph), At(p.ThumbBorder));
  // The other bar stays as it was.
  EXPECT_EQ(At(Points(sbkHorz).ThumbBorder), Border(Images(sbkHorz).ThumbMask, 0));
}

TEST_F(ScrollPaint, APartUnderTheMouseShowsHotAndPressed) {
  Make(gui::Bounds(100, 100, 220, 160));
  const gui::TRect h = BarRect(sbkHorz);
  const TBarImages i = Images(sbkHorz);
  const POINT arrow{h.right - DefaultArrowLength / 2, (h.top + h.bottom) / 2};
  session.MoveMouse(arrow);
  session.AdvanceTime(kHoverInterval);
  EXPECT_EQ(At(Points(sbkHorz).SecondBorder), Border(i.SecondMask, 1));
  EXPECT_EQ(At(Points(sbkHorz).SecondGlyph), Glyph(i.SecondGlyph, 1));
  EXPECT_EQ(At(Points(sbkHorz).FirstBorder), Border(i.FirstMask, 0));
  session.Press();
  EXPECT_EQ(At(Points(sbkHorz).SecondBorder), Border(i.SecondMask, 2));
  EXPECT_EQ(At(Points(sbkHorz).SecondGlyph), Glyph(i.SecondGlyph, 2));
  SaveScreenshot(wnd, "scroll_arrow_pressed.png");
  session.Release();
  // Moving onto the thumb makes it hot; leaving the bar ends the hover.
  int length = 0, start = 0;
  GetThumbGeometry(*adapter->HorzBar, h, length, start);
  session.MoveMouse({start + length / 2, arrow.y});
  session.AdvanceTime(kHoverInterval);
  EXPECT_EQ(At(Points(sbkHorz).ThumbBorder), Border(i.ThumbMask, 1));
  EXPECT_EQ(At(Points(sbkHorz).SecondBorder), Border(i.SecondMask, 0));
  session.MoveMouse({h.left + 40, h.top - 30});
  session.AdvanceTime(kHoverInterval);
  EXPECT_EQ(ScrollTrack.HoverBarKind, -1);
  EXPECT_EQ(At(Points(sbkHorz).ThumbBorder), Border(i.ThumbMask, 0));
}

// The mouse goes straight from an arrow of one window's bar to the bar of another window: that
// part is hot there, and the first window's arrow is drawn normal again.
TEST_F(ScrollPaint, HoverPassingToAnotherWindowsBarLeavesTheFirstOnesPartNormal) {
  Make(gui::Bounds(100, 100, 220, 160));
  const HWND firstWnd = wnd;
  TacScrollWnd* firstAdapter = adapter;
  Make(gui::Bounds(340, 100, 220, 160));
  const HWND secondWnd = wnd;
  TacScrollWnd* const secondAdapter = adapter;
  const auto use = [&](HWND W, TacScrollWnd* A) {
    wnd = W;
    adapter = A;
  };
  const TBarImages i = Images(sbkHorz);
  use(firstWnd, firstAdapter);
  const gui::TRect first = BarRect(sbkHorz);
  session.MoveMouse({first.right - DefaultArrowLength / 2, (first.top + first.bottom) / 2});
  session.AdvanceTime(kHoverInterval);
  ASSERT_EQ(At(Points(sbkHorz).SecondBorder), Border(i.SecondMask, 1));

  use(secondWnd, secondAdapter);
  const gui::TRect second = BarRect(sbkHorz);
  session.MoveMouse({second.left + DefaultArrowLength / 2, (second.top + second.bottom) / 2});
  session.AdvanceTime(kHoverInterval);
  EXPECT_EQ(ScrollTrack.TrackedWindow, secondWnd);
  EXPECT_EQ(At(Points(sbkHorz).FirstBorder), Border(i.FirstMask, 1));
  use(firstWnd, firstAdapter);
  EXPECT_EQ(At(Points(sbkHorz).SecondBorder), Border(i.SecondMask, 0)) << "the first window's arrow";
  EXPECT_EQ(At(Points(sbkHorz).SecondGlyph), Glyph(i.SecondGlyph, 0));
  SaveScreenshot(firstWnd, "scroll_hover_left_first_window.png");

  UnsubclassScrollWnd(firstWnd, true, false, firstAdapter);
  DestroyWindow(firstWnd);
  use(secondWnd, secondAdapter);
}

}  // namespace
}  // namespace skin::testing
