// The owner-drawn scroll bar on the headless display: range and position rules, stepping
// and repeating on the virtual clock under real mouse input, WM_VSCROLL to a target, the
// geometry of short bars and full pages, and the classic pixels.
#include <gtest/gtest.h>

#include <vector>

#include "explorer/OwnerDrawScrollbar.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/gdi/Gdi.h"

namespace {

using namespace gui;
using namespace vet;
using namespace win;

// A window that records the WM_VSCROLL messages it gets and does nothing else with them.
class TScrollRecorder : public TCustomControl {
  QUORVEX_CLASS(TScrollRecorder, TCustomControl)

public:
  using TCustomControl::TCustomControl;
  struct Scroll {
    WORD Code, Pos;
    LPARAM From;
  };
  std::vector<Scroll> Scrolls;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg != WM_VSCROLL) return inherited::Dispatch(Message);
    Scrolls.push_back({Message.WParamLo(), Message.WParamHi(), Message.LParam});
  }
};

class OwnerDrawScrollbarTest : public gui::testing::HeadlessAppTest {
protected:
  OwnerDrawScrollbarTest() {
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 240, 320);
    form->Show();
    bar = new TOwnerDrawScrollbar(form);
    bar->SetParent(form);
    bar->SetBounds(20, 20, 50, 200);
    session.PumpUntilIdle();
  }
  ~OwnerDrawScrollbarTest() override {
    form->BeforeDestruction();
    delete form;
  }
  // A point of the bar's client area on the screen.
  POINT At(int X, int Y) {
    const TPoint p = bar->ClientToScreen({X, Y});
    return {p.x, p.y};
  }
  POINT Middle(int Part) {
    const TRect r = bar->PartRect(Part);
    return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  TScrollRecorder* Target() {
    auto* target = new TScrollRecorder(form);
    target->SetParent(form);
    target->SetBounds(100, 20, 80, 80);
    target->HandleNeeded();
    bar->SetScrollTarget(target);
    return target;
  }

  TForm* form;
  TOwnerDrawScrollbar* bar;
};

TEST_F(OwnerDrawScrollbarTest, StartsAsASystemWideBarWithTheDefaultRange) {
  EXPECT_EQ(bar->Width(), GetSystemMetrics(SM_CXVSCROLL));  // asked for 50
  EXPECT_EQ(bar->Height(), 200);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 99);  // 100 less a page of 1
  EXPECT_EQ(bar->PageSize(), 1);
  EXPECT_FALSE(bar->TabStop());
  EXPECT_EQ(bar->Colors()->BackgroundBlend(), clWhite);
  EXPECT_EQ(bar->Colors()->PageScrollHot(), clBlack);
}

// Each case applies Min, Max, PageSize and Position in that order and reads back.
TEST_F(OwnerDrawScrollbarTest, SettersClampTheRangeAndThePosition) {
  struct Case {
    const char* what;
    int min, max, page, position;
    int readMin, readMax, readPage, readPosition;
  } cases[] = {
      {"a page of 10 leaves 90 positions", 0, 100, 10, 95, 0, 90, 10, 90},
      {"Min at the maximum drops below it", 100, 100, 1, 5, 99, 99, 1, 99},
      {"Max at Min rises above it", 50, 50, 1, 50, 50, 50, 1, 50},
      {"a page larger than the range is the range", 0, 40, 70, 10, 0, 0, 40, 0},
      {"a page of 0 is 1", 0, 40, 0, 39, 0, 39, 1, 39},
      {"Position below Min is Min", 10, 40, 5, -3, 10, 35, 5, 10},
  };
  for (const Case& c : cases) {
    auto* b = new TOwnerDrawScrollbar(form);
    b->SetMin(c.min);
    b->SetMax(c.max);
    b->SetPageSize(c.page);
    b->SetPosition(c.position);
    EXPECT_EQ(b->Min(), c.readMin) << c.what;
    EXPECT_EQ(b->Max(), c.readMax) << c.what;
    EXPECT_EQ(b->PageSize(), c.readPage) << c.what;
    EXPECT_EQ(b->Position(), c.readPosition) << c.what;
    delete b;
  }
}

// Range changes move a position that no longer fits back into the range.
TEST_F(OwnerDrawScrollbarTest, RangeChangesClampThePositionAgain) {
  bar->SetPosition(90);
  bar->SetPageSize(50);
  EXPECT_EQ(bar->Position(), 50);
  bar->SetMax(60);
  EXPECT_EQ(bar->Position(), 10);
  bar->SetMin(30);
  EXPECT_EQ(bar->Position(), 30);
  const TRect thumb = bar->PartRect(spThumb), track = bar->PartRect(spTrack);
  EXPECT_GE(thumb.top, track.top);
  EXPECT_LE(thumb.bottom, track.bottom);
}

