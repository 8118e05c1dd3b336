// The control's auxiliary objects as the model uses them: sorting, hot tracking, the
// references they hold to objects that go, and the shared selection groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "listview/tests/ListviewTestKit.h"

namespace lv::testing {
namespace {

using Names = std::vector<std::string>;

// Both levels start out of order: group n is added before m, and n holds z, x, y. An ascending
// sort has to move something at each level. The closing TakeLog() drops the events of the setup,
// so the first log a test takes holds just what the test caused.
class Sorting : public ListviewTest {
protected:
  Sorting() {
    lv->GroupGrid = TRecordingGrid::StaticClass();
    second = lv->AddGroup(u"n");
    first = lv->AddGroup(u"m");
    for (const char16_t* caption : {u"z", u"x", u"y"}) lv->AddItem(second, caption);
    lv->AddItem(first, u"w");
    column = lv->AddColumn(u"c");
    column->SetSortDirection(esdAscending);
    lv->TakeLog();
  }

  // Named for their places after an ascending sort, m before n. They are added the other way
  // round, so `second` stands at index 0 until something sorts.
  TTestGroup *first, *second;
  TTestColumn* column;
};

// Sorting two groups and their items must end in a single layout. One RebuildGrid entry per group,
// already in sorted order, shows that the layout ran after the sort. A layout per group or per
// item would log more lines.
TEST_F(Sorting, SortsGroupsThenItemsInsideOneUpdateAndRebuildsOnce) {
  lv->Sort()->SortAll();
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"m", "n"}));
  EXPECT_EQ(NamesOf(second->Items()), (Names{"x", "y", "z"}));
  // An item's stored index has to follow its new position: z was added first, at index 0, and ends
  // at 2.
  EXPECT_EQ(second->Items()->Items(2)->Index(), 2);
  EXPECT_EQ(lv->TakeLog(), (Names{"RebuildGrid m", "RebuildGrid n"}));
  // The sort opens an update of its own, so the count must be back at zero. A leftover update
  // would hold back the layouts that follow.
  EXPECT_EQ(lv->UpdateCount(), 0);
  EXPECT_FALSE(lv->Sort()->Sorting());
}

// A layout that sorts while it lays out.
class TSortingGrid : public TRecordingGrid {
  QUORVEX_CLASS(TSortingGrid, TRecordingGrid)

public:
  using TRecordingGrid::TRecordingGrid;
  // The forced sort runs in the middle of a layout, before the base class logs its line. If that
  // sort asked for a layout of its own, the log would show more than one entry per group, or the
  // two would call each other without end.
  void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) override {
    OwnerListview()->Sort()->SortAll(true);
    TRecordingGrid::RebuildGrid(PrevGroup, VisibleCount);
  }
};

TEST_F(Sorting, SortingDuringALayoutDoesNotStartAnother) {
  lv->GroupGrid = TSortingGrid::StaticClass();
  lv->Sort()->SortAll();
  EXPECT_EQ(lv->TakeLog(), (Names{"RebuildGrid m", "RebuildGrid n"}));
  EXPECT_EQ(NamesOf(first->Items()), (Names{"w"}));
  EXPECT_EQ(NamesOf(second->Items()), (Names{"x", "y", "z"}));
}

// An unforced sort inside an update leaves the order n, m untouched. Passing true sorts at once,
// although the update is still open.
TEST_F(Sorting, WaitsForTheUpdateUnlessForced) {
  lv->BeginUpdate();
  lv->Sort()->SortAll();
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"n", "m"}));
  lv->Sort()->SortAll(true);
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"m", "n"}));
  lv->EndUpdate();
  // Without an algorithm there is nothing to sort with.
  column->SetSortDirection(esdDescending);
  // The direction has just been turned to descending, so a sort that did run would give n, m.
  // Finding m, n afterwards shows that even a forced sort does nothing without an algorithm.
  lv->Sort()->SetAlgorithm(nullptr);
  lv->Sort()->SortAll(true);
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"m", "n"}));
}

