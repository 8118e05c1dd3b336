// The selection manager as items reach it: one focused item, single selection, and one
// notification per burst of selection changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "listview/tests/ListviewTestKit.h"

namespace lv::testing {
namespace {

using Log = std::vector<std::string>;

class Selection : public ListviewTest {
protected:
  Selection() {
    group = lv->AddGroup(u"g");
    for (const char16_t* caption : {u"a", u"b", u"c"}) items.push_back(lv->AddItem(group, caption));
    lv->TakeLog();
  }
  int Notifications() {
    const Log log = lv->TakeLog();
    return int(std::count(log.begin(), log.end(), "ItemSelectionsChanged"));
  }

  TTestGroup* group;
  std::vector<TTestItem*> items;
  TBriskSelectionManager* selection = lv->Selection();
};

TEST_F(Selection, OneFocusedItemAtATime) {
  items[0]->SetFocused(true);
  lv->TakeLog();
  items[1]->SetFocused(true);
  // Laying b out to see whether its group must grow initialises it.
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemFocusChanging b", "ItemFocusChanged b", "ItemFocusChanging a",
                                "ItemFocusChanged a", "ItemInitialize b"}));
  EXPECT_FALSE(items[0]->Focused());
  EXPECT_EQ(selection->FocusedItem(), items[1]);
  // A focused item that refuses to let go keeps the focus, and the manager keeps it.
  lv->Vetoes = {"ItemFocusChanging b"};
  selection->SetFocusedItem(items[2]);
  EXPECT_EQ(selection->FocusedItem(), items[1]);
  EXPECT_FALSE(items[2]->Focused());
  // Invisible items never take it; nil forgets it.
  lv->Vetoes.clear();
  items[2]->SetVisible(false);
  selection->SetFocusedItem(items[2]);
  EXPECT_EQ(selection->FocusedItem(), items[1]);
  selection->SetFocusedItem(nullptr);
  EXPECT_EQ(selection->FocusedItem(), nullptr);
  EXPECT_FALSE(items[1]->Focused());
}

TEST_F(Selection, WithoutMultiSelectASelectedItemIsTheOnlyOneAndFocused) {
  items[0]->SetSelected(true);
  lv->TakeLog();
  items[1]->SetSelected(true);
  EXPECT_FALSE(items[0]->Selected());
  EXPECT_TRUE(items[1]->Selected());
  EXPECT_TRUE(items[1]->Focused());
  EXPECT_EQ(selection->SelectedCount(), 1);
  EXPECT_EQ(lv->TakeLog(), (Log{"ItemSelectionChanging b", "ItemSelectionChanging a", "ItemSelectionChanged a",
                                "ItemSelectionsChanged", "ItemFocusChanging a", "ItemFocusChanged a",
                                "ItemFocusChanging b", "ItemFocusChanged b", "ItemInitialize b", "ItemSelectionsChanged",
                                "ItemSelectionChanged b"}));
}

TEST_F(Selection, ABurstOfChangesIsToldOnce) {
  selection->MultiSelect = true;
  selection->BeginUpdate();
  for (TTestItem* item : items) item->SetSelected(true);
  EXPECT_EQ(Notifications(), 0);
  selection->EndUpdate();
  EXPECT_EQ(Notifications(), 1);
  EXPECT_EQ(selection->SelectedCount(), 3);
  // Outside a bracket each change is told.
  items[0]->SetSelected(false);
  items[1]->SetSelected(false);
  EXPECT_EQ(Notifications(), 2);
}

TEST_F(Selection, MassSelectionRunsInsideOneBracket) {
  selection->MultiSelect = true;
  items[1]->SetEnabled(false);  // keeps its own rules
  lv->DragSelect()->MarkerItem = items[0];
  selection->MassSelect(TBriskSelectionManager::msSelectAll);
  EXPECT_EQ(Notifications(), 1);
  EXPECT_TRUE(items[0]->Selected() && items[2]->Selected());
  EXPECT_FALSE(items[1]->Selected());
  EXPECT_EQ(lv->DragSelect()->MarkerItem, nullptr);
  selection->MassSelect(TBriskSelectionManager::msInvert, items[2]);
  EXPECT_FALSE(items[0]->Selected());
  EXPECT_TRUE(items[2]->Selected());
  selection->MassSelect(TBriskSelectionManager::msClear);
  EXPECT_EQ(selection->SelectedCount(), 0);
  lv->TakeLog();
  // Nothing selected: clearing asks no item.
  selection->MassSelect(TBriskSelectionManager::msClear);
  EXPECT_TRUE(lv->TakeLog().empty());
  // A disabled manager does nothing, not even the marker reset.
  selection->Enabled = false;
  lv->DragSelect()->MarkerItem = items[0];
  selection->MassSelect(TBriskSelectionManager::msSelectAll);
  EXPECT_EQ(selection->SelectedCount(), 0);
  EXPECT_EQ(lv->DragSelect()->MarkerItem, items[0]);
}

