// Scrolling a 400 x 300 control with a window: offsets kept within the content and snapped
// to cells, the window's scroll bars, and mapping between content and window.
#include <gtest/gtest.h>

#include "listview/CellSize.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"

namespace lv::testing {
namespace {

class Scrolling : public ListviewTest {
protected:
  Scrolling() : control(MakeWindowedListview()), scroll(control->Scrollbars()) {
    group = control->AddGroup(u"g");
  }
  // Content of Width x Height in View, laid out at once.
  void Content(TBriskViewStyle View, int Width, int Height) {
    control->SetView(View);
    group->SetDisplayRect({0, 0, Width, Height});
    control->RebuildGroups(true);
    session.PumpUntilIdle();
    control->TakeLog();
  }
  std::vector<std::string> Scrolls() { return control->TakeLog("Scroll"); }
  win::SCROLLINFO Bar(int Which) {
    win::SCROLLINFO info{};
    info.cbSize = sizeof(win::SCROLLINFO);
    info.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS;
    EXPECT_TRUE(win::GetScrollInfo(control->WindowHandle(), Which, &info));
    return info;
  }
  // Validates the window, runs Action and answers whether it invalidated anything.
  template <class F>
  bool Repaints(F Action) {
    win::ValidateRect(control->WindowHandle(), nullptr);
    Action();
    win::RECT r{};
    return win::GetUpdateRect(control->WindowHandle(), &r, win::FALSE);
  }

