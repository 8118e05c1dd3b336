// How items, groups and columns answer the state protocol, and the group and column
// operations of their own.
#include <gtest/gtest.h>

#include "listview/StoredObjects.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/win/user/WinEvents.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

// The values index the targets array in the table test, so their order must match item, group,
// column there.
enum Target { kItem, kGroup, kColumn };

// One change to the item "a" of group "g", to "g" itself or to the column "c".
struct TableCase {
  // Becomes the last part of the generated test name, so it has to be unique in the table and made
  // of letters, digits or underscores.
  const char* name;
  Target target;
  // Log entries the control answers with a refusal, spelled exactly as they appear in the log,
  // object name included. A refused change leaves its "Changing" entry in the log and no "Changed"
  // entry after it.
  std::set<std::string> vetoes;
  // Takes the common base class so that one action, such as Focus, can serve items, groups and
  // columns alike.
  std::function<void(TBriskCollectionItem*)> action;
  // The whole log the action must leave, in order. An empty list means the control is neither
  // asked nor told.
  Log events;
  // The complete state word of the target after the action, not just the bit that was changed, so
  // side effects on other bits show up too.
  uint16_t state;
};

class PermissionTable : public ListviewTest, public ::testing::WithParamInterface<TableCase> {};

// Builds the same small control for each row, applies the action to one of its three objects and
// compares both the log and the resulting state word. The item and the group are always both
// present, which is how a group's action can show its effect on the item.
TEST_P(PermissionTable, AsksAndTellsTheControl) {
  const TableCase& c = GetParam();
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  TTestColumn* column = lv->AddColumn(u"c");
  TBriskCollectionItem* targets[] = {item, group, column};
  // The vetoes go in after the objects are built, and the log is emptied next, so neither the
  // refusals nor the entries of the set-up mix with those of the action.
  lv->Vetoes = c.vetoes;
  lv->TakeLog();
  c.action(targets[c.target]);
  EXPECT_EQ(lv->TakeLog(), c.events);
  // The state is streamed in hexadecimal so that a failure can be compared with the table
  // directly.
  EXPECT_EQ(targets[c.target]->State(), c.state) << std::hex << targets[c.target]->State();
}

auto Check = [](TBriskCollectionItem* o) { o->SetChecked(true); };
auto Disable = [](TBriskCollectionItem* o) { o->SetEnabled(false); };
auto Focus = [](TBriskCollectionItem* o) { o->SetFocused(true); };
auto Select = [](TBriskCollectionItem* o) { o->SetSelected(true); };
auto Hide = [](TBriskCollectionItem* o) { o->SetVisible(false); };
// Passes the same point both times. The group row expects (1,2) when it turns hot but (0,0) when
// it turns cold, so the point given with false is not passed on.
auto HotAndCold = [](TBriskCollectionItem* o) {
  o->SetHot(true, {1, 2});
  o->SetHot(false, {1, 2});
};