TEST_F(OwnerDrawScrollbarTest, HeldDownArrowStepsAtOnceThenRepeatsAfterTheDelay) {
  bar->SetSmallChange(2);
  session.MoveMouse(Middle(spDownArrow));
  session.Press();
  EXPECT_EQ(bar->Position(), 2);  // at once
  EXPECT_TRUE(bar->ScrollState() & sbsDownPressed);
  session.AdvanceTime(RepeatDelay);
  EXPECT_EQ(bar->Position(), 2);  // the delay over, the repeat timer starts
  session.AdvanceTime(100);
  EXPECT_EQ(bar->Position(), 4);
  session.AdvanceTime(99);
  EXPECT_EQ(bar->Position(), 4);
  session.AdvanceTime(1);
  EXPECT_EQ(bar->Position(), 6);
  session.AdvanceTime(300);
  EXPECT_EQ(bar->Position(), 12);
  session.Release();
  EXPECT_FALSE(bar->ScrollState() & (sbsDownPressed | sbsButtonDown));
  session.AdvanceTime(1000);
  EXPECT_EQ(bar->Position(), 12);
}

TEST_F(OwnerDrawScrollbarTest, HeldPageAreaStepsOnlyWhileTheCursorIsOverIt) {
  bar->SetPageSize(10);
  bar->SetLargeChange(5);
  const TRect track = bar->PartRect(spTrack);
  const POINT low = At(8, track.bottom - 3);
  session.MoveMouse(low);
  session.Press();
  EXPECT_EQ(bar->Position(), 5);
  EXPECT_TRUE(bar->ScrollState() & sbsPageDownPressed);
  session.AdvanceTime(RepeatDelay + 100);
  EXPECT_EQ(bar->Position(), 10);
  session.MoveMouse(At(200, track.bottom - 3));  // off the bar, button still down
  session.AdvanceTime(500);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_FALSE(bar->ScrollState() & sbsOverPressedPage);
  session.MoveMouse(low);
  session.AdvanceTime(100);
  EXPECT_EQ(bar->Position(), 15);
  EXPECT_TRUE(bar->ScrollState() & sbsOverPressedPage);
  session.Release();
  session.AdvanceTime(500);
  EXPECT_EQ(bar->Position(), 15);
}