TEST_F(Selection, MassSelectionRebuildsTheSelectionGroupsOnce) {
  selection->MultiSelect = true;
  for (auto mode : {TBriskSelectionManager::msSelectAll, TBriskSelectionManager::msInvert,
                    TBriskSelectionManager::msSelectAll, TBriskSelectionManager::msClear}) {
    lv->SelectionGroupBuilds = 0;
    selection->MassSelect(mode);
    EXPECT_EQ(lv->SelectionGroupBuilds, 1) << mode;
    EXPECT_EQ(Notifications(), 1) << mode;
  }
}

// The walks follow the display: only items of expanded, enabled groups are reached.
TEST_F(Selection, SelectedItemsInDisplayOrder) {
  selection->MultiSelect = true;
  TTestGroup* collapsed = lv->AddGroup(u"h");
  TTestItem* hidden = lv->AddItem(collapsed, u"d");
  TTestGroup* last = lv->AddGroup(u"k");
  TTestItem* e = lv->AddItem(last, u"e");
  for (TBriskItem* item : {static_cast<TBriskItem*>(items[0]), static_cast<TBriskItem*>(items[2]),
                           static_cast<TBriskItem*>(hidden), static_cast<TBriskItem*>(e)})
    item->SetSelected(true);
  collapsed->SetExpanded(false);
  ASSERT_EQ(selection->SelectedCount(), 4);
  EXPECT_EQ(selection->FirstSelected(), items[0]);
  EXPECT_EQ(selection->NextSelected(items[0]), items[2]);
  EXPECT_EQ(selection->NextSelected(items[2]), e);
  EXPECT_EQ(selection->NextSelected(e), nullptr);
  // Four are counted, three are reached: the array holds the three and no empty entry.
  std::vector<TBriskItem*> array{items[1]};
  selection->SelectedToArray(array);
  EXPECT_EQ(array, (std::vector<TBriskItem*>{items[0], items[2], e}));
  selection->MassSelect(TBriskSelectionManager::msClear);
  selection->SelectedToArray(array);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(selection->FirstSelected(), nullptr);
}

// Runs of consecutive selected report rows share one selection group spanning the run.
TEST_F(Selection, MergedSelectionsShareOneGroupPerRun) {
  TTestItem* d = lv->AddItem(group, u"d");
  items.push_back(d);
  selection->MultiSelect = true;
  selection->MergeSelections = true;
  lv->SetView(elsReport);
  group->VisibleItems().assign(items.begin(), items.end());
  for (int i = 0; i < 4; ++i) items[size_t(i)]->SetDisplayRect({0, 20 * i, 100, 20 * i + 20});
  selection->BeginGroupUpdate();
  for (int i : {0, 1, 3}) items[size_t(i)]->SetSelected(true);
  selection->EndGroupUpdate();
  ASSERT_NE(items[0]->SelectionGroup(), nullptr);
  EXPECT_EQ(items[0]->SelectionGroup(), items[1]->SelectionGroup());
  EXPECT_EQ(items[0]->SelectionGroup()->DisplayRect, (gui::TRect{0, 0, 100, 40}));
  EXPECT_EQ(items[2]->SelectionGroup(), nullptr);
  ASSERT_NE(items[3]->SelectionGroup(), nullptr);
  EXPECT_NE(items[3]->SelectionGroup(), items[0]->SelectionGroup());
  EXPECT_EQ(items[3]->SelectionGroup()->DisplayRect, (gui::TRect{0, 60, 100, 80}));
  // Outside the report views no item keeps one.
  lv->SetView(elsIcon);
  selection->BeginGroupUpdate();
  selection->EndGroupUpdate();
  for (TTestItem* item : items) EXPECT_EQ(item->SelectionGroup(), nullptr);
}

TEST_F(ListviewTest, TheFocusedColumnDefaultsToTheFirst) {
  EXPECT_EQ(lv->Selection()->FocusedColumn(), nullptr);  // no columns: nothing changes
  TTestColumn* first = lv->AddColumn(u"c");
  lv->AddColumn(u"d");
  lv->TakeLog();
  EXPECT_EQ(lv->Selection()->FocusedColumn(), first);
  EXPECT_TRUE(first->Focused());
  EXPECT_EQ(lv->TakeLog(), (Log{"ColumnFocusChanging c", "ColumnFocusChanged c"}));
}

}  // namespace
}  // namespace lv::testing