// The states can be read by comparing rows. An untouched item or column stands at 0x0880, a group
// at 0x0881 because its check is already set. Focus adds 0x0100, the initialising that comes with
// an item's focus 0x0200, selection 0x0400 and hot 0x1000; hiding clears 0x0800 and disabling
// clears 0x0080. Selecting an item therefore gives 0x0880 + 0x0100 + 0x0200 + 0x0400 = 0x0F80.
INSTANTIATE_TEST_SUITE_P(
    Objects, PermissionTable,
    ::testing::Values(
        // Taking the focus lays the item out, which initialises it.
        TableCase{"ItemFocus", kItem, {}, Focus, {"ItemFocusChanging a", "ItemFocusChanged a", "ItemInitialize a"},
                  0x0B80},
        TableCase{"ItemFocusRefused", kItem, {"ItemFocusChanging a"}, Focus, {"ItemFocusChanging a"}, 0x0880},
        TableCase{"ItemSelectionTakesTheFocus", kItem, {}, Select,
                  {"ItemSelectionChanging a", "ItemFocusChanging a", "ItemFocusChanged a", "ItemInitialize a",
                   "ItemSelectionsChanged", "ItemSelectionChanged a"},
                  0x0F80},
        TableCase{"ItemSelectionRefused", kItem, {"ItemSelectionChanging a"}, Select, {"ItemSelectionChanging a"},
                  0x0880},
        TableCase{"ItemHide", kItem, {}, Hide, {"ItemVisibilityChanging a", "ItemVisibilityChanged a"}, 0x0080},
        TableCase{"ItemHideRefused", kItem, {"ItemVisibilityChanging a"}, Hide, {"ItemVisibilityChanging a"},
                  0x0880},
        TableCase{"ItemDisableRefused", kItem, {"ItemEnableChanging a"}, Disable, {"ItemEnableChanging a"}, 0x0880},
        TableCase{"GroupCheckIsAlreadySet", kGroup, {}, Check, {}, 0x0881},
        TableCase{"GroupNeverTakesFocus", kGroup, {}, Focus, {}, 0x0881},
        TableCase{"GroupSelection", kGroup, {}, Select, {"GroupSelectionChanging g", "GroupSelectionChanged g"},
                  0x0C81},
        TableCase{"GroupSelectionRefused", kGroup, {"GroupSelectionChanging g"}, Select,
                  {"GroupSelectionChanging g"}, 0x0881},
        TableCase{"GroupHideHidesItemsFirst", kGroup, {}, Hide,
                  {"GroupVisibilityChanging g", "ItemVisibilityChanging a", "ItemVisibilityChanged a",
                   "GroupVisibilityChanged g"},
                  0x0080},
        TableCase{"GroupHideRefused", kGroup, {"GroupVisibilityChanging g"}, Hide, {"GroupVisibilityChanging g"},
                  0x0881},
        TableCase{"GroupShowShowsItemsAfter", kGroup, {},
                  [](TBriskCollectionItem* o) {
                    // Hides first so that there is something to show, then drops the entries of
                    // the hiding so that just the showing is compared. The expected 0x0880 instead
                    // of 0x0881 records that the group loses its check when hidden and does not
                    // get it back when shown.
                    o->SetVisible(false);
                    static_cast<TRecordingListview*>(o->OwnerListview())->Log.clear();
                    o->SetVisible(true);
                  },
                  {"GroupVisibilityChanging g", "GroupVisibilityChanged g", "ItemVisibilityChanging a",
                   "ItemVisibilityChanged a"},
                  0x0880},
        TableCase{"GroupDisableDisablesItems", kGroup, {}, Disable, {"ItemEnableChanging a", "ItemEnableChanged a"},
                  0x0801},
        TableCase{"GroupHotTrack", kGroup, {}, HotAndCold, {"GroupHotTrack g 0 (1,2)", "GroupHotTrack g 1 (0,0)"},
                  0x0881},
        TableCase{"ColumnCheck", kColumn, {}, Check, {"ColumnCheckChanging c", "ColumnCheckChanged c"}, 0x0881},
        TableCase{"ColumnCheckRefused", kColumn, {"ColumnCheckChanging c"}, Check, {"ColumnCheckChanging c"}, 0x0880},
        TableCase{"ColumnDisable", kColumn, {}, Disable, {"ColumnEnableChanging c", "ColumnEnableChanged c"}, 0x0800},
        TableCase{"ColumnFocus", kColumn, {}, Focus, {"ColumnFocusChanging c", "ColumnFocusChanged c"}, 0x0980},
        TableCase{"ColumnSelection", kColumn, {}, Select, {"ColumnSelectionChanging c", "ColumnSelectionChanged c"},
                  0x0C80},
        TableCase{"ColumnHideInsideAnUpdate", kColumn, {}, Hide,
                  {"ColumnVisibilityChanging c", "ColumnVisibilityChanged c update 1"}, 0x0080},
        TableCase{"ColumnHideRefused", kColumn, {"ColumnVisibilityChanging c"}, Hide,
                  {"ColumnVisibilityChanging c"}, 0x0880},
        TableCase{"ColumnHotTellsNobody", kColumn, {}, [](TBriskCollectionItem* o) { o->SetHot(true); }, {},
                  0x1880}),
    [](const auto& info) { return std::string(info.param.name); });

// An item cannot be made visible on its own inside a hidden group; it comes back when the group
// does.
TEST_F(ListviewTest, ItemsStayHiddenWhileTheirGroupIs) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  // Hides the item along with the group. The log is emptied afterwards because both of them report
  // it.
  group->SetVisible(false);
  lv->TakeLog();
  item->SetVisible(true);  // refused without asking
  EXPECT_TRUE(lv->TakeLog().empty());
  EXPECT_FALSE(item->Visible());
  group->SetVisible(true);
  EXPECT_TRUE(item->Visible());
}