// With a target the bar only reports: each step as the code and WM_VSCROLL(SB_ENDSCROLL),
// from the bar's window; dragging the thumb reports SB_THUMBTRACK with the position.
TEST_F(OwnerDrawScrollbarTest, TargetGetsEveryStepAsVerticalScrollMessages) {
  TScrollRecorder* target = Target();
  struct Case {
    int part;
    WORD code;
  } cases[] = {{spDownArrow, SB_LINEDOWN}, {spUpArrow, SB_LINEUP}, {spPageDown, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    target->Scrolls.clear();
    session.Click(Middle(c.part));
    ASSERT_EQ(target->Scrolls.size(), 2u) << c.code;
    EXPECT_EQ(target->Scrolls[0].Code, c.code);
    EXPECT_EQ(target->Scrolls[1].Code, SB_ENDSCROLL);
    EXPECT_EQ(target->Scrolls[0].From, LPARAM(bar->Handle()));
    EXPECT_EQ(bar->Position(), 0);
  }
  bar->SetPosition(40);
  target->Scrolls.clear();
  session.MoveMouse(Middle(spThumb));
  session.Press();
  EXPECT_TRUE(target->Scrolls.empty());
  const TRect track = bar->PartRect(spTrack);
  session.MoveMouse(At(8, track.bottom - 1));
  ASSERT_FALSE(target->Scrolls.empty());
  EXPECT_EQ(target->Scrolls.back().Code, SB_THUMBTRACK);
  EXPECT_EQ(target->Scrolls.back().Pos, bar->Max());
  session.Release();
  EXPECT_EQ(target->Scrolls.back().Code, SB_ENDSCROLL);
  // A target that goes away leaves the bar moving itself.
  delete target;
  session.Click(Middle(spUpArrow));
  EXPECT_EQ(bar->Position(), bar->Max() - 1);
}

TEST_F(OwnerDrawScrollbarTest, BarShorterThanTwoArrowsHasHalfHeightArrowsAndNoThumb) {
  bar->SetBounds(20, 20, 16, 20);
  EXPECT_EQ(bar->PartRect(spUpArrow), (TRect{0, 0, 16, 10}));
  EXPECT_EQ(bar->PartRect(spDownArrow), (TRect{0, 10, 16, 20}));
  EXPECT_EQ(bar->PartSize().TrackLength, 0);
  EXPECT_EQ(bar->PartSize().ThumbLength, 0);
  const TRect thumb = bar->PartRect(spThumb);
  EXPECT_EQ(thumb.bottom, thumb.top);
  session.Click(At(8, 15));
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_FALSE(bar->ScrollState() & sbsThumbPressed);
}

// A page as large as the range makes the thumb fill the track: no room to move and no
// positions to spread over it. The thumb sits in the middle, every point means Min.
TEST_F(OwnerDrawScrollbarTest, FullPageCentresTheThumbAndMapsEveryPointToMin) {
  bar->SetMin(5);
  bar->SetMax(25);
  bar->SetPageSize(20);
  const TRect track = bar->PartRect(spTrack);
  EXPECT_EQ(bar->ThumbCenter(), (track.top + track.bottom) / 2);
  EXPECT_EQ(bar->PartRect(spThumb).top, track.top);
  EXPECT_EQ(bar->PartRect(spThumb).bottom, track.bottom);
  for (int y : {-10, track.top, 100, track.bottom, 400}) EXPECT_EQ(bar->PositionFromY(y), 5) << y;
  session.MoveMouse(Middle(spThumb));
  session.Press();
  session.MoveMouse(At(8, track.bottom + 20));
  session.Release();
  EXPECT_EQ(bar->Position(), 5);
}

// The thumb stays inside the track for ranges that do not start at 0, and the point under
// the thumb's centre means the position again.
TEST_F(OwnerDrawScrollbarTest, ThumbCentreAndPointMapOntoEachOther) {
  struct Case {
    int min, max, page, position;
  } cases[] = {{0, 100, 10, 0}, {0, 100, 10, 45}, {0, 100, 10, 90}, {50, 150, 10, 140}, {-20, 20, 4, 3}};
  for (const Case& c : cases) {
    bar->SetMin(-1000);
    bar->SetMax(c.max);
    bar->SetMin(c.min);
    bar->SetPageSize(c.page);
    bar->SetPosition(c.position);
    const TRect thumb = bar->PartRect(spThumb), track = bar->PartRect(spTrack);
    EXPECT_GE(thumb.top, track.top) << c.min << ".." << c.position;
    EXPECT_LE(thumb.bottom, track.bottom) << c.min << ".." << c.position;
    EXPECT_EQ(bar->PositionFromY(bar->ThumbCenter()), c.position) << c.min << ".." << c.position;
  }
}

TEST_F(OwnerDrawScrollbarTest, HotPartFollowsTheCursorAndClearsWhenItLeaves) {
  session.MoveMouse(Middle(spUpArrow));
  EXPECT_EQ(bar->ScrollState() & sbsHotBits, sbsUpHot);
  session.MoveMouse(Middle(spThumb));
  EXPECT_EQ(bar->ScrollState() & sbsHotBits, sbsThumbHot);
  session.MoveMouse(At(200, 5));  // the bar sees no move once the cursor is off it
  session.AdvanceTime(HotTimerInterval);
  EXPECT_EQ(bar->ScrollState() & sbsHotBits, 0);
}

class OwnerDrawScrollbarPixels : public OwnerDrawScrollbarTest {
protected:
  COLORREF Pixel(int X, int Y) { return session.PixelAt(bar->Handle(), X, Y); }
};

TEST_F(OwnerDrawScrollbarPixels, TrackIsACheckerboardAndAHeldPageShowsPageScrollHot) {
  bar->Colors()->SetBackground(clRed);
  bar->Colors()->SetBackgroundBlend(clBlue);
  bar->Colors()->SetPageScrollHot(clLime);
  bar->Colors()->SetThumbButton(clYellow);
  bar->SetPageSize(20);
  Target();  // keeps the position, so the pressed area stays where it was
  session.PumpUntilIdle();
  const TRect down = bar->PartRect(spPageDown);
  const int y = down.top + 10;
  for (int x = 2; x < 8; ++x) {
    const COLORREF here = Pixel(x, y), right = Pixel(x + 1, y), below = Pixel(x, y + 1);
    EXPECT_TRUE(here == RGB(255, 0, 0) || here == RGB(0, 0, 255)) << x;
    EXPECT_NE(here, right) << x;
    EXPECT_NE(here, below) << x;
  }
  EXPECT_EQ(Pixel(8, (bar->PartRect(spThumb).top + bar->PartRect(spThumb).bottom) / 2), RGB(255, 255, 0));
  session.MoveMouse(At(8, y));
  session.Press();
  session.PumpUntilIdle();
  EXPECT_EQ(Pixel(4, y), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(5, y), RGB(0, 255, 0));
  SaveScreenshot(form->Handle(), "owner_draw_scrollbar_pressed.png");
  session.Release();
  session.PumpUntilIdle();
  EXPECT_NE(Pixel(4, y), RGB(0, 255, 0));
}

// A disabled bar draws its arrows inactive: grey glyphs where the enabled ones are black.
TEST_F(OwnerDrawScrollbarPixels, DisabledBarDrawsInactiveArrows) {
  const auto glyph = [&](int Part) {
    int black = 0, grey = 0;
    const TRect r = bar->PartRect(Part);
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const COLORREF c = Pixel(x, y);
        black += c == RGB(0, 0, 0);
        grey += c == ColorToRGB(clGrayText);
      }
    return std::pair{black, grey};
  };
  for (int part : {spUpArrow, spDownArrow}) EXPECT_GT(glyph(part).first, 0) << part;
  bar->SetEnabled(false);
  bar->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "owner_draw_scrollbar_disabled.png");
  for (int part : {spUpArrow, spDownArrow}) {
    EXPECT_EQ(glyph(part).first, 0) << part;
    EXPECT_GT(glyph(part).second, 0) << part;
  }
}

}  // namespace
