/*
 * Owns an ordered list of items and keeps the visible list and each item's cached index in step
 * with it. Adding or deleting changes the list, refreshes the indexes and then calls
 * DoStructureChange, through which a group's items get their layout rebuilt. Items leave the lists
 * before they are freed, so no list keeps a pointer to a freed one. Cached indexes can lag while
 * the groups are locked, so lookups check them against the list. A group's items answer visibility
 * questions from the group's own list.
 */
#include "listview/BriskCollection.h"

#include <algorithm>

#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Item.h"

namespace lv {

namespace {

template <class T>
void Unlist(std::vector<T*>& List, TBriskCollectionItem* Item) {
  // Takes out every occurrence of Item and changes nothing when it is absent, so callers need not
  // know whether the item was visible.
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

}  // namespace

TBriskCollection::TBriskCollection(TCustomBriskListview* AOwner)
    : TBriskOwnedPersistent(AOwner), FItemClass(TBriskCollectionItem::StaticClass()) {}

// Goes straight to ClearItems, without the update bracket that Clear opens on the control.
TBriskCollection::~TBriskCollection() { ClearItems(true); }

TBriskCollectionItem* TBriskCollection::Add(gui::TObject* Data) {
  TBriskCollectionItem* item = FItemClass->CreateWith<TBriskCollectionItem>(this);
  if (!item) return nullptr;
  FList.push_back(item);
  // The item is already listed but has no data yet. While the groups are locked this call does
  // nothing, so DoItemAdd gets the position directly.
  ReIndexItems(false);
  DoItemAdd(item, Count() - 1);
  item->SetData(Data);
  DoStructureChange();
  return item;
}

void TBriskCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw gui::EListError("List index out of bounds (%d)", {Index});
  TBriskCollectionItem* item = FList[size_t(Index)];
  // The flag goes up first, so that whatever the focus and selection changes set off can tell that
  // the item is going away.
  item->SetControlFlag(esosDestroying, true);
  item->SetFocused(false);
  item->SetSelected(false);
  FList.erase(FList.begin() + Index);
  // The layout that would drop it from the visible list may wait for the end of an update.
  Unlist(FVisibleList, item);
  item->Free();
  // Entries behind the deleted one have moved down by one, so their cached indexes are now one too
  // high.
  ReIndexItems(false);
  DoStructureChange();
}

void TBriskCollection::Clear(bool FreeItems) {
  // An empty collection returns here, so the scroll offsets stay as they are and the control sees
  // no update.
  if (FList.empty()) return;
  BeginUpdate();
  try {
    ClearItems(FreeItems);
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

void TBriskCollection::ClearItems(bool FreeItems) {
  std::vector<TBriskCollectionItem*> items;
  // The list is emptied before any item is touched, so code run by the focus and selection changes
  // finds a collection with no items.
  items.swap(FList);
  FVisibleList.clear();
  for (TBriskCollectionItem* item : items) {
    item->SetControlFlag(esosDestroying, true);
    item->SetFocused(false);
    item->SetSelected(false);
  }
  // Freeing starts only after every item has been unfocused and unselected, and runs from last to
  // first. Without FreeItems the items live on, with the destroying flag still set.
  if (FreeItems)
    for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->Free();
  TCustomBriskListview* owner = OwnerListview();
  if (owner && owner->WindowHandle()) {
    owner->Scrollbars()->SetOffsetX(0);
    owner->Scrollbars()->SetOffsetY(0);
  }
}

void TBriskCollection::ReIndexItems(bool Force) {
  TCustomBriskListview* owner = OwnerListview();
  if (!Force && owner && owner->Groups() && owner->Groups()->LockCount() > 0) return;
  for (size_t i = 0; i < FList.size(); ++i) FList[i]->SetIndexCache(int(i));
}

TBriskCollectionItem* TBriskCollection::FirstVisible() const {
  return FVisibleList.empty() ? nullptr : FVisibleList.front();
}

TBriskCollectionItem* TBriskCollection::LastVisible() const {
  return FVisibleList.empty() ? nullptr : FVisibleList.back();
}

int TBriskCollection::PositionOf(TBriskCollectionItem* Item) const {
  if (!Item) return -1;
  // An item's cached index waits while the groups hold a lock: checked before it is used.
  const int cached = Item->GetIndex();
  // After a Delete(0) under a lock, the item that moved from 1 to 0 may still report 1. Entry 1 is
  // then another item or past the end, so the search below finds 0.
  if (cached >= 0 && cached < Count() && FList[size_t(cached)] == Item) return cached;
  const auto found = std::find(FList.begin(), FList.end(), Item);
  return found == FList.end() ? -1 : int(found - FList.begin());
}

TBriskCollectionItem* TBriskCollection::NextVisible(TBriskCollectionItem* Item) const {
  const int at = PositionOf(Item);
  // Without this check, -1 would start the loop at the first item. PrevVisible needs none, because
  // its loop then starts at -2 and never runs.
  if (at < 0) return nullptr;
  for (size_t i = size_t(at) + 1; i < FList.size(); ++i)
    if (FList[i]->Visible()) return FList[i];
  return nullptr;
}

TBriskCollectionItem* TBriskCollection::PrevVisible(TBriskCollectionItem* Item) const {
  for (int i = PositionOf(Item) - 1; i >= 0; --i)
    if (FList[size_t(i)]->Visible()) return FList[size_t(i)];
  return nullptr;
}

void TBriskCollection::MakeAllVisible() {
  // By index: showing an item may rebuild the layout, never the list.
  for (int i = 0; i < Count(); ++i) FList[size_t(i)]->SetVisible(true);
}

void TBriskCollection::BeginUpdate() {
  if (OwnerListview()) OwnerListview()->BeginUpdate();
}

void TBriskCollection::EndUpdate(bool Invalidate) {
  if (OwnerListview()) OwnerListview()->EndUpdate(Invalidate);
}

// AGroup must not be null, since the visible-list methods dereference it directly.
TBriskItems::TBriskItems(TCustomBriskListview* AOwner, TBriskGroup* AGroup)
    : TBriskCollection(AOwner), FOwnerGroup(AGroup) {
  SetItemClass(TBriskItem::StaticClass());
}

// The cast is unchecked and relies on the item class set in the constructor, which makes Add
// create TBriskItem objects.
TBriskItem* TBriskItems::Items(int Index) const { return static_cast<TBriskItem*>(TBriskCollection::Items(Index)); }

int TBriskItems::VisibleCount() const { return FOwnerGroup->VisibleCount(); }

TBriskCollectionItem* TBriskItems::FirstVisible() const {
  return FOwnerGroup->VisibleItems().empty() ? nullptr : FOwnerGroup->VisibleItems().front();
}

TBriskCollectionItem* TBriskItems::LastVisible() const {
  return FOwnerGroup->VisibleItems().empty() ? nullptr : FOwnerGroup->VisibleItems().back();
}

void TBriskItems::Delete(int Index) {
  // A bad index goes to the base method, which raises the error before the unchecked Items call
  // below could read past the list.
  if (Index < 0 || Index >= Count()) return TBriskCollection::Delete(Index);
  Unlist(FOwnerGroup->VisibleItems(), TBriskCollection::Items(Index));
  TBriskCollection::Delete(Index);
}

void TBriskItems::Clear(bool FreeItems) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return TBriskCollection::Clear(FreeItems);
  TBriskSelectionManager* selection = owner->Selection();
  selection->BeginUpdate();
  selection->BeginGroupUpdate();
  // The base class clears only its own visible list, so the group's must be emptied here before
  // the items are freed.
  FOwnerGroup->VisibleItems().clear();
  try {
    TBriskCollection::Clear(FreeItems);
  } catch (...) {
    // The brackets close in reverse order of opening, on failure as well as on success, so the
    // selection manager is not left inside an update.
    selection->EndGroupUpdate();
    selection->EndUpdate();
    throw;
  }
  selection->EndGroupUpdate();
  selection->EndUpdate();
}

void TBriskItems::DoStructureChange() {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  owner->IncrementalSearch()->ResetSearch();
  owner->RebuildGroups(false);
  if (owner->Sort()->AutoSort) owner->Sort()->SortAll(false);
  // Inside an update the change is only recorded as a state bit, so several changes leave a single
  // mark.
  if (owner->UpdateCount() > 0)
    owner->SetStates(owner->States() | ebcsItemStructureChangedInUpdate);
  else
    owner->DoItemStructureChange();
}

}  // namespace lv
