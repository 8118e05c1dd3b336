// The grid layouts on a real control: where the grid, report, list and grid-view flows put
// items and groups, how navigation moves between the cells, and where a drop inserts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/tests/ListviewTestKit.h"

namespace lv::testing {
namespace {

std::string Str(const gui::TRect& R) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", int(R.left), int(R.top), int(R.right), int(R.bottom));
  return text;
}

// Groups "a" (seven items), "b" (two, collapsed) and "c" (three, the middle one hidden) on
// a 400 x 300 control with margins: header 20, footer 10, left 6, right 4.
class GridLayouts : public ListviewTest {
protected:
  GridLayouts() {
    control = MakeWindowedListview();
    control->ItemView = control->GroupGrid = nullptr;
    control->SetShowGroupMargins(true);
    TBriskPaintInfoBaseGroup* info = control->PaintInfoGroup();
    info->HeaderMargin()->SetSize(20);
    info->FooterMargin()->SetVisible(true);
    info->FooterMargin()->SetSize(10);
    info->LeftMargin()->SetVisible(true);
    info->LeftMargin()->SetSize(6);
    info->RightMargin()->SetVisible(true);
    info->RightMargin()->SetSize(4);
    control->CellSize(elsIcon)->SetSize(50, 40);
    control->BeginUpdate();
    a = Group(u"a", 7);
    b = Group(u"b", 2);
    b->SetExpanded(false);
    c = Group(u"c", 3);
    c->Items()->Items(1)->SetVisible(false);
    control->EndUpdate();
    Rebuild();
  }
  TTestGroup* Group(const std::u16string& Name, int Items) {
    TTestGroup* group = control->AddGroup(Name);
    for (int i = 0; i < Items; ++i) control->AddItem(group, Name + char16_t(u'0' + i));
    return group;
  }
  void Rebuild() { control->Groups()->Rebuild(true); }
  TBriskItem* Item(TBriskGroup* Group, int Index) { return Group->Items()->Items(Index); }
  // "name rect visible-index index-in-group" for every item of Group.
  std::vector<std::string> Cells(TBriskGroup* Group) {
    std::vector<std::string> out;
    for (int i = 0; i < Group->ItemCount(); ++i) {
      TBriskItem* item = Item(Group, i);
      out.push_back(NameOf(item) + " " + Str(item->DisplayRect()) + " " + std::to_string(item->VisibleIndex()) + " " +
                    std::to_string(item->VisibleIndexInGroup()));
    }
    return out;
  }
  std::string Grid(TBriskGroup* Group) {
    return Str(Group->DisplayRect()) + " " + std::to_string(Group->Grid()->CellColumns()) + "x" +
           std::to_string(Group->Grid()->CellRows());
  }