  TRecordingListview* control;
  TBriskScrollManager* scroll;
  TTestGroup* group;
};

TEST_F(Scrolling, AVerticalFlowNarrowerThanTheWindowNeverScrollsSideways) {
  Content(elsReport, 300, 1000);
  EXPECT_EQ(scroll->MaxOffsetX(), 0);
  scroll->SetOffsetX(50);
  scroll->ScrollBy(-10, 0);
  EXPECT_EQ(scroll->OffsetX(), 0);
  EXPECT_TRUE(Scrolls().empty());
}

TEST_F(Scrolling, OffsetsBeyondTheContentStopAtTheLastPageBelowTheHeader) {
  Content(elsReport, 300, 1000);
  ASSERT_EQ(control->Header()->RuntimeHeight(), 20);
  ASSERT_TRUE(scroll->VertBarVisible());
  ASSERT_FALSE(scroll->HorzBarVisible());
  // The content and the header strip together fill the client height at the end.
  EXPECT_EQ(scroll->MaxOffsetY(), 1000 - 300 + 20);
  scroll->SetOffsetY(5000);
  EXPECT_EQ(scroll->OffsetY(), 720);
  scroll->ScrollBy(0, -700);
  scroll->SetOffsetY(-3);
  EXPECT_EQ(Scrolls(), (std::vector<std::string>{"Scroll 0 -720", "Scroll 0 700", "Scroll 0 20"}));
  EXPECT_EQ(scroll->OffsetY(), 0);
}

TEST_F(Scrolling, TheListViewSnapsToWholeCells) {
  control->CellSize(elsList)->SetWidth(100);
  scroll->HorzSnap = true;
  Content(elsList, 1000, 200);
  ASSERT_TRUE(scroll->HorzBarVisible());
  struct Case {
    int offset, snapped;
  };
  for (const Case& c : {Case{149, 100}, Case{150, 100}, Case{151, 200}, Case{49, 0}, Case{51, 100}}) {
    scroll->SetOffsetX(0);
    scroll->SetOffsetX(c.offset);
    EXPECT_EQ(scroll->OffsetX(), c.snapped) << c.offset;
  }
  // With the bar shown the last offset passes the next whole cell: 600 -> 700, 650 -> 700.
  EXPECT_EQ(scroll->MaxOffsetX(), 700);
  Content(elsList, 1050, 200);
  EXPECT_EQ(scroll->MaxOffsetX(), 700);
  // Without snapping any offset stands.
  scroll->HorzSnap = false;
  scroll->SetOffsetX(149);
  EXPECT_EQ(scroll->OffsetX(), 149);
}

TEST_F(Scrolling, TheFilmStripSnapsToItsOwnCells) {
  control->CellSize(elsList)->SetWidth(100);
  control->CellSize(elsFilmStrip)->SetWidth(60);
  scroll->HorzSnap = true;
  Content(elsFilmStrip, 1000, 200);
  scroll->SetOffsetX(89);
  EXPECT_EQ(scroll->OffsetX(), 60);
  scroll->SetOffsetX(91);
  EXPECT_EQ(scroll->OffsetX(), 120);
}

TEST_F(Scrolling, ABarShowsOnlyWhereTheContentNeedsItAndTheControlHasRoom) {
  Content(elsIcon, 2000, 250);
  EXPECT_TRUE(scroll->HorzBarVisible());
  EXPECT_FALSE(scroll->VertBarVisible());
  // A control lower than the bar never shows it, however wide the content.
  control->SetBounds(10, 10, 400, win::GetSystemMetrics(win::SM_CYHSCROLL));
  Content(elsIcon, 3000, 5);
  EXPECT_FALSE(scroll->HorzBarVisible());
  // A bar that may not show stays hidden.
  control->SetBounds(10, 10, 400, 300);
  scroll->VertEnabled = false;
  Content(elsIcon, 300, 3000);
  EXPECT_FALSE(scroll->VertBarVisible());
  EXPECT_EQ(scroll->MaxOffsetY(), 3000 - 300);  // scrolling by other means still works
}

TEST_F(Scrolling, TheBarsShowRangePageAndPosition) {
  Content(elsReport, 1000, 1000);
  ASSERT_TRUE(scroll->HorzBarVisible());
  ASSERT_TRUE(scroll->VertBarVisible());
  const int width = control->ClientWidth(), height = control->ClientHeight();
  EXPECT_EQ(width, 400 - win::GetSystemMetrics(win::SM_CXVSCROLL));
  scroll->ScrollBy(30, 40);
  const win::SCROLLINFO v = Bar(win::SB_VERT), h = Bar(win::SB_HORZ);
  EXPECT_EQ(v.nMin, 0);
  EXPECT_EQ(v.nMax, 1000 + 20 - 1);
  EXPECT_EQ(v.nPage, win::UINT(height));
  EXPECT_EQ(v.nPos, 40);
  EXPECT_EQ(h.nMax, 1000 - 1);
  EXPECT_EQ(h.nPage, win::UINT(width));
  EXPECT_EQ(h.nPos, 30);
  // Content that fits takes both bars away and leaves the offsets at 0.
  Content(elsReport, 100, 100);
  EXPECT_FALSE(scroll->HorzBarVisible());
  EXPECT_FALSE(scroll->VertBarVisible());
  EXPECT_EQ(scroll->OffsetX(), 0);
  EXPECT_EQ(scroll->OffsetY(), 0);
}

TEST_F(Scrolling, TheViewRectangleRepaintsWhenForcedOrWhenABarGoes) {
  Content(elsIcon, 300, 1000);
  ASSERT_TRUE(scroll->VertBarVisible());
  const gui::TRect same = scroll->ViewRect();
  EXPECT_FALSE(Repaints([&] { scroll->SetViewRect(same, false); }));
  EXPECT_TRUE(Repaints([&] { scroll->SetViewRect(same, true); }));
  EXPECT_FALSE(Repaints([&] { scroll->SetViewRect({0, 0, 300, 900}, false); }));
  EXPECT_TRUE(scroll->VertBarVisible());
  EXPECT_TRUE(Repaints([&] { scroll->SetViewRect({0, 0, 300, 100}, false); }));
  EXPECT_FALSE(scroll->VertBarVisible());
}

TEST_F(Scrolling, UpdatesWaitForTheEndOfTheControlsUpdateUnlessForced) {
  Content(elsIcon, 300, 100);
  control->BeginUpdate();
  group->SetDisplayRect({0, 0, 300, 1000});
  scroll->SetViewRect({0, 0, 300, 1000}, false);
  EXPECT_FALSE(scroll->VertBarVisible());
  scroll->UpdateScrollBars(true, true);
  EXPECT_TRUE(scroll->VertBarVisible());
  control->EndUpdate();
}

TEST_F(Scrolling, PointsMapBetweenContentAndWindow) {
  Content(elsReport, 1000, 1000);
  scroll->ScrollBy(30, 40);
  struct Case {
    gui::TPoint content;
    bool header;
    gui::TPoint window;
  };
  for (const Case& c : {Case{{30, 40}, false, {0, 0}}, Case{{30, 40}, true, {0, 20}}, Case{{0, 0}, true, {-30, -20}}}) {
    EXPECT_EQ(scroll->MapContentToWindow(c.content, c.header), c.window);
    EXPECT_EQ(scroll->MapWindowToContent(c.window, c.header), c.content);
  }
  EXPECT_EQ(scroll->MapContentToWindow(gui::TRect{30, 40, 50, 60}, true), (gui::TRect{0, 20, 20, 40}));
  EXPECT_EQ(scroll->MapWindowToContent(gui::TRect{0, 20, 20, 40}, true), (gui::TRect{30, 40, 50, 60}));
  // The viewport is the client area below the header, in content coordinates.
  EXPECT_EQ(control->ViewportRect(),
            (gui::TRect{30, 40, 30 + control->ClientWidth(), 40 + control->ClientHeight() - 20}));
}

TEST_F(Scrolling, WithoutAControlTheOffsetsStayAtZero) {
  TBriskScrollManager orphan(nullptr);
  int x = 50, y = 60;
  orphan.ClampOffsets(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  orphan.ScrollBy(10, 10);
  EXPECT_EQ(orphan.OffsetY(), 0);
}

}  // namespace
}  // namespace lv::testing
