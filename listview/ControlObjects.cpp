/*
 * Keeps the state behind the listview's interaction consistent: the hot check box, the incremental
 * search with its timer, the sort order, and the selection with its focus and anchor. Selection
 * changes arrive item by item through ItemSelected and ItemUnselected, which count them; the
 * control is told at once, or when the outermost update bracket closes. Sorting runs from SortAll
 * through SortCollection to a replaceable TBriskSorter, which compares captions or asks the
 * entries themselves. Items and columns are held here as plain pointers and are not owned.
 */
#include "listview/ControlObjects.h"

#include <algorithm>
#include <utility>

#include "listview/Column.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Timers.h"
#include "listview/Item.h"
#include "listview/ViewItem.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

void TBriskHotTrackManager::SetHotItem(TBriskCollectionItem* Item) {
  if (Item == FHotItem) return;
  if (FHotItem) FHotItem->SetCheckHot(false);
  FHotItem = Item;
  if (FHotItem) FHotItem->SetCheckHot(true);
}

// Notify runs while FSearchItem still names the old item, so an override sees the item being left,
// not the new one.
void TBriskIncrementalSearch::SetSearchItem(TBriskItem* Value) {
  if (Value == FSearchItem) return;
  Notify();
  FSearchItem = Value;
}

// The text is already empty when Notify runs, but the Searching flag is still set. FSearchItem is
// left as it is.
void TBriskIncrementalSearch::ResetSearch() {
  SearchText.clear();
  if (Mode != 1) Notify();
  Flags &= uint8_t(~Searching);
  StopTimer();
}

void TBriskIncrementalSearch::StopTimer() {
  if (!(Flags & TimerRunning)) return;
  // The timer has no window, so TimerId alone identifies it. Id and flag are cleared before a
  // failure is reported, so a handler that calls back in finds the timer stopped.
  const bool killed = win::KillTimer(nullptr, TimerId);
  TimerId = 0;
  Flags &= uint8_t(~TimerRunning);
  if (killed) return;
  try {
    throw gui::Exception("Can not Destroy Incremental Search Timer");
  } catch (const gui::Exception&) {
    if (gui::Application) gui::Application->HandleException(this);
  }
}

namespace {

// Captions of the column in the column's sort direction; equal without a direction.
int CompareCaptions(TCustomBriskListview*, TBriskColumn* Column, TBriskCollectionItem* A, TBriskCollectionItem* B) {
  // Equal results keep the present order, because the sorter is stable. Captions compare by UTF-16
  // code unit, so "Z" (0x5A) comes before "a" (0x61): ascending gives -1 for that pair, descending
  // 1.
  if (!Column || Column->SortDirection() == esdNone) return 0;
  const int index = Column->Index();
  const int order = A->GetCaptions(index).compare(B->GetCaptions(index));
  const int sign = order < 0 ? -1 : order > 0;
  return Column->SortDirection() == esdAscending ? sign : -sign;
}

// Relies on A supporting the interface, which SortCollection establishes for the whole list
// beforehand. The sort direction is not applied here: the entry gets the column and its answer is
// used as it stands.
int CompareByInterface(TCustomBriskListview*, TBriskColumn* Column, TBriskCollectionItem* A,
                       TBriskCollectionItem* B) {
  win::ComPtr<IBriskItemCompare> compare;
  A->QueryInterface(compare.ReleaseAndGetAddressOf());
  return compare->Compare(Column, B);
}

}  // namespace

// Max is inclusive, hence the + 1 on the end iterator. An empty collection arrives as 0 .. -1 and
// a single entry as 0 .. 0; both return without comparing.
void TBriskSorter::Sort(std::vector<TBriskCollectionItem*>& List, int Min, int Max, TCustomBriskListview* Owner,
                        TBriskColumn* Column, TCompare Compare, bool UseInterfaces) {
  if (Min < 0 || Max >= int(List.size()) || Min >= Max) return;
  const TCompare compare = UseInterfaces ? CompareByInterface : Compare;
  std::stable_sort(List.begin() + Min, List.begin() + Max + 1, [&](TBriskCollectionItem* a, TBriskCollectionItem* b) {
    return compare(Owner, Column, a, b) < 0;
  });
}

TBriskSortManager::TBriskSortManager(TCustomBriskListview* AOwner)
    : TBriskOwnedPersistent(AOwner), FAlgorithm(std::make_unique<TBriskSorter>()) {}