TEST_F(ListviewTest, CheckingAGroupReachesVisibleItemsUncheckingReachesAll) {
  // Without this the hidden item could not be relied on to keep its check, and the unchecking
  // below needs a hidden item that is still checked.
  lv->SetPreserveChecksOnHide(true);
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* a = lv->AddItem(group, u"a");
  lv->AddItem(group, u"b");
  TTestItem* c = lv->AddItem(group, u"c");
  a->SetChecked(true);
  c->SetChecked(true);
  c->SetVisible(false);  // keeps its check
  lv->TakeLog();
  // Unchecking also reaches the hidden c. The item b raises nothing because it was never checked,
  // so a change that changes nothing stays silent.
  group->SetChecked(false);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemCheckChanging a", "ItemCheckChanged a", "ItemCheckChanging c",
                                "ItemCheckChanged c"}));
  // Checking passes over the hidden c, so a and b are checked and c stays as the unchecking left
  // it.
  group->SetChecked(true);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemCheckChanging a", "ItemCheckChanged a", "ItemCheckChanging b",
                                "ItemCheckChanged b"}));
  EXPECT_FALSE(c->Checked());
  // Counts a and b. The manager's count has to follow checks made through the group as well as
  // those made on single items.
  EXPECT_EQ(lv->CheckManager()->CheckedCount, 2);
  // A disabled group cannot be checked or unchecked.
  group->SetEnabled(false);
  // Disabling the group disables its items, which log that; those entries are dropped so that the
  // log shows the refused unchecking alone.
  lv->TakeLog();
  group->SetChecked(false);
  EXPECT_TRUE(group->Checked());
  EXPECT_TRUE(lv->TakeLog().empty());
}

// Checks the order of two notifications: accessibility clients get the state change first, then
// the control's own handler runs. The number of system events already recorded is sampled inside
// the handler to prove it.
TEST_F(ListviewTest, ExpandingRaisesTheStateEventBeforeTellingTheControl) {
  TRecordingListview* control = MakeWindowedListview();
  // The recording grid puts its rebuilds into the control's log, so the log shows that each real
  // change rebuilds the grid once, after the control has been told.
  control->GroupGrid = TRecordingGrid::StaticClass();
  TTestGroup* group = control->AddGroup(u"g");
  win::WinEventRecorder events;
  size_t eventsAtExpand = 0;
  // Collapsing has raised one event and expanding raises the second. Reading 2 here means the
  // second was out before the handler ran; the opposite order would read 1.
  control->OnGroupExpand = [&](TBriskGroup*) { eventsAtExpand = events.Events().size(); };
  control->TakeLog();
  group->SetExpanded(false);
  group->SetExpanded(false);  // unchanged
  group->SetExpanded(true);
  EXPECT_EQ(control->TakeLog(), (Log{"GroupCollapse g", "RebuildGrid g", "GroupExpand g", "RebuildGrid g"}));
  EXPECT_EQ(eventsAtExpand, 2u);
  EXPECT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[1].event, win::EVENT_OBJECT_STATECHANGE);
  EXPECT_EQ(events.Events()[1].idObject, win::OBJID_CLIENT);
  // Every update opened while expanding or collapsing must be closed again, or the control would
  // be left inside an update.
  EXPECT_EQ(control->UpdateCount(), 0);
  // A paint info that forbids expanding makes the group ignore it.
  control->PaintInfoGroup()->CanExpand = false;
  group->SetExpanded(false);
  EXPECT_TRUE(group->Expanded());
  EXPECT_TRUE(control->TakeLog().empty());
  EXPECT_EQ(events.Events().size(), 2u);
}

