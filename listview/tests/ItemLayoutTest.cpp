// The item painters of the view styles: the rectangles each lays out in an item's cell, and
// what its hit tests take.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "listview/CellSize.h"
#include "listview/ControlObjects.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Canvas.h"
#include "shell/drawing/TextDrawing.h"

namespace lv::testing {
namespace {

std::unique_ptr<gui::TImageList> Square(int Size) {
  auto list = std::make_unique<gui::TImageList>();
  list->SetWidth(Size);
  list->SetHeight(Size);
  auto face = Filled(Size, Size, 0x0000FF);
  list->Add(face.get(), nullptr);
  return list;
}

class ItemLayouts : public ListviewTest {
protected:
  ItemLayouts() : control(MakeWindowedListview()) {
    control->ItemView = nullptr;  // the view styles' own painters; cells stay where put
    control->SetImages(isSmall, small.get());
    control->SetImages(isLarge, large.get());
    control->SetImages(isExtraLarge, extraLarge.get());
    group = control->AddGroup(u"g");
    item = control->AddItem(group, u"");
    item->SetImageIndexes(0, 0);
  }
  TBriskRectArrayObject Layout(TBriskItem* Of, TBriskColumn* Column = nullptr) {
    TBriskRectArrayObject rects;
    Of->ItemRectArray(Column, control->ViewCanvas(), rects);
    return rects;
  }
  // The height of Lines lines of the item's font.
  int LinesHigh(int Lines) {
    item->View()->PrepareFont(item, 0, control->ViewCanvas(), false);
    return Lines * control->ViewCanvas()->TextHeight("Wg");
  }