TBriskSortManager::~TBriskSortManager() = default;

// One entry without IBriskItemCompare sends the whole collection to Compare, so the two orders
// never mix within a list.
void TBriskSortManager::SortCollection(TBriskCollection* Collection, TBriskColumn* Column,
                                       TBriskSorter::TCompare Compare) {
  const auto& list = Collection->List();
  const bool useInterfaces = std::all_of(list.begin(), list.end(), [](TBriskCollectionItem* item) {
    win::ComPtr<IBriskItemCompare> compare;
    return item->QueryInterface(compare.ReleaseAndGetAddressOf()) == win::S_OK;
  });
  FAlgorithm->Sort(Collection->SortableList(), 0, Collection->Count() - 1, OwnerListview(), Column, Compare,
                   useInterfaces);
  Collection->ReIndexItems(true);
}

void TBriskSortManager::SortAll(bool Force) {
  TCustomBriskListview* owner = OwnerListview();
  if (!FAlgorithm || !owner) return;
  // FSorting stops a sort from starting another one through the updates it causes; Force passes
  // both this check and the update count.
  if (!Force && (owner->UpdateCount() > 0 || FSorting)) return;
  FSorting = true;
  owner->BeginUpdate();
  try {
    // FocusedColumnRef does not pick a default column as FocusedColumn would. Without a focused
    // column the captions compare as equal and the order stays.
    TBriskColumn* column = owner->Selection()->FocusedColumnRef();
    TBriskGroups* groups = owner->Groups();
    SortCollection(groups, column, CompareCaptions);
    for (int i = 0; i < groups->Count(); ++i) SortCollection(groups->Groups(i)->Items(), column, CompareCaptions);
    if (!groups->Rebuilding()) groups->Rebuild(true);
  } catch (...) {
    // A failing comparison leaves the order as far as it got.
  }
  // Reached after a failure too, so the update bracket is closed on both paths. FSorting is still
  // set here, which keeps an unforced SortAll out while the update ends.
  owner->EndUpdate(true);
  FSorting = false;
}

// The count starts at 0, so whoever creates a group must call AddRef before anyone releases it.
// The group must come from new.
void TBriskSelectionGroup::Release() {
  if (--FRefCount <= 0) delete this;
}

void TBriskSelectionManager::SetAnchorItem(TBriskItem* Value) {
  if (!Value)
    FAnchorItem = nullptr;
  else if (Value->Visible() && Value->Enabled())
    FAnchorItem = Value;
}

void TBriskSelectionManager::SetFocusedItem(TBriskItem* Value) {
  if (!Value) {
    // The field is cleared before the item is told, so during SetFocused(false) the manager
    // already reports no focused item.
    if (TBriskItem* previous = std::exchange(FFocusedItem, nullptr)) previous->SetFocused(false);
    return;
  }
  if (Value == FFocusedItem || !Value->Visible() || !Value->Enabled()) return;
  if (FFocusedItem) {
    FFocusedItem->SetFocused(false);
    // FFocusedItem is read again because SetFocused(false) may have come back here and changed it.
    if (FFocusedItem && FFocusedItem->Focused()) return;  // it kept the focus
  }
  FFocusedItem = Value;
  Value->SetFocused(true);
  TCustomBriskListview* owner = OwnerListview();
  TBriskGroup* group = Value->OwnerGroup();
  if (Value->Destroying() || !owner || !group) return;
  // The group grows when the focused item's full caption reaches below it.
  TBriskRectArrayObject rects;
  Value->View()->Layout(Value, nullptr, rects, Value->Caption(), owner->ViewCanvas());
  // With a caption bottom of 130 and a group bottom of 120 the layout is rebuilt; at 120 and 120
  // it is not.
  if (rects.FullCaptionArea.bottom > group->ClientRect().bottom) owner->Groups()->Rebuild(true);
}

TBriskColumn* TBriskSelectionManager::FocusedColumn() {
  if (!FFocusedColumn && OwnerListview()) SetFocusedColumn(OwnerListview()->Header()->FirstColumn());
  return FFocusedColumn;
}