// Groups that order themselves backwards through the comparison interface.
class TBackwardGroup : public TTestGroup, public IBriskItemCompare {
  QUORVEX_CLASS(TBackwardGroup, TTestGroup)

public:
  using TTestGroup::TTestGroup;
  // Answers for the comparison interface and leaves other ids to the base class. The cast matters
  // because the class has two bases: the caller needs the address of the IBriskItemCompare part,
  // not that of the group.
  win::HRESULT QueryInterface(win::REFIID Riid, void** Object) override {
    if (Riid != IBriskItemCompare::iid) return TTestGroup::QueryInterface(Riid, Object);
    *Object = static_cast<IBriskItemCompare*>(this);
    return win::S_OK;
  }
  // AddRef and Release return a fixed value and count nothing, so an interface pointer neither
  // keeps a group alive nor frees it. That is why QueryInterface can hand out the pointer without
  // adding a reference.
  win::ULONG AddRef() override { return win::ULONG(-1); }
  win::ULONG Release() override { return win::ULONG(-1); }
  // The operands are swapped to reverse the order: for a group "a" compared with "c" this is
  // "c".compare("a"), a positive result, which puts "a" after "c". The column plays no part.
  int Compare(TBriskColumn*, TBriskCollectionItem* Other) override {
    return Other->GetCaption().compare(GetCaption());
  }
};

// The column sorts ascending, yet the first result is c, b, a, because each group brings its own
// Compare.
TEST_F(ListviewTest, ObjectsThatCompareThemselvesDecideTheOrderWhenAllOfThemDo) {
  lv->Groups()->SetItemClass(TBackwardGroup::StaticClass());
  for (const char16_t* caption : {u"b", u"c", u"a"}) lv->AddGroup(caption);
  lv->AddColumn(u"c")->SetSortDirection(esdAscending);
  lv->Sort()->SortAll();
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"c", "b", "a"}));
  // One group without the interface: the captions decide.
  lv->Groups()->SetItemClass(TTestGroup::StaticClass());
  // The new class applies to groups added from here on, so d is the one group that cannot compare
  // itself. That is enough to drop the other three's Compare as well: the whole list comes out
  // ascending, not partly reversed.
  lv->AddGroup(u"d");
  lv->Sort()->SortAll();
  EXPECT_EQ(NamesOf(lv->Groups()), (Names{"a", "b", "c", "d"}));
}

// The hot mark belongs to one object at a time. Setting a new hot item has to take the mark from
// the old one, also when it passes from an item to a group, and null takes it away without giving
// it to another.
TEST_F(ListviewTest, HotItemMovesTheHotCheckBox) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* a = lv->AddItem(group, u"a");
  TTestItem* b = lv->AddItem(group, u"b");
  TBriskHotTrackManager* hot = lv->HotTrack();
  hot->SetHotItem(a);
  EXPECT_TRUE(a->CheckHot());
  hot->SetHotItem(b);
  EXPECT_FALSE(a->CheckHot());
  EXPECT_TRUE(b->CheckHot());
  hot->SetHotItem(group);
  EXPECT_FALSE(b->CheckHot());
  EXPECT_TRUE(group->CheckHot());
  hot->SetHotItem(nullptr);
  EXPECT_FALSE(group->CheckHot());
  EXPECT_EQ(hot->HotItem(), nullptr);
}

TEST_F(ListviewTest, ADestroyedItemLeavesNoReferenceBehind) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* other = lv->AddItem(group, u"other");
  // Added second, so its index in the group is 1, the one deleted below. After that deletion the
  // pointer `item` dangles, and the checks go through the objects that held it.
  TTestItem* item = lv->AddItem(group, u"a");
  item->SetFocused(true);
  lv->Selection()->SetAnchorItem(item);
  lv->DragSelect()->MarkerItem = item;
  lv->EditManager()->Item = item;
  lv->IncrementalSearch()->SetSearchItem(item);
  lv->IncrementalSearch()->LastSearchItem = item;
  lv->HotTrack()->SetHotItem(item);
  lv->HotTrack()->HotObject = item;
  // Deliberately the other item: references must be cleared by comparing them with the object that
  // goes, not wholesale.
  lv->HotTrack()->PendingObject = other;
  group->Items()->Delete(1);
  EXPECT_EQ(lv->Selection()->FocusedItem(), nullptr);
  EXPECT_EQ(lv->Selection()->AnchorItem(), nullptr);
  EXPECT_EQ(lv->DragSelect()->MarkerItem, nullptr);
  EXPECT_EQ(lv->EditManager()->Item, nullptr);
  EXPECT_EQ(lv->IncrementalSearch()->SearchItem(), nullptr);
  EXPECT_EQ(lv->IncrementalSearch()->LastSearchItem, nullptr);
  EXPECT_EQ(lv->HotTrack()->HotItem(), nullptr);
  EXPECT_EQ(lv->HotTrack()->HotObject, nullptr);
  EXPECT_EQ(lv->HotTrack()->PendingObject, other);  // another item's reference stays
}