// The group's rectangle is cut down by its margins, each of which counts only if it is visible and
// the control shows group margins at all.
TEST_F(ListviewTest, GroupRectanglesLeaveOutTheShownMargins) {
  TTestGroup* group = lv->AddGroup(u"g");
  // This rectangle is 300 wide and 200 high; the margins below are taken from its edges.
  group->SetDisplayRect({10, 100, 310, 300});
  TBriskPaintInfoBaseGroup* info = lv->PaintInfoGroup();
  info->HeaderMargin()->SetSize(20);
  info->FooterMargin()->SetSize(15);
  info->FooterMargin()->SetVisible(true);
  info->LeftMargin()->SetSize(5);
  info->LeftMargin()->SetVisible(true);
  // Wider than the whole group, so that showing it later pushes the right edge past the left one.
  info->RightMargin()->SetSize(400);  // hidden
  // Without group margins nothing is taken off.
  EXPECT_EQ(group->BoundsRectTopMargin(), gui::TRect{});
  EXPECT_EQ(group->ClientRect(), (gui::TRect{10, 100, 310, 300}));
  lv->SetShowGroupMargins(true);
  // The side margins run the full height: the top margin starts at 10 + 5 = 15, beside the left
  // margin, and ends at 100 + 20 = 120. The bottom one starts at 300 - 15 = 285.
  EXPECT_EQ(group->BoundsRectTopMargin(), (gui::TRect{15, 100, 310, 120}));
  EXPECT_EQ(group->BoundsRectBottomMargin(), (gui::TRect{15, 285, 310, 300}));
  EXPECT_EQ(group->ClientRect(), (gui::TRect{15, 120, 310, 285}));
  info->RightMargin()->SetVisible(true);
  // The raw rectangle may be inverted: 310 - 400 = -90 lies left of 15.
  EXPECT_EQ(group->ClientRect(), (gui::TRect{15, 120, -90, 285}));
  // The normalised form moves the right edge up to the left one, giving an empty rectangle at 15
  // rather than swapping the two edges.
  EXPECT_EQ(group->ClientRectNormal(), (gui::TRect{15, 120, 15, 285}));
  info->HeaderMargin()->SetVisible(false);
  EXPECT_EQ(group->BoundsRectTopMargin(), gui::TRect{});
}

TEST_F(ListviewTest, GroupsFindTheirItems) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* a = lv->AddItem(group, u"a");
  TTestItem* b = lv->AddItem(group, u"b");
  a->SetDisplayRect({0, 0, 10, 10});
  b->SetDisplayRect({10, 0, 20, 10});
  b->SetVisible(false);
  // Hit testing goes by the display rectangle alone. The point 12 lies within b, which spans 10 to
  // 20, while 25 is beyond both items.
  EXPECT_EQ(group->ItemByPoint({12, 5}), b);  // visible or not
  EXPECT_EQ(group->ItemByPoint({25, 5}), nullptr);
  // The list is filled by hand, so the lookups do not depend on a layout having run.
  group->VisibleItems() = {a};
  EXPECT_EQ(group->VisibleItem(0), a);
  // An index past the end or below zero gives null, so callers may probe without checking the
  // count first.
  EXPECT_EQ(group->VisibleItem(1), nullptr);
  EXPECT_EQ(group->VisibleItem(-1), nullptr);
  // Deleting an item takes it out of the visible list at once.
  group->Items()->Delete(0);
  EXPECT_EQ(group->VisibleCount(), 0);
  // Indexes close up after a deletion: b moves from 1 to 0.
  EXPECT_EQ(b->Index(), 0);
}

// Columns are numbered in the order they were added. Column "moved" is sent to position "to", and
// positions[i] is where column i must end up.
struct PositionCase {
  int columns, moved, to;
  std::vector<int> positions;
};

class ColumnPositions : public ListviewTest, public ::testing::WithParamInterface<PositionCase> {};

// Moving a column keeps the positions a gapless sequence: the columns between the old and the new
// place shift by one towards the gap.
TEST_P(ColumnPositions, ShiftTheColumnsBetween) {
  const PositionCase& c = GetParam();
  std::vector<TTestColumn*> columns;
  for (int i = 0; i < c.columns; ++i) columns.push_back(lv->AddColumn(std::u16string(1, char16_t(u'0' + i))));
  columns[size_t(c.moved)]->SetPosition(c.to);
  std::vector<int> positions;
  for (TTestColumn* column : columns) positions.push_back(column->Position());
  EXPECT_EQ(positions, c.positions);
  // The header shows them side by side in that order.
  int left = 0;
  // Walks the columns by position, not by index. Each must start where the one before it ended, so
  // a position that was updated without a new layout is caught here.
  for (TBriskColumn* column : lv->Header()->Positions()) {
    EXPECT_EQ(column->DisplayRect().left, left);
    left = column->DisplayRect().right;
  }
  // A column that was given no width is 50 wide.
  EXPECT_EQ(left, 50 * c.columns);
}

