// Scrolling items and columns into view, repainting their part of the window, and sizing
// a column to its captions, on a 400 x 300 control with a window.
#include <gtest/gtest.h>

#include "listview/CellSize.h"
#include "listview/ScrollManager.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "shell/drawing/CheckBounds.h"
#include "shell/drawing/TextDrawing.h"

namespace lv::testing {
namespace {

// Checks how the list view turns layout rectangles into scroll offsets, window repaints and column
// widths. Windowed gives its tests a report view with one oversized group, so that offsets can
// move freely; the parameterized suites then call MakeVisible on an item or a column and compare
// the offsets. Layout rectangles are in content coordinates: the window shows a row at its
// position less the scroll offset, plus the 20 pixels of the header. The control also logs its
// events, and tests drain that log before the step they examine. The AutoSize tests work out
// widths from a fixed-pitch font rather than from literal pixel counts.
class Windowed : public ListviewTest {
protected:
  Windowed() : control(MakeWindowedListview()) {
    control->SetView(elsReport);
    group = control->AddGroup(u"g");
    // Content far larger than the window to scroll over, without bars taking client room.
    control->Scrollbars()->HorzEnabled = control->Scrollbars()->VertEnabled = false;
    group->SetDisplayRect({0, 0, 5000, 5000});
    // The rebuild follows the new rectangle so that the scroll range takes it in; a start offset
    // such as the 2000 of EnsureAbove needs that room.
    control->RebuildGroups(true);
  }
  void ScrollTo(int X, int Y) {
    control->Scrollbars()->SetOffsetX(X);
    control->Scrollbars()->SetOffsetY(Y);
    // Drains the log, so that the events of this setup do not mix with those of the step under
    // test.
    control->TakeLog();
  }
  std::vector<std::string> Scrolls() { return control->TakeLog("Scroll"); }
  gui::TRect UpdateRect() {
    win::RECT r{};
    // Asking for the rectangle does not validate it: it stays pending until PumpUntilIdle lets the
    // window paint. With nothing pending the result is all zeros, which is why tests compare with
    // an empty gui::TRect.
    win::GetUpdateRect(control->Handle(), &r, win::FALSE);
    return r;
  }