TEST_F(ListviewTest, ADestroyedColumnLeavesNoReferenceBehind) {
  TTestColumn* other = lv->AddColumn(u"other");
  // Index 1 in the header, the column that is deleted below.
  TTestColumn* column = lv->AddColumn(u"c");
  TBriskHeader* header = lv->Header();
  lv->Selection()->SetFocusedColumn(column);
  header->SetHotColumn(column);
  header->SetDropDownHotColumn(column);
  header->SetPressedColumn(column);
  lv->EditManager()->Column = column;
  // Setting the focused column may log too. Emptying the log here leaves just the events of the
  // deletion for the last check.
  lv->TakeLog();
  header->Columns()->Delete(1);
  EXPECT_EQ(lv->Selection()->FocusedColumnRef(), nullptr);
  EXPECT_EQ(header->HotColumn(), nullptr);
  EXPECT_EQ(header->DropDownHotColumn(), nullptr);
  EXPECT_EQ(header->PressedColumn(), nullptr);
  EXPECT_EQ(lv->EditManager()->Column, nullptr);
  // The header's list of positions holds column pointers as well, so the deleted column must leave
  // it, and the remaining one stays.
  EXPECT_EQ(header->Positions(), (std::vector<TBriskColumn*>{other}));
  // Losing the focus was told while the column was still whole, as the cleared change.
  EXPECT_EQ(lv->TakeLog(), (Names{"ColumnFocusChanged c", "ColumnFreeing c"}));
}

// Counts the selection groups that were freed.
class TCountedSelectionGroup : public TBriskSelectionGroup {
public:
  // Keeps a reference to the test's counter, so the counter must outlive the group. The destructor
  // is the one place that raises it.
  explicit TCountedSelectionGroup(int& Freed) : FFreed(Freed) {}
  ~TCountedSelectionGroup() override { ++FFreed; }

private:
  int& FFreed;
};

TEST_F(ListviewTest, ASelectionGroupGoesWithItsLastItem) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* a = lv->AddItem(group, u"a");
  TTestItem* b = lv->AddItem(group, u"b");
  TTestItem* c = lv->AddItem(group, u"c");
  int freed = 0;
  // Creating the group adds no reference for the test: three assignments give a count of exactly
  // three. The items' references alone keep it alive, so the pointer must not be used once the
  // last item has let go.
  auto* shared = new TCountedSelectionGroup(freed);
  a->SetSelectionGroup(shared);
  b->SetSelectionGroup(shared);
  c->SetSelectionGroup(shared);
  EXPECT_EQ(shared->RefCount(), 3);
  // Selecting first makes the next line a real change of state. The item then gives up its
  // reference, and two remain.
  a->SetSelected(true);
  a->SetSelected(false);  // unselecting releases
  EXPECT_EQ(a->SelectionGroup(), nullptr);
  b->SetVisible(false);  // hiding releases
  EXPECT_EQ(freed, 0);
  // Item c, at index 2, holds the last reference. Deleting it brings the count from one to zero
  // and runs the destructor.
  group->Items()->Delete(2);  // so does going
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(lv->Selection()->SelectedCount(), 0);
}

TEST_F(ListviewTest, StructureChangesWaitForTheEndOfAnUpdate) {
  TTestGroup* group = lv->AddGroup(u"g");
  lv->TakeLog();
  lv->AddItem(group, u"a");
  EXPECT_EQ(lv->TakeLog(), (Names{"ItemStructureChange"}));
  // Counts one kind of entry, because adding and deleting log other events too. Taking the log
  // also empties it, so each call counts from the previous one.
  const auto structureChanges = [&] {
    const Names log = lv->TakeLog();
    return std::count(log.begin(), log.end(), "ItemStructureChange");
  };
  // One addition and one deletion happen inside the update, and neither is reported there.
  // EndUpdate() reports them together as one change, not two.
  lv->BeginUpdate();
  lv->AddItem(group, u"b");
  group->Items()->Delete(0);
  EXPECT_EQ(structureChanges(), 0);
  lv->EndUpdate();
  EXPECT_EQ(structureChanges(), 1);
  // Clearing a group's items reports the selection changes once.
  for (const char16_t* caption : {u"c", u"d"}) lv->AddItem(group, caption)->SetSelected(true);
  lv->TakeLog();
  group->Items()->Clear();
  const Names log = lv->TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ItemSelectionsChanged"), 1);
  EXPECT_EQ(group->ItemCount(), 0);
}