// In the first case column 0 goes to 2, so columns 1 and 2 step down to 0 and 1 and column 3
// stays: {2, 0, 1, 3}. The second moves the other way. Targets out of range are bounded to the
// ends, 7 to 2 and -4 to 0 among three columns, and a move to the column's own place changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Header, ColumnPositions,
                         ::testing::Values(PositionCase{4, 0, 2, {2, 0, 1, 3}}, PositionCase{4, 3, 1, {0, 2, 3, 1}},
                                           PositionCase{3, 0, 7, {2, 0, 1}}, PositionCase{3, 2, -4, {1, 2, 0}},
                                           PositionCase{3, 1, 1, {0, 1, 2}}, PositionCase{1, 0, 5, {0}}));

TEST_F(ListviewTest, ColumnWidthIsNeverNegativeAndAnUnchangedWidthDoesNothing) {
  lv->SetView(elsReport);
  TTestColumn* first = lv->AddColumn(u"a");
  TTestColumn* second = lv->AddColumn(u"b");
  // An odd rectangle serves as a marker: 7 matches no sum of the widths, so it survives only if
  // nothing writes the view rectangle.
  lv->Scrollbars()->SetViewRect({0, 0, 7, 9}, false);
  // The width is 50 already, so the setter must leave before it touches the view rectangle.
  first->SetWidth(50);
  EXPECT_EQ(lv->Scrollbars()->ViewRect(), (gui::TRect{0, 0, 7, 9}));
  // Bounded to 0. The right edge of the view rectangle becomes the new total, 0 + 50, and its
  // bottom stays at 9. The second column moves to the left edge.
  first->SetWidth(-1);
  EXPECT_EQ(first->Width(), 0);
  EXPECT_EQ(lv->Scrollbars()->ViewRect(), (gui::TRect{0, 0, 50, 9}));
  EXPECT_EQ(second->DisplayRect(), (gui::TRect{0, 0, 50, 20}));
  // Outside the report views the view rectangle stays as the layout made it.
  lv->SetView(elsIcon);
  lv->Scrollbars()->SetViewRect({0, 0, 7, 9}, false);
  second->SetWidth(80);
  EXPECT_EQ(lv->Scrollbars()->ViewRect(), (gui::TRect{0, 0, 7, 9}));
  // The header still follows the new width, 0 + 80, even though the view rectangle does not.
  EXPECT_EQ(lv->Header()->TotalWidth(), 80);
}

// Widths at the ends of int: each is bounded as it enters, and the columns side by side never
// overflow into inverted rectangles however many there are.
TEST_F(ListviewTest, ColumnWidthsAtTheirLimitsKeepTheHeaderInOrder) {
  constexpr int kMax = MaxColumnWidth;
  // For column i, widths[i] is the width it must report and rights[i] the right edge it must be
  // drawn to. The two differ once the running total reaches the bound.
  struct Case {
    const char* name;
    std::vector<int> given;
    bool stored;  // through SetStoredFields, else SetWidth
    std::vector<int> widths, rights;
  };
  const std::vector<int> huge(20, 0x7FFFFFFF), bounded(20, kMax);
  // The third case shows both bounds at work: the first column ends at kMax - 1, and the second
  // keeps its width of 5 but its right edge stops at kMax, leaving one unit of it in the layout.
  // In the first case the second column starts and ends at kMax, so it is empty but not inverted.
  for (const Case& c : {Case{"twice the largest int", {0x7FFFFFFF, 0x7FFFFFFF}, false, {kMax, kMax}, {kMax, kMax}},
                        Case{"the smallest int", {INT_MIN, 0x7FFFFFFF}, false, {0, kMax}, {0, kMax}},
                        Case{"up to the bound", {kMax - 1, 5}, false, {kMax - 1, 5}, {kMax - 1, kMax}},
                        Case{"stored, many", huge, true, bounded, bounded}}) {
    SCOPED_TRACE(c.name);
    // The cases share one control, so the columns of the case before have to go first.
    lv->Header()->Columns()->Clear(true);
    lv->SetView(elsReport);
    for (int width : c.given) {
      TTestColumn* column = lv->AddColumn(u"c");
      if (!c.stored) {
        column->SetWidth(width);
        continue;
      }
      // Reads the fields, changes the width and writes them all back, so the other fields keep
      // their values. The bound has to hold on this way in too.
      TBriskColumnFields f = column->StoredFields();
      f.Width = width;
      column->SetStoredFields(f);
    }
    // Lays the header out for both ways of setting a width, so the rectangles read below do not
    // depend on the setter having done it.
    lv->Header()->Rebuild(false);
    int left = 0;
    for (size_t i = 0; i < c.given.size(); ++i) {
      TBriskColumn* column = lv->Header()->Columns()->Columns(int(i));
      EXPECT_EQ(column->Width(), c.widths[i]) << i;
      EXPECT_EQ(column->DisplayRect().left, left) << i;
      EXPECT_EQ(column->DisplayRect().right, c.rights[i]) << i;
      left = column->DisplayRect().right;
    }
    EXPECT_EQ(lv->Header()->TotalWidth(), c.rights.back());
    // Checked for SetWidth alone, since that is the call shown to carry the total over to the view
    // rectangle.
    if (!c.stored) {
      EXPECT_EQ(lv->Scrollbars()->ViewRect().right, c.rights.back());
    }
  }
}