  TRecordingListview* control;
  TTestGroup *a, *b, *c;
};

// The client is 400 wide without a vertical bar, whose width (16) is kept free: 383 for
// cells, so seven 50-wide cells fit between the margins of 6 and 4.
TEST_F(GridLayouts, TheGridFillsRowsAndStacksTheGroups) {
  EXPECT_EQ(Grid(a), "(0,0,383,70) 7x1");
  EXPECT_EQ(Cells(a)[0], "a0 (6,20,56,60) 0 0");
  EXPECT_EQ(Cells(a)[6], "a6 (306,20,356,60) 6 6");
  // Collapsed: header plus footer high, no cells, its items numbered no more.
  EXPECT_EQ(Grid(b), "(0,70,383,100) 0x0");
  EXPECT_TRUE(b->VisibleItems().empty());
  EXPECT_EQ(Grid(c), "(0,100,383,170) 7x1");
  EXPECT_EQ(Cells(c), (std::vector<std::string>{"c0 (6,120,56,160) 7 0", "c1 (56,120,56,160) -1 -1",
                                                "c2 (56,120,106,160) 8 1"}));
  EXPECT_EQ(control->Scrollbars()->ViewRect(), (gui::TRect{0, 0, 383, 170}));

  // Narrower than one cell with its margins: one cell a row, the group as wide as that.
  control->SetBounds(10, 10, 30, 300);
  Rebuild();
  EXPECT_EQ(Grid(a), "(0,0,60,310) 1x7");
  EXPECT_EQ(Cells(a)[1], "a1 (6,60,56,100) 1 1");
}

TEST_F(GridLayouts, ACollapsingGroupPassesTheFocusOnAndAHiddenOneTakesNoRoom) {
  TBriskSelectionManager* selection = control->Selection();
  selection->MultiSelect = true;
  Item(a, 6)->SetFocused(true);
  Item(a, 2)->SetSelected(true);
  a->SetExpanded(false);
  EXPECT_EQ(selection->FocusedItem(), Item(c, 0));
  EXPECT_EQ(Grid(a), "(0,0,383,30) 0x0");

  a->SetExpanded(true);
  Item(a, 6)->SetFocused(true);
  a->SetVisible(false);
  Rebuild();
  EXPECT_EQ(selection->SelectedCount(), 0);
  EXPECT_FALSE(Item(a, 6)->Focused());
  EXPECT_EQ(a->DisplayRect().bottom - a->DisplayRect().top, 0);
  EXPECT_EQ(Grid(b), "(0,0,383,30) 0x0");
  EXPECT_EQ(Cells(c)[0], "c0 (6,50,56,90) 0 0");
}

// Report rows span the positioned columns (100 + 80) less the right margin; the first row
// starts below the header margin, and the last group ends 4 below its last row.
TEST_F(GridLayouts, TheReportStacksOneRowAnItem) {
  control->AddColumn(u"one")->SetWidth(100);
  control->AddColumn(u"two")->SetWidth(80);
  control->SetView(elsReport);
  Rebuild();
  EXPECT_EQ(Str(a->DisplayRect()), "(0,2,180,151)");
  EXPECT_EQ(Cells(a)[0], "a0 (6,22,176,39) 0 0");
  EXPECT_EQ(Cells(a)[6], "a6 (6,124,176,141) 6 6");
  EXPECT_EQ(Str(b->DisplayRect()), "(0,151,180,181)");
  EXPECT_EQ(Str(c->DisplayRect()), "(0,181,180,239)");
  EXPECT_EQ(Cells(c), (std::vector<std::string>{"c0 (6,201,176,218) 7 0", "c1 (6,218,176,218) -1 -1",
                                                "c2 (6,218,176,235) 8 1"}));
  EXPECT_EQ(a->Grid()->CellColumns(), 1);
}

// The list fills columns of 75 x 75 cells top to bottom: three fit in 300 between the header
// margin of 20 and the footer of 10. A group without cells is as wide as its header.
TEST_F(GridLayouts, TheListFillsColumnsAndLaysTheGroupsSideBySide) {
  control->SetView(elsList);
  Rebuild();
  EXPECT_EQ(Grid(a), "(0,0,235,300) 3x3");
  EXPECT_EQ(Cells(a)[2], "a2 (6,170,81,245) 2 2");
  EXPECT_EQ(Cells(a)[3], "a3 (81,20,156,95) 3 3");
  EXPECT_EQ(Cells(a)[6], "a6 (156,20,231,95) 6 6");
  EXPECT_EQ(b->DisplayRect().left, 235);
  EXPECT_GT(b->DisplayRect().right, 235 + 10);
  EXPECT_EQ(b->Grid()->CellColumns(), 0);
  const int left = b->DisplayRect().right;
  EXPECT_EQ(Grid(c), Str({left, 0, left + 6 + 75 + 4, 300}) + " 1x3");
  EXPECT_EQ(Cells(c)[1], "c1 (" + std::to_string(left + 6) + ",95," + std::to_string(left + 6) + ",170) -1 -1");
}

// One item under each header column; without columns no item has a place.
TEST_F(GridLayouts, TheGridViewPutsAnItemUnderEachColumn) {
  for (int i = 0; i < 3; ++i) control->AddColumn(u"col")->SetWidth(60);
  control->SetView(elsGrid);
  Rebuild();
  EXPECT_EQ(Grid(a), "(0,0,180,81) 3x3");
  EXPECT_EQ(Cells(a)[2], "a2 (126,20,186,37) 2 2");
  EXPECT_EQ(Cells(a)[3], "a3 (6,37,66,54) 3 3");
  EXPECT_EQ(Cells(a)[6], "a6 (6,54,66,71) 6 6");

  control->Header()->Columns()->Clear();
  Rebuild();
  EXPECT_EQ(Grid(a), "(0,0,0,30) 0x0");
  EXPECT_TRUE(a->VisibleItems().empty());
  EXPECT_EQ(Grid(c), "(0,60,0,90) 0x0");
}


// Cells and margins as large as a number holds are held to the coordinate range, and rows,
// columns and groups of them stop at its edge: every item's and group's rectangle stays
// upright, in every view.
TEST_F(GridLayouts, CellsAndMarginsAtTheLimitsKeepEveryRectangleUpright) {
  constexpr int limit = win::gdi::kCoordLimit;
  for (int i = 0; i < 3; ++i) control->AddColumn(u"col")->SetWidth(MaxColumnWidth);
  TBriskPaintInfoBaseGroup* info = control->PaintInfoGroup();
  TBriskMargin* const margins[] = {info->HeaderMargin(), info->FooterMargin(), info->LeftMargin(), info->RightMargin()};
  for (TBriskMargin* margin : margins) {
    margin->SetSize(INT32_MAX);
    EXPECT_EQ(margin->Size(), limit);
  }
  const auto upright = [&](const gui::TRect& R) {
    return R.left <= R.right && R.top <= R.bottom && R.left >= -limit && R.right <= limit && R.top >= -limit &&
           R.bottom <= limit;
  };
  for (TBriskViewStyle style : {elsIcon, elsSmallIcon, elsList, elsReport, elsThumbnail, elsTile, elsGrid}) {
    SCOPED_TRACE(BriskViewStyleNames[style]);
    TBriskCellSize* cell = control->CellSize(style);
    cell->SetSize(INT32_MAX, INT32_MAX);
    EXPECT_EQ(cell->Width(), MaxCellSize);
    EXPECT_EQ(cell->Height(), MaxCellSize);
    control->SetView(style);
    Rebuild();
    for (TTestGroup* group : {a, b, c}) {
      EXPECT_TRUE(upright(group->DisplayRect())) << Str(group->DisplayRect());
      for (int i = 0; i < group->ItemCount(); ++i)
        EXPECT_TRUE(upright(Item(group, i)->DisplayRect())) << Str(Item(group, i)->DisplayRect());
    }
    // The rows went on to the edge of the range: the last group ends there.
    EXPECT_EQ(style == elsList ? c->DisplayRect().right : c->DisplayRect().bottom, limit);
  }
}

struct TMove {
  const char* From;
  TBriskAdjacentDirection Direction;
  const char* To;  // "nil" for none
};

class GridNavigation : public GridLayouts {
protected:
  // Three cells a row (a: 3 + 3 + 1), three cells a column in the list.
  GridNavigation() { control->SetBounds(10, 10, 200, 300); }
  TBriskItem* Named(const std::string& Name) {
    TTestGroup* group = Name[0] == 'a' ? a : Name[0] == 'b' ? b : c;
    return Item(group, Name[1] - '0');
  }
  void Check(const std::vector<TMove>& Moves) {
    for (const TMove& m : Moves) {
      TBriskItem* from = Named(m.From);
      EXPECT_EQ(NameOf(from->OwnerGroup()->Grid()->AdjacentItem(from, m.Direction)), m.To)
          << m.From << " " << int(m.Direction);
    }
  }
};

TEST_F(GridNavigation, TheGridMovesByCellsAndCrossesGroups) {
  Rebuild();
  ASSERT_EQ(a->Grid()->CellColumns(), 3);
  Check({{"a0", eadLeft, "a0"},  {"c0", eadLeft, "a6"},  {"a6", eadRight, "c0"}, {"c2", eadRight, "c2"},
         {"a4", eadUp, "a1"},    {"a1", eadUp, "nil"},   {"c0", eadUp, "a6"},    {"c2", eadUp, "a4"},
         {"a1", eadDown, "a4"},  {"a4", eadDown, "a6"},  {"a6", eadDown, "c0"},  {"c2", eadDown, "nil"},
         {"c1", eadLeft, "nil"}, {"c1", eadDown, "nil"}, {"c1", eadPageUp, "nil"}});
}

TEST_F(GridNavigation, TheListMovesByColumnsAndPagesWithinAColumn) {
  control->SetView(elsList);
  Rebuild();
  ASSERT_EQ(a->Grid()->CellRows(), 3);
  Check({{"a4", eadLeft, "a1"},     {"a1", eadLeft, "a1"},     {"c2", eadLeft, "a4"},    {"c0", eadLeft, "a6"},
         {"a1", eadRight, "a4"},    {"a4", eadRight, "a6"},    {"a6", eadRight, "c0"},   {"c2", eadRight, "c2"},
         {"a0", eadUp, "a0"},       {"c0", eadUp, "a6"},       {"a6", eadDown, "c0"},    {"c2", eadDown, "c2"},
         {"a0", eadPageDown, "a2"}, {"a6", eadPageDown, "a6"}, {"a5", eadPageUp, "a3"},  {"a3", eadPageUp, "a3"},
         {"c1", eadRight, "nil"}});
}

TEST_F(GridNavigation, TheReportMovesByRowsAndPagesByTheViewport) {
  control->AddColumn(u"one")->SetWidth(100);
  control->SetView(elsReport);
  Rebuild();
  Check({{"a0", eadUp, "nil"},      {"a6", eadDown, "c0"},       {"c0", eadUp, "a6"}, {"c2", eadDown, "nil"},
         {"a0", eadPageDown, "c2"}, {"c2", eadPageDown, "nil"},  {"c2", eadPageUp, "a0"},
         {"a3", eadLeft, "a2"},     {"c1", eadUp, "nil"}});
}

TEST_F(GridLayouts, ADropInsertsBeforeOrAfterTheItemByItsMiddle) {
  struct Case {
    gui::TPoint Point;
    TBriskGroup* Group;
    int Index;
  } cases[] = {{{60, 30}, a, 1}, {{90, 30}, a, 2}, {{380, 30}, a, -1}, {{60, 250}, nullptr, -1}};
  for (const Case& k : cases) {
    int index = 7;
    EXPECT_EQ(a->Grid()->InsertPosition(k.Point, index), k.Group) << k.Point.x << "," << k.Point.y;
    EXPECT_EQ(index, k.Index) << k.Point.x << "," << k.Point.y;
  }
  // The list, report and tile layouts take no drops.
  for (TBriskViewStyle style : {elsList, elsReport, elsTile}) {
    control->SetView(style);
    int index = 7;
    EXPECT_EQ(a->Grid()->InsertPosition({60, 30}, index), nullptr) << int(style);
    EXPECT_EQ(index, -1);
  }
}

}  // namespace
}  // namespace lv::testing