  TRecordingListview* control;
  TTestGroup* group;
};

struct ItemScrollCase {
  const char* name;
  gui::TPoint start;
  gui::TRect item;  // the item's cell is this less the frame of 4
  // In the cases below 0 brings the cell to the top left, 1 centres it, 2 puts it at the bottom,
  // and 3 takes top or bottom by the side on which the cell lies.
  int mode;
  gui::TPoint offsets;
};

class MakeItemVisible : public Windowed, public ::testing::WithParamInterface<ItemScrollCase> {};

// The rectangle 1000..1020 less its frame gives a cell of 1004..1016, and the rows have 300 - 20 =
// 280 pixels. Mode 0 therefore ends at 1004 and mode 2 at 1016 - 280 = 736. Centring across the
// width, 1000..1107 gives a cell of 1004..1103, 99 wide; half of 400 - 99 is 150.5, taken as 150,
// and 1004 - 150 = 854.
TEST_P(MakeItemVisible, AsksTheScrollManagerForTheOffsets) {
  const ItemScrollCase& c = GetParam();
  // The expected offsets were worked out from these three sizes, so another size stops the test
  // here instead of showing up as a puzzling offset.
  ASSERT_EQ(control->ClientWidth(), 400);
  ASSERT_EQ(control->ClientHeight(), 300);
  ASSERT_EQ(control->Header()->RuntimeHeight(), 20);
  TTestItem* item = control->AddItem(group, u"a");
  item->SetDisplayRect(c.item);
  ScrollTo(c.start.x, c.start.y);
  item->MakeVisible(c.mode);
  EXPECT_EQ(control->Scrollbars()->OffsetX(), c.offsets.x);
  EXPECT_EQ(control->Scrollbars()->OffsetY(), c.offsets.y);
}

// EnsureRight and EnsureLeft both end at 604, the cell's left edge, whichever side the cell was
// on. AlreadyInView passes mode 0 and still expects no movement, because its cell, 104..116, lies
// inside the view.
INSTANTIATE_TEST_SUITE_P(
    Modes, MakeItemVisible,
    ::testing::Values(
        ItemScrollCase{"TopBelow", {0, 0}, {0, 1000, 400, 1020}, 0, {4, 1004}},
        ItemScrollCase{"CentreBelow", {0, 0}, {0, 1000, 400, 1020}, 1, {0, 880}},
        ItemScrollCase{"BottomBelow", {0, 0}, {0, 1000, 400, 1020}, 2, {0, 736}},
        ItemScrollCase{"EnsureBelow", {0, 0}, {0, 1000, 400, 1020}, 3, {0, 736}},
        ItemScrollCase{"EnsureAbove", {0, 2000}, {0, 1000, 400, 1020}, 3, {0, 1004}},
        ItemScrollCase{"EnsureRight", {0, 0}, {600, 100, 700, 120}, 3, {604, 0}},
        ItemScrollCase{"EnsureLeft", {700, 0}, {600, 100, 700, 120}, 3, {604, 0}},
        // Half pixels of the centring go to the even neighbour: 124.5 -> 124, 150.5 -> 150.
        ItemScrollCase{"CentreRoundsHalvesToEven", {0, 0}, {1000, 1000, 1107, 1019}, 1, {854, 880}},
        ItemScrollCase{"AlreadyInView", {0, 0}, {0, 100, 400, 120}, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both rectangles lie far below the view, so a scroll would show. The first part looks for it in
// the log; the second, on the fixture's control without a window, reads the offset itself.
TEST_F(Windowed, HiddenItemsAndControlsWithoutWindowDoNotScroll) {
  TTestItem* item = control->AddItem(group, u"a");
  item->SetDisplayRect({0, 1000, 400, 1020});
  item->SetVisible(false);
  control->TakeLog();
  item->MakeVisible(0);
  EXPECT_TRUE(Scrolls().empty());
  TTestItem* windowless = lv->AddItem(lv->AddGroup(u"g"), u"b");
  windowless->SetDisplayRect({0, 1000, 400, 1020});
  windowless->MakeVisible(0);
  EXPECT_EQ(lv->Scrollbars()->OffsetY(), 0);
}

TEST_F(Windowed, ScrollingTellsTheControlHowFarTheContentMoved) {
  TTestItem* item = control->AddItem(group, u"a");
  item->SetDisplayRect({0, 1000, 400, 1020});
  control->TakeLog();
  item->MakeVisible(0);
  // The distances are the offset changes with the sign turned: the offset grows from 0 to 1004, so
  // the content moves up by 1004. The vertical move comes before the horizontal one, and the
  // comparison fixes that order.
  EXPECT_EQ(Scrolls(), (std::vector<std::string>{"Scroll 0 -1004", "Scroll -4 0"}));
}

// In the list view the cells flow down the client height: a list that grows past the right
// edge needs the horizontal bar, which takes client height and moves the cells into more,
// shorter columns. An item made visible before the bars caught up (the list grew inside an
// update) still ends up inside the client area.
TEST_F(ListviewTest, AnItemAddedPastTheScrollRangeIsScrolledIntoTheClientArea) {
  TRecordingListview* control = MakeWindowedListview();
  control->ItemView = control->GroupGrid = nullptr;  // the list view's own layout
  const int bar = win::GetSystemMetrics(win::SM_CYHSCROLL);
  ASSERT_GE(bar, 2);
  ASSERT_EQ(control->ClientHeight(), 300);
  // Two rows a column without the bar, one with it.
  TBriskCellSize* cell = control->CellSize(elsList);
  cell->SetAutoSizeCaption(false);
  // 299 / 2 is 149, so two rows take 298 of the 300 pixels, and a bar of usual height leaves room
  // for one.
  cell->SetSize(100, 299 / 2);
  control->SetView(elsList);
  TTestGroup* group = control->AddGroup(u"g");
  for (int i = 0; i < 8; ++i) control->AddItem(group, u"i");  // four columns fill the width
  ASSERT_FALSE(control->Scrollbars()->HorzBarVisible());
  control->BeginUpdate();
  // Items nine and ten start a fifth column, which ends at 500 in a client 400 wide. Once the bar
  // leaves one row a column, the last cell moves from 400..500 to 900..1000, so an offset chosen
  // before that no longer shows it.
  control->AddItem(group, u"i");
  TTestItem* last = control->AddItem(group, u"last");
  control->RebuildGroups(true);
  last->MakeVisible(3);
  control->EndUpdate();
  session.PumpUntilIdle();
  EXPECT_TRUE(control->Scrollbars()->HorzBarVisible());
  const gui::TRect cellInWindow = control->Scrollbars()->MapContentToWindow(last->DisplayRect(), true);
  const gui::TRect client = control->ClientRect();
  EXPECT_TRUE(cellInWindow.left >= client.left && cellInWindow.right <= client.right &&
              cellInWindow.top >= client.top && cellInWindow.bottom <= client.bottom)
      << cellInWindow.left << "," << cellInWindow.top << "," << cellInWindow.right << "," << cellInWindow.bottom
      << " in " << client.right << "x" << client.bottom;
}

struct ColumnScrollCase {
  const char* name;
  int start, column, mode, offset;
};

class MakeColumnVisible : public Windowed, public ::testing::WithParamInterface<ColumnScrollCase> {};

// The ten columns are 50 wide, so the last covers 450..500: its left edge gives 450, its right
// edge 500 - 400 = 100, and centring 450 - (400 - 50) / 2 = 275. Centring column 0 would give
// -175, which is held at 0.
TEST_P(MakeColumnVisible, ScrollsHorizontally) {
  const ColumnScrollCase& c = GetParam();
  std::vector<TTestColumn*> columns;
  for (int i = 0; i < 10; ++i) columns.push_back(control->AddColumn(u"c"));
  ScrollTo(c.start, 0);
  columns[size_t(c.column)]->MakeVisible(c.mode);
  EXPECT_EQ(control->Scrollbars()->OffsetX(), c.offset);
  EXPECT_EQ(control->Scrollbars()->OffsetY(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, MakeColumnVisible,
                         ::testing::Values(ColumnScrollCase{"LeftEdge", 0, 9, 0, 450},
                                           ColumnScrollCase{"Ensure", 0, 9, 3, 450},
                                           ColumnScrollCase{"Centre", 0, 9, 1, 275},
                                           ColumnScrollCase{"RightEdge", 0, 9, 2, 100},
                                           ColumnScrollCase{"CutOffAtTheLeftStays", 100, 0, 0, 100},
                                           ColumnScrollCase{"CentreNeverBelowZero", 100, 0, 1, 0},
                                           ColumnScrollCase{"InView", 0, 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Windowed, ItemsRepaintTheirCellInWindowCoordinates) {
  TTestItem* item = control->AddItem(group, u"a");
  item->SetDisplayRect({0, 50, 100, 70});
  ScrollTo(0, 10);
  // Paints what the setup left pending; otherwise the rectangle read below would be the union of
  // both.
  session.PumpUntilIdle();
  item->InvalidateItem(false);
  // The top edge is 50 less the offset of 10 plus the header's 20, which is 60. The second
  // rectangle would start at 900 - 10 + 20 = 910, far below the 300 pixels of the client.
  EXPECT_EQ(UpdateRect(), (gui::TRect{0, 60, 100, 80}));
  // Outside the visible part nothing is repainted.
  session.PumpUntilIdle();
  item->SetDisplayRect({0, 900, 100, 920});
  item->InvalidateItem(false);
  EXPECT_EQ(UpdateRect(), gui::TRect{});
}

TEST_F(Windowed, GroupsRepaintOnlyOutsideUpdatesAndColumnsTheWholeHeader) {
  group->SetDisplayRect({0, 0, 200, 100});
  session.PumpUntilIdle();
  control->BeginUpdate();
  group->InvalidateItem(false);
  EXPECT_EQ(UpdateRect(), gui::TRect{});
  // The exact rectangle expected next also shows that ending the update with false leaves nothing
  // larger pending.
  control->EndUpdate(false);
  group->InvalidateItem(false);
  EXPECT_EQ(UpdateRect(), (gui::TRect{0, 20, 200, 120}));
  session.PumpUntilIdle();
  TTestColumn* column = control->AddColumn(u"c");
  // Adding the column may itself mark the header, so that is painted first and the next rectangle
  // comes from SetBold alone.
  session.PumpUntilIdle();
  column->SetBold(true);
  EXPECT_EQ(UpdateRect(), (gui::TRect{0, 0, 400, 20}));
  session.PumpUntilIdle();
  control->PaintInfoColumn()->SetColor(gui::clRed);
  EXPECT_EQ(control->PaintInfoColumn()->Color(), gui::clRed);
  EXPECT_EQ(UpdateRect(), (gui::TRect{0, 0, 400, 20}));
  session.PumpUntilIdle();
  control->PaintInfoColumn()->SetColor(gui::clRed);  // unchanged
  EXPECT_EQ(UpdateRect(), gui::TRect{});
}

// A painter that reports a 16-pixel image and no state image.
class TImageView : public TBriskViewReportItem {
  QUORVEX_CLASS(TImageView, TBriskViewReportItem)

public:
  using TBriskViewReportItem::TBriskViewReportItem;
  void ImageExtent(TBriskItem*, TBriskColumn*, int Kind, int& Height, int& Width) override {
    Height = Width = Kind == 0 ? 16 : 0;
  }
};

class AutoSize : public Windowed {
protected:
  // Captions go to index 1, the column "second". The longest one sits on a hidden item and another
  // in a second group, so a search that skipped hidden items would stop at four characters instead
  // of six.
  AutoSize() {
    control->Font()->SetName("Courier New");
    control->Font()->SetSize(10);
    control->AddColumn(u"first");
    column = control->AddColumn(u"second");
    TTestGroup* other = control->AddGroup(u"h");
    Caption(control->AddItem(group, u"a"), u"ab");
    Caption(control->AddItem(group, u"b"), u"abcdef")->SetVisible(false);  // counted too
    Caption(control->AddItem(other, u"c"), u"abcd");
    cell = shell::TextExtentForFont(u"x", control->Font()).cx;
    control->TakeLog();
  }
  static TTestItem* Caption(TTestItem* Item, const std::u16string& Text) {
    Item->SetCaptions(1, Text);
    return Item;
  }

  TTestColumn* column;
  int cell = 0;
};

TEST_F(AutoSize, TakesTheWidestCaptionOfEveryItemOfEveryGroup) {
  ASSERT_GT(cell, 0);
  ASSERT_EQ(shell::TextExtentForFont(u"abcdef", control->Font()).cx, 6 * cell);  // fixed metric
  column->AutoSizeToFit();
  EXPECT_EQ(column->Width(), 6 * cell + 8);
  // Once as the painter prepares the font, once more before measuring.
  EXPECT_EQ(control->TakeLog(), (std::vector<std::string>{"ItemPaintText a 1", "ItemPaintText a 1", "ItemPaintText b 1",
                                                          "ItemPaintText b 1", "ItemPaintText c 1", "ItemPaintText c 1"}));
}

TEST_F(AutoSize, AddsTheImageAndTheCheckBox) {
  control->ItemView = TImageView::StaticClass();
  column->AutoSizeToFit();
  // Added to the text and its 8 pixels are the 16 of the image and a gap of 2. Below, an
  // ImageIndent of 5 takes the place of that 2, and the box comes with its own spacing of 3.
  EXPECT_EQ(column->Width(), 6 * cell + 8 + 16 + 2);
  auto* info = new TBriskPaintInfoColumn(control);
  info->CheckKind = 2;
  info->CheckSpacing = 3;
  info->ImageIndent = 5;
  column->SetOwnPaintInfo(info, true);
  column->AutoSizeToFit();
  const int box = gui::RectWidth(shell::CheckBoundManager->GetCheckBounds(12));
  ASSERT_GT(box, 0);
  EXPECT_EQ(column->Width(), 6 * cell + 8 + 16 + 5 + box + 3);
}

TEST_F(AutoSize, RebuildsTheGroupsWhenRowsSelectAsAWhole) {
  control->GroupGrid = TRecordingGrid::StaticClass();
  column->AutoSizeToFit();
  EXPECT_EQ(control->TakeLog().size(), 6u);  // the paint-text events only
  control->Selection()->ReportRowSelect = true;
  // Undoes the first fit, so that the second call has a width to change again.
  column->SetWidth(10);
  control->TakeLog();
  column->AutoSizeToFit();
  const std::vector<std::string> log = control->TakeLog();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[6], "RebuildGrid g");
  EXPECT_EQ(log[7], "RebuildGrid h");
  // The fit must leave no update open, or the control would go on holding back its repaints.
  EXPECT_EQ(control->UpdateCount(), 0);
}

}  // namespace
}  // namespace lv::testing