// Setting a direction always moves the focus in these steps, but sorting needs the column's own
// switch as well as the control's AutoSort.
TEST_F(ListviewTest, SortDirectionFocusesTheColumnAndSortsWhenAutomatic) {
  // The variables are named for the place after an ascending sort, not for the order of adding: m
  // is added first and ends up second.
  TTestGroup* second = lv->AddGroup(u"m");
  TTestGroup* first = lv->AddGroup(u"k");
  lv->AddItem(second, u"y");
  lv->AddItem(second, u"x");
  lv->AddItem(first, u"z");
  TTestColumn* column = lv->AddColumn(u"c");
  lv->Sort()->AutoSort = true;
  column->SetAutoSortOnClick(false);
  column->SetSortDirection(esdAscending);
  EXPECT_EQ(lv->Selection()->FocusedColumnRef(), column);
  EXPECT_TRUE(column->Focused());
  // Still the order of adding. The control allows automatic sorting, but the column does not, so
  // only the focus has moved.
  EXPECT_EQ(NamesOf(lv->Groups()), (std::vector<std::string>{"m", "k"}));
  column->SetSortDirection(esdNone);  // repaints only
  EXPECT_EQ(lv->Selection()->FocusedColumnRef(), column);
  column->SetAutoSortOnClick(true);
  column->SetSortDirection(esdAscending);
  // One call sorts on both levels, the groups among themselves and the items within each group,
  // and the groups' indexes follow.
  EXPECT_EQ(NamesOf(lv->Groups()), (std::vector<std::string>{"k", "m"}));
  EXPECT_EQ(NamesOf(second->Items()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(second->Index(), 1);
  column->SetSortDirection(esdDescending);
  EXPECT_EQ(NamesOf(lv->Groups()), (std::vector<std::string>{"m", "k"}));
  EXPECT_EQ(NamesOf(second->Items()), (std::vector<std::string>{"y", "x"}));
}

TEST_F(ListviewTest, GridPositionsOfHiddenItemsAndEmptyGridsAreMinusOne) {
  lv->GroupGrid = TRecordingGrid::StaticClass();
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  // Set by hand, because no layout runs here to number the items.
  item->SetVisibleIndexInGroup(4);
  EXPECT_EQ(item->ColumnPos(), -1);  // the grid has no cells: a collapsed or empty group
  EXPECT_EQ(item->RowPos(), -1);
  // With cells in the grid the same index now yields a position; nothing about the item itself has
  // changed.
  static_cast<TRecordingGrid*>(group->Grid())->SetCells(3, 2);
  EXPECT_EQ(item->ColumnPos(), 1);
  EXPECT_EQ(item->RowPos(), 0);
  item->SetVisible(false);
  // Hidden wins over the grid: the cells are still there, yet the item has no position.
  EXPECT_EQ(item->ColumnPos(), -1);
  EXPECT_EQ(item->RowPos(), -1);
}

TEST_F(ListviewTest, PaintersAndGridsFollowTheViewStyle) {
  // With no class supplied by the control, the item's painter and the group's grid come from the
  // tables indexed by view style.
  lv->ItemView = lv->GroupGrid = nullptr;
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* item = lv->AddItem(group, u"a");
  for (int style = 0; style < BriskViewStyleCount; ++style) {
    lv->SetView(TBriskViewStyle(style));
    // The painter and the grid are asked for again after each change of style. A pointer kept from
    // the style before must not be relied on.
    EXPECT_EQ(item->View()->ClassType(), ItemViewClasses[style]);
    EXPECT_EQ(group->Grid()->ClassType(), GroupGridClasses[style]);
    EXPECT_EQ(item->View()->OwnerGroup(), group);
    EXPECT_EQ(item->View()->OwnerListview(), lv);
  }
  EXPECT_EQ(group->View()->ClassType(), TBriskViewGroup::StaticClass());
  EXPECT_EQ(lv->AddColumn(u"c")->View()->ClassType(), TBriskViewColumn::StaticClass());
  // A painter class from the event replaces the default; one of the wrong family is refused.
  lv->ItemView = TBriskViewTileItem::StaticClass();
  EXPECT_EQ(item->View()->ClassType(), TBriskViewTileItem::StaticClass());
  lv->ItemView = TBriskViewGroup::StaticClass();
  // The wrong class can be assigned without complaint; the refusal comes when the painter is next
  // asked for.
  EXPECT_THROW(item->View(), gui::EInvalidCast);
}

// A plain control, without the recorder's own clearing, frees its groups, items and columns.
// Stored objects that count themselves out as they go.
struct TFreed {
  // Shared by all the counted classes and by the whole test program, so a test has to zero them
  // before it counts.
  static inline int Groups = 0, Items = 0, Columns = 0;
};

class TCountedItem : public TBriskItemStored {
  QUORVEX_CLASS(TCountedItem, TBriskItemStored)

public:
  using TBriskItemStored::TBriskItemStored;
  ~TCountedItem() override { ++TFreed::Items; }
};

class TCountedGroup : public TBriskGroupStored {
  QUORVEX_CLASS(TCountedGroup, TBriskGroupStored)

public:
  // The item class is set in the constructor, before anything can be added to the group, so every
  // item the group creates is a counted one.
  explicit TCountedGroup(TBriskCollection* ACollection) : TBriskGroupStored(ACollection) {
    Items()->SetItemClass(TCountedItem::StaticClass());
  }
  ~TCountedGroup() override { ++TFreed::Groups; }
};

class TCountedColumn : public TBriskColumnStored {
  QUORVEX_CLASS(TCountedColumn, TBriskColumnStored)

public:
  using TBriskColumnStored::TBriskColumnStored;
  ~TCountedColumn() override { ++TFreed::Columns; }
};

TEST_F(ListviewTest, APlainControlIsFreedWithItsGroupsItemsAndColumns) {
  TFreed::Groups = TFreed::Items = TFreed::Columns = 0;
  auto* control = new TCustomBriskListview();
  // The classes are set before the first Add, since objects made earlier would not be counted.
  control->Groups()->SetItemClass(TCountedGroup::StaticClass());
  control->Header()->Columns()->SetItemClass(TCountedColumn::StaticClass());
  control->Header()->Columns()->Add();
  for (int g = 0; g < 2; ++g) {
    auto* group = static_cast<TBriskGroup*>(control->Groups()->Add());
    // Leaves a selected and a focused item in each group, so the control is deleted while its
    // selection and focus are in use.
    group->Items()->Add()->SetSelected(true);
    group->Items()->Add()->SetFocused(true);
    group->Items()->Add();
  }
  // Proves that the counts below come from the deletion and not from objects freed while the
  // control was being filled.
  ASSERT_EQ(TFreed::Groups + TFreed::Items + TFreed::Columns, 0);
  delete control;
  EXPECT_EQ(TFreed::Groups, 2);
  // Two groups with three items each. A higher count would mean an object was destroyed twice, a
  // lower one that it was left behind.
  EXPECT_EQ(TFreed::Items, 6);
  EXPECT_EQ(TFreed::Columns, 1);
}

}  // namespace
}  // namespace lv::testing