void TBriskSelectionManager::MassSelect(TMassSelect Mode, TBriskItem* Except) {
  TCustomBriskListview* owner = OwnerListview();
  if (!Enabled || !owner) return;
  BeginUpdate();
  BeginGroupUpdate();
  try {
    TBriskGroups* groups = owner->Groups();
    for (int g = 0; g < groups->Count(); ++g) {
      TBriskItems* items = groups->Groups(g)->Items();
      // Clearing ends early once the count reaches 0: with items 3 and 7 of 1000 selected, it
      // stops after item 7. A selected Except keeps the count above 0, so then the walk goes to
      // the end.
      for (int i = 0; i < items->Count() && (Mode != msClear || FSelectedCount > 0); ++i) {
        TBriskItem* item = items->Items(i);
        if (item != Except) item->SetSelected(Mode == msSelectAll || (Mode == msInvert && !item->Selected()));
      }
    }
    owner->ResetDragSelectMarker();
  } catch (...) {
    EndGroupUpdate();
    EndUpdate();
    throw;
  }
  // Grouping closes first, so the selection groups are rebuilt before the control hears of the
  // change.
  EndGroupUpdate();
  EndUpdate();
}

void TBriskSelectionManager::ClearAllExcept(TBriskItem* Item) {
  MassSelect(msClear, Item);
  // Repeated here because MassSelect returns before its own reset when Enabled is off.
  if (OwnerListview()) OwnerListview()->ResetDragSelectMarker();
}

TBriskItem* TBriskSelectionManager::FirstSelected() const {
  if (!OwnerListview()) return nullptr;
  TBriskItem* item = OwnerListview()->Groups()->FirstVisibleItem();
  return item && item->Selected() ? item : NextSelected(item);
}

TBriskItem* TBriskSelectionManager::NextSelected(TBriskItem* Item) const {
  if (!OwnerListview()) return nullptr;
  TBriskGroups* groups = OwnerListview()->Groups();
  do Item = groups->NextVisibleItem(Item);
  while (Item && !Item->Selected());
  return Item;
}

void TBriskSelectionManager::SelectedToArray(std::vector<TBriskItem*>& Items) const {
  Items.clear();
  // The count is just a size hint, as it may include items the walk does not reach. A negative
  // count would become a huge size_t, hence the max.
  Items.reserve(size_t(std::max(FSelectedCount, 0)));
  for (TBriskItem* item = FirstSelected(); item; item = NextSelected(item)) Items.push_back(item);
}

void TBriskSelectionManager::SetFocusedColumn(TBriskColumn* Value) {
  if (Value == FFocusedColumn) return;
  TBriskColumn* previous = FFocusedColumn;
  // The field changes before either column is told, so both calls already see the new column as
  // the focused one.
  FFocusedColumn = Value;
  if (Value) {
    Value->SetFocused(true);
    Value->InvalidateItem(true);
  }
  if (previous) {
    previous->SetFocused(false);
    previous->InvalidateItem(true);
  }
}

void TBriskSelectionManager::BeginUpdate() {
  // Only the outermost bracket restarts the count; nested ones add to it.
  if (FUpdateLock == 0) FChangeCount = 0;
  ++FUpdateLock;
}

void TBriskSelectionManager::EndUpdate() {
  if (--FUpdateLock > 0) return;
  // Puts the lock back to 0 after a surplus call, which would otherwise leave it negative and
  // silence NotifyChanges.
  FUpdateLock = 0;
  if (FChangeCount > 0 && OwnerListview()) OwnerListview()->DoItemSelectionsChanged();
}

void TBriskSelectionManager::EndGroupUpdate() {
  if (--FGroupLock > 0) return;
  FGroupLock = 0;
  BuildSelectionGroups(false);
}

void TBriskSelectionManager::BuildSelectionGroups(bool Force) {
  if (OwnerListview()) OwnerListview()->BuildSelectionGroups(Force);
}

void TBriskSelectionManager::NotifyChanges() {
  if (FUpdateLock != 0 || FChangeCount <= 0) return;
  if (OwnerListview()) OwnerListview()->DoItemSelectionsChanged();
  FChangeCount = 0;
}

void TBriskSelectionManager::ItemSelected(TBriskItem* Item) {
  // The others are cleared before this item is counted, so MassSelect can stop early. With B
  // selected and A coming in, the count goes 1, 0, then 1 again.
  if (!MultiSelect) ClearAllExcept(Item);
  ++FSelectedCount;
  if (!MultiSelect) SetFocusedItem(Item);
  ++FChangeCount;
  NotifyChanges();
}

void TBriskSelectionManager::ItemUnselected(TBriskItem* Item) {
  --FSelectedCount;
  Item->ReleaseSelectionGroup();
  ++FChangeCount;
  NotifyChanges();
}

}  // namespace lv
