// Paint info: the defaults, copying between paint infos, and the footer margin's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "listview/PaintInfo.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/win/user/Paint.h"

namespace lv::testing {
namespace {

// Checks the values paint settings start with, what Assign carries from one object to another, and
// how a footer margin finds and changes its settings. A footer margin without a paint info of its
// own works on one shared through the control, so a change made through one margin shows in
// another. The first two tests need no control. The last one uses a control with a window, and
// tells repaints from the window's update region and rebuilds from the log of a recording grid.
TEST(PaintInfo, Defaults) {
  TBriskPaintInfoBasic info(nullptr);
  EXPECT_EQ(info.CaptionLines, 1);
  EXPECT_EQ(info.VAlignment, cvaCenter);
  EXPECT_EQ(info.FrameWidth, 4);
  EXPECT_EQ(info.FrameColor, gui::clHighlight);
  EXPECT_EQ(info.Alignment, gui::taLeftJustify);
  EXPECT_TRUE(info.ImageFrame);
}

TEST(PaintInfo, AssignCopiesAllButImageFrameAndStartExpanded) {
  // The source gets values unlike those of a new object, for example FrameWidth 7 against 4, so
  // that a setting Assign skips shows up in the target.
  TBriskPaintInfoBaseGroup source, target;
  source.Alignment = gui::taCenter;
  source.FrameWidth = 7;
  source.CaptionLines = 3;
  source.CheckKind = 2;
  source.VAlignment = cvaTop;
  source.ImageFrame = false;
  source.BarColor = 0x123456;
  source.BarThickness = 9;
  source.CanExpand = false;
  source.StartExpanded = false;
  source.FooterMargin()->SetSize(12);
  source.FooterMargin()->SetVisible(true);
  source.FooterMargin()->SetCaption(u"sum");
  source.FooterMargin()->SetImageIndex(3);
  source.HeaderMargin()->SetVisible(false);
  source.LeftMargin()->SetSize(5);
  target.Assign(&source);
  EXPECT_EQ(target.Alignment, gui::taCenter);
  EXPECT_EQ(target.FrameWidth, 7);
  EXPECT_EQ(target.CaptionLines, 3);
  EXPECT_EQ(target.CheckKind, 2);
  EXPECT_EQ(target.VAlignment, cvaTop);
  // The source holds false here, so true proves that the target kept its own value. StartExpanded
  // below works the same way.
  EXPECT_TRUE(target.ImageFrame);
  EXPECT_EQ(target.BarColor, gui::TColor(0x123456));
  EXPECT_EQ(target.BarThickness, 9);
  EXPECT_FALSE(target.CanExpand);
  EXPECT_TRUE(target.StartExpanded);
  EXPECT_EQ(target.FooterMargin()->Size(), 12);
  EXPECT_TRUE(target.FooterMargin()->Visible());
  EXPECT_EQ(target.FooterMargin()->Caption(), u"sum");
  EXPECT_EQ(target.FooterMargin()->ImageIndex(), -1);  // image indexes stay
  EXPECT_FALSE(target.HeaderMargin()->Visible());
  EXPECT_EQ(target.LeftMargin()->Size(), 5);
  // A basic paint info copies only the basic settings; the group settings stay.
  TBriskPaintInfoBasic basic(nullptr);
  basic.Alignment = gui::taRightJustify;
  target.Assign(&basic);
  EXPECT_EQ(target.Alignment, gui::taRightJustify);
  // The 9 comes from the first Assign. A basic source has no bar settings, and Assign must leave
  // these alone, not reset them.
  EXPECT_EQ(target.BarThickness, 9);
}

// Footer settings read by default: the shared paint info is made on first use.
TEST_F(ListviewTest, FooterSettingsReadAndChangeThroughTheSharedPaintInfo) {
  TBriskFooterMargin* shared = lv->PaintInfoGroup()->FooterMargin();
  // This has to come before the getters below, because reading a setting is what creates the paint
  // info.
  EXPECT_EQ(shared->OwnPaintInfo(), nullptr);
  EXPECT_EQ(shared->CaptionLines(), 1);
  EXPECT_EQ(shared->VAlignment(), cvaCenter);
  EXPECT_EQ(shared->Alignment(), gui::taLeftJustify);
  EXPECT_EQ(shared->Size(), 30);
  ASSERT_NE(shared->OwnPaintInfo(), nullptr);

  // Another group's footer reads and writes the same settings until it has its own.
  TBriskPaintInfoBaseGroup own(lv);
  TBriskFooterMargin* footer = own.FooterMargin();
  // This footer has no paint info yet, so the 2 lands in the shared one and is visible through the
  // other margin.
  footer->SetCaptionLines(2);
  EXPECT_EQ(shared->CaptionLines(), 2);
  footer->SetOwnPaintInfo(new TBriskPaintInfoBasic(lv));
  // From here on writes go to the footer's own object: it reads 4 while the shared setting keeps
  // the earlier 2.
  footer->SetCaptionLines(4);
  EXPECT_EQ(footer->CaptionLines(), 4);
  EXPECT_EQ(shared->CaptionLines(), 2);
}

// Changes reach the window; the same value again does nothing.
TEST_F(ListviewTest, FooterChangesRepaintOrRebuildOnlyWhenTheyChange) {
  TRecordingListview* view = MakeWindowedListview();
  // The grid class is set before the group is added so that the group gets a grid that logs its
  // rebuilds. The caption "g" is the name looked for in the log below.
  view->GroupGrid = TRecordingGrid::StaticClass();
  view->AddGroup(u"g");
  TBriskFooterMargin* footer = view->PaintInfoGroup()->FooterMargin();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool repaints, rebuilds;
  };
  // Each change sets a fixed value, so running it twice tests a real change first and an unchanged
  // value second. Alignment is the one setting here that does both; Caption rebuilds the grid
  // without leaving a repaint pending.
  const Case cases[] = {
      {"Alignment", [&] { footer->SetAlignment(gui::taCenter); }, true, true},
      {"Caption", [&] { footer->SetCaption(u"total"); }, false, true},
      {"CaptionIndent", [&] { footer->SetCaptionIndent(9); }, true, false},
      {"CaptionLines", [&] { footer->SetCaptionLines(2); }, true, false},
      {"ImageIndent", [&] { footer->SetImageIndent(6); }, true, false},
      {"VAlignment", [&] { footer->SetVAlignment(cvaBottom); }, true, false},
      {"ImageIndex", [&] { footer->SetImageIndex(1); }, true, false},
      {"ImageOverlayIndex", [&] { footer->SetImageOverlayIndex(2); }, true, false},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      // Pending paints are handled and old log entries dropped first, so that whatever is found
      // afterwards was caused by this one change.
      gui::Application->ProcessMessages();
      view->TakeLog();
      c.change();
      // With no rectangle passed, the call only answers whether an update region exists. It must
      // run before messages are processed again, since painting would empty the region.
      const bool pending = win::GetUpdateRect(view->WindowHandle(), nullptr, false);
      const auto log = view->TakeLog();
      const bool rebuilt = std::count(log.begin(), log.end(), "RebuildGrid g") > 0;
      EXPECT_EQ(pending, round == 0 && c.repaints) << c.name << " round " << round;
      EXPECT_EQ(rebuilt, round == 0 && c.rebuilds) << c.name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace lv::testing