// The layout visits each group in turn, hands it the group before it, and passes along a running
// count of visible items. The groups' display rectangles are set by hand, so the resulting extent
// can be worked out from them.
TEST_F(ListviewTest, TheLayoutWalksTheGroupsInOrderAndHandsOnTheirExtent) {
  lv->GroupGrid = TRecordingGrid::StaticClass();
  TTestGroup* g = lv->AddGroup(u"g");
  TTestGroup* h = lv->AddGroup(u"h");
  TTestGroup* hidden = lv->AddGroup(u"hidden");
  lv->AddItem(g, u"a");
  lv->AddItem(g, u"b")->SetVisible(false);
  lv->AddItem(g, u"c");
  lv->AddItem(h, u"d");
  g->SetDisplayRect({0, 0, 300, 100});
  h->SetDisplayRect({0, 100, 280, 180});
  hidden->SetDisplayRect({0, 180, 500, 900});
  hidden->SetVisible(false);
  lv->TakeLog();
  lv->RebuildGroups(true);
  // The hidden group is visited too; being hidden affects the extent, not the walk.
  EXPECT_EQ(lv->TakeLog(), (Names{"RebuildGrid g", "RebuildGrid h", "RebuildGrid hidden"}));
  auto* gridH = static_cast<TRecordingGrid*>(h->Grid());
  EXPECT_EQ(gridH->Previous, g);
  // Group g has three items, but b is hidden, so two are counted and h starts at 2. Item d then
  // brings the start of the last group to 3.
  EXPECT_EQ(gridH->FirstVisibleIndex, 2);
  EXPECT_EQ(static_cast<TRecordingGrid*>(hidden->Grid())->FirstVisibleIndex, 3);
  EXPECT_EQ(static_cast<TRecordingGrid*>(g->Grid())->Previous, nullptr);
  // The extent ends with the last visible group.
  EXPECT_EQ(lv->Scrollbars()->ViewRect(), (gui::TRect{0, 0, 280, 180}));
  // Inside an update the rebuild waits for the end, unless forced.
  lv->BeginUpdate();
  lv->RebuildGroups(false);
  EXPECT_TRUE(lv->TakeLog().empty());
  lv->EndUpdate();
  EXPECT_EQ(lv->TakeLog().size(), 3u);
}

// Items go from the end, b before a, and each reports its lost visibility before it is freed. The
// group comes last, so it still exists while its items report.
TEST_F(ListviewTest, AGroupFreesItsItemsLastFirstBeforeItGoes) {
  TTestGroup* group = lv->AddGroup(u"g");
  lv->AddItem(group, u"a");
  lv->AddItem(group, u"b");
  lv->AddGroup(u"h");
  lv->TakeLog();
  lv->Groups()->Delete(0);
  EXPECT_EQ(lv->TakeLog(), (Names{"ItemVisibilityChanged b", "ItemFreeing b", "ItemVisibilityChanged a",
                                  "ItemFreeing a", "GroupFreeing g"}));
  EXPECT_EQ(lv->Groups()->Count(), 1);
  // Group h stood at index 1 and must move up to 0 when g is removed.
  EXPECT_EQ(lv->Groups()->Groups(0)->Index(), 0);
}

// A disabled item is turned down without disturbing the anchor already set: after trying b, a is
// still there. Null is accepted and clears the anchor.
TEST_F(ListviewTest, AnAnchorMustBeVisibleAndEnabled) {
  TTestGroup* group = lv->AddGroup(u"g");
  TTestItem* a = lv->AddItem(group, u"a");
  TTestItem* b = lv->AddItem(group, u"b");
  b->SetEnabled(false);
  lv->Selection()->SetAnchorItem(a);
  lv->Selection()->SetAnchorItem(b);
  EXPECT_EQ(lv->Selection()->AnchorItem(), a);
  lv->Selection()->SetAnchorItem(nullptr);
  EXPECT_EQ(lv->Selection()->AnchorItem(), nullptr);
}

}  // namespace
}  // namespace lv::testing
