/*
 * Keeps items in a vector of owning pointers and reports changes in two ways: Notify for one item
 * coming or going, Update for the content. An item enters through InsertItem and leaves through
 * RemoveItem, whether the collection asks or the item's own SetCollection or destructor, so the
 * vector and the item's FCollection change together. FUpdateCount holds Update back, but not
 * Notify.
 */
#include "platform/gui/rtl/Collection.h"

#include <algorithm>

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/TypInfo.h"

namespace gui {

namespace {

[[noreturn]] void IndexError(int Index) { throw EListError("List index out of bounds (%d)", {Index}); }

}  // namespace

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::TCollection(TPersistent* AOwner, TClass ItemClass) : FItemClass(ItemClass), FOwner(AOwner) {}

TCollection::~TCollection() {
  // With the count at 1, the BeginUpdate and EndUpdate in Clear go to 2 and back to 1, so Update
  // isn't called during destruction.
  FUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Add() {
  // The item's constructor puts it in the list through InsertItem; Added follows here because only
  // now is the derived part built.
  TCollectionItem* item = FItemClass->CreateWith<TCollectionItem>(this);
  Added(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) IndexError(Index);
  TCollectionItem* item = Add();
  // Add has already reported the item at the end, so a move from there causes a second Update.
  // When Index was the old Count, the item is in place and SetIndex returns at once.
  item->SetIndex(Index);
  return item;
}

// Items are taken out before they are freed, so Notify and Update never see an item whose
// derived part is already gone.
void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  RemoveItem(item);
  // RemoveItem has cleared FCollection, so the item's destructor finds nothing to leave and
  // doesn't remove it twice.
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) {
      TCollectionItem* item = FItems.back();
      RemoveItem(item);
      delete item;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[size_t(Index)];
}

void TCollection::SetItems(int Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a BeginUpdate leaves the count at 0 and still runs Update.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}
void TCollection::Update(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs only count up and aren't reused: after items 0, 1 and 2, deleting 2 and adding another
  // gives 3. An item moved to another collection gets a new ID there.
  Item->FID = FNextID++;
}

void TCollection::Added(TCollectionItem* Item) {
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Told before the erase, while the item still has its index and its collection.
  Notify(Item, cnExtracting);
  FItems.erase(std::find(FItems.begin(), FItems.end(), Item));
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TCollection*>(Source);
  if (!source) return inherited::Assign(Source);
  BeginUpdate();
  try {
    Clear();
    for (const TCollectionItem* item : source->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TCollection::GetNamePath() const {
  const std::string ownerPath = FOwner ? FOwner->GetNamePath() : std::string();
  // The property name is found by searching the owner's published class properties for the one
  // that holds this collection; without a match the class name stands in.
  if (!ownerPath.empty())
    for (const TPropInfo* p : GetPropList(FOwner->ClassType(), {tkClass}))
      if (GetObjectProp(FOwner, p) == this) return ownerPath + "." + std::string(p->Name());
  return std::string(ClassName());
}

TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // Checked before the item leaves its old collection, so a refused move changes nothing.
  if (Value && !InheritsFrom(Value->FItemClass)) throw EListError("Invalid property value");
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) {
    Value->InsertItem(this);
    Value->Added(this);
  }
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  const int current = Index();
  if (current < 0 || current == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= int(items.size())) IndexError(Value);
  // Value is the final position, counted after the item is taken out: moving A to 2 in A, B, C
  // gives B, C, A.
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(std::string_view) { Changed(false); }

std::string TCollectionItem::GetDisplayName() const { return std::string(ClassName()); }

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return std::string(ClassName());
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

}  // namespace gui