  std::unique_ptr<gui::TImageList> small = Square(16), large = Square(32), extraLarge = Square(48);
  TRecordingListview* control;
  TTestGroup* group;
  TTestItem* item;
};

TEST_F(ItemLayouts, TheIconCentresTheImageAboveACaptionOfTwoLinesUnlessFocused) {
  item->SetDisplayRect({10, 10, 110, 110});
  TBriskRectArrayObject r = Layout(item);
  EXPECT_EQ(r.CellBounds, (gui::TRect{11, 10, 110, 110}));
  EXPECT_EQ(r.ImageArea, (gui::TRect{44, 12, 76, 48}));
  EXPECT_EQ(r.CheckArea, (gui::TRect{11, 48, 11, 110}));
  EXPECT_EQ(r.LabelArea, (gui::TRect{11, 49, 110, 110}));
  // An empty caption is measured as a space: there is always a caption to click.
  EXPECT_GT(r.CaptionArea.right, r.CaptionArea.left);
  EXPECT_EQ(r.CaptionArea.bottom - r.CaptionArea.top, LinesHigh(1));

  item->SetCaptions(0, u"one two three four five six seven eight nine ten");
  r = Layout(item);
  EXPECT_EQ(r.CaptionArea.bottom - r.CaptionArea.top, LinesHigh(2));
  EXPECT_GT(r.FullCaptionArea.bottom - r.FullCaptionArea.top, LinesHigh(2));
  EXPECT_EQ(r.SelectionArea, (gui::TRect{r.CaptionArea.left - 2, r.CaptionArea.top - 2, r.CaptionArea.right + 2,
                                         r.CaptionArea.bottom + 2}));
  control->SetFocus();
  session.PumpUntilIdle();
  ASSERT_TRUE(control->Focused());
  item->SetFocused(true);
  r = Layout(item);
  EXPECT_EQ(r.CaptionArea, r.FullCaptionArea);
}

TEST_F(ItemLayouts, TheSmallIconPutsCheckStateImageAndCaptionSideBySide) {
  control->SetView(elsSmallIcon);
  item->SetDisplayRect({0, 0, 100, 20});
  TBriskRectArrayObject r = Layout(item);
  EXPECT_EQ(r.CheckArea, (gui::TRect{0, 0, 0, 20}));
  EXPECT_EQ(r.StateImageArea, (gui::TRect{0, 0, 0, 20}));  // only the report shows state images
  EXPECT_EQ(r.ImageArea, (gui::TRect{2, 2, 18, 18}));
  EXPECT_EQ(r.LabelArea, (gui::TRect{22, 0, 100, 20}));
  EXPECT_EQ(r.CaptionArea.left, 22);  // left-aligned without a column
  EXPECT_EQ(r.DragSelectArea.left - r.ClickArea.left, int(std::lrint(0.15 * (r.ClickArea.right - r.ClickArea.left))));

  // The image ends within a pixel of the cell's edge: no label and no caption.
  item->SetDisplayRect({0, 0, 19, 20});
  r = Layout(item);
  EXPECT_EQ(r.LabelArea, gui::TRect{});
  EXPECT_EQ(r.SelectionArea, gui::TRect{});
  EXPECT_EQ(r.ClickArea, r.ImageArea);
}

TEST_F(ItemLayouts, AReportCellSpansItsColumnWithinTheGroupsMargins) {
  control->SetShowGroupMargins(true);
  control->PaintInfoGroup()->LeftMargin()->SetVisible(true);
  control->PaintInfoGroup()->LeftMargin()->SetSize(6);
  control->PaintInfoGroup()->RightMargin()->SetVisible(true);
  control->PaintInfoGroup()->RightMargin()->SetSize(4);
  TTestColumn* first = control->AddColumn(u"one");
  first->SetWidth(100);
  TTestColumn* second = control->AddColumn(u"two");
  second->SetWidth(80);
  control->SetView(elsReport);
  item->SetDisplayRect({0, 40, 180, 57});
  EXPECT_EQ(Layout(item, first).CellBounds, (gui::TRect{6, 40, 100, 57}));
  EXPECT_EQ(Layout(item, second).CellBounds, (gui::TRect{100, 40, 176, 57}));
  // Without a column the first positioned one is taken.
  EXPECT_EQ(Layout(item).CellBounds, (gui::TRect{6, 40, 100, 57}));
}

TEST_F(ItemLayouts, AThumbnailHitOnlyOnItsImageIgnoresTheOuterTenth) {
  control->SetView(elsThumbnail);
  item->SetDisplayRect({0, 0, 104, 124});  // the cell is (4, 4, 100, 120)
  const TBriskRectArrayObject r = Layout(item);
  EXPECT_EQ(r.ImageArea, (gui::TRect{4, 4, 100, 120 - LinesHigh(2)}));
  const int inset = 10;  // a tenth of 96, rounded
  TBriskViewItem* view = item->View();
  struct Case {
    gui::TPoint Point;
    bool ImageOnly, Hit;
  } cases[] = {{{4 + inset - 1, 30}, true, false}, {{4 + inset, 30}, true, true},
               {{100 - inset, 30}, true, false},   {{99 - inset, 30}, true, true},
               {{50, r.ImageArea.bottom + 2}, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(view->SelectionHitPoint(item, c.Point, c.ImageOnly), c.Hit) << c.Point.x << "," << c.Point.y;
  // Without the image-only test the caption hits too.
  item->SetCaptions(0, u"cap");
  EXPECT_TRUE(view->SelectionHitPoint(item, {52, Layout(item).CaptionArea.top + 1}, false));
  // Captions hidden: the image takes the whole cell.
  control->PaintInfoItem()->HideCaption = true;
  EXPECT_EQ(Layout(item).ImageArea, (gui::TRect{4, 4, 100, 120}));
  EXPECT_EQ(Layout(item).CaptionArea, gui::TRect{});
}

TEST_F(ItemLayouts, TileDetailLinesStopAtTheFirstThatDoesNotFit) {
  control->SetView(elsTile);
  item->SetCaptions(0, u"Name");
  item->SetCaptions(1, u"Kind");
  item->SetCaptions(2, u"Size");
  item->Details = {0, 1, 2};
  const int line = LinesHigh(1);
  struct Case {
    int CellHeight;
    size_t Lines;
  } cases[] = {{3 * line + 8, 3}, {3 * line + 7, 2}, {line + 8, 1}, {line + 7, 0}};
  for (const Case& c : cases) {
    // The frame of 4 leaves CellHeight - 8 for the lines.
    item->SetDisplayRect({0, 0, 300, c.CellHeight});
    const TBriskRectArrayObject r = Layout(item);
    EXPECT_EQ(r.CaptionLineAreas.size(), c.Lines) << c.CellHeight;
    if (c.Lines > 1) {
      EXPECT_EQ(r.CaptionLineAreas[1].top, r.CaptionLineAreas[0].bottom);
    }
  }
}

TEST_F(ItemLayouts, ReportThumbnailsAreAsHighAsTheFirstGroupsRowsAllow) {
  control->SetView(elsReportThumb);
  control->CellSize(elsReportThumb)->SetHeight(44);
  int height = 0, width = 0;
  item->View()->ImageExtent(item, nullptr, 0, height, width);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(width, 60);
  control->CellSize(elsReportThumb)->SetHeight(35);  // 31 x 46.5, rounded to even
  item->View()->ImageExtent(item, nullptr, 0, height, width);
  EXPECT_EQ(width, 46);
}

// The widest visible caption of any group sets the automatic cell width.
TEST_F(ItemLayouts, AutomaticCellsTakeTheWidestCaption) {
  control->GroupGrid = nullptr;
  control->SetView(elsSmallIcon);
  TBriskCellSize* size = control->CellSize(elsSmallIcon);
  size->SetAutoSizeCaption(true);
  TTestItem* wide = control->AddItem(control->AddGroup(u"h"), u"a much wider caption");
  wide->SetImageIndexes(0, 0);
  control->RebuildGroups(true);
  control->ViewCanvas()->SetFont(control->Font());
  const int caption = shell::TextExtentOnCanvas(u"a much wider caption", control->ViewCanvas()).cx;
  EXPECT_EQ(size->AutoWidth(), 16 + caption + 18);
  EXPECT_EQ(wide->DisplayRect().right - wide->DisplayRect().left, size->AutoWidth());
  // The stored width is left alone; setting it again to the same value changes nothing.
  const int stored = size->AutoWidth();
  size->SetWidth(stored);
  EXPECT_EQ(size->AutoWidth(), stored);
}

}  // namespace
}  // namespace lv::testing
