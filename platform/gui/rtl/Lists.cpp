/*
 * Implements a pointer list whose changes are reported through the virtual Notify, which is how
 * TObjectList frees the objects it owns. Inserting, deleting, extracting and replacing update the
 * storage first and notify afterwards, so an override sees the list in its new state. TThreadList
 * wraps a TList and takes its lock around each forwarded operation.
 */
#include "platform/gui/rtl/Lists.h"

#include <algorithm>
#include <cstdint>

namespace gui {

TList::~TList() { Clear(); }

void TList::Error(const char* Message, int Data) { throw EListError(Message, {Data}); }

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
}

void TList::Grow() {
  // From empty, the capacity grows 4, 8, 12, 28, 44, 60, 76, 95: small steps first, then a quarter
  // each time.
  const int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  // At MaxListSize this asks for one more than allowed, so SetCapacity raises instead of leaving
  // the insert without room.
  SetCapacity(std::min(FCapacity + delta, std::max(MaxListSize, FCapacity + 1)));
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count() || NewCapacity > MaxListSize) Error("List capacity out of bounds (%d)", NewCapacity);
  // reserve never shrinks a vector, so a lower capacity needs a new, smaller one swapped in.
  if (size_t(NewCapacity) < FList.capacity()) {
    std::vector<void*> smaller;
    smaller.reserve(size_t(NewCapacity));
    smaller.assign(FList.begin(), FList.end());
    FList.swap(smaller);
  } else {
    FList.reserve(size_t(NewCapacity));
  }
  FCapacity = NewCapacity;
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error("List count out of bounds (%d)", NewCount);
  if (NewCount > FCapacity) SetCapacity(NewCount);
  if (NewCount > Count()) FList.resize(size_t(NewCount), nullptr);
  while (Count() > NewCount) Delete(Count() - 1);
}

int TList::Add(void* Item) {
  const int index = Count();
  Insert(index, Item);
  return index;
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  if (Count() == FCapacity) Grow();
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  void* item = FList[size_t(Index)];
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  const int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* Item) {
  const int index = IndexOf(Item);
  if (index < 0) return nullptr;
  // Bypasses Delete so that lnDeleted is not sent, which would make an owning list free the item.
  FList.erase(FList.begin() + index);
  Notify(Item, lnExtracted);
  return Item;
}

int TList::IndexOf(void* Item) const {
  const auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TList::Clear() {
  // The count must drop first, since SetCapacity refuses a capacity below it.
  SetCount(0);
  SetCapacity(0);
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  // NewIndex is the final position, counted after the removal: in a, b, c, d, Move(0, 2) gives b,
  // c, a, d. The item never leaves the list, so nothing is notified.
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { std::erase(FList, nullptr); }

void TList::Sort(TListSortCompare Compare) {
  // Sorting a copy keeps every item when Compare raises; a stable merge sort stays within
  // bounds even when Compare is not a consistent order.
  std::vector<void*> sorted = FList;
  std::stable_sort(sorted.begin(), sorted.end(), [Compare](void* a, void* b) { return Compare(a, b) < 0; });
  // If Compare changed the number of items in the list, the sorted copy is dropped.
  if (sorted.size() == FList.size()) std::copy(sorted.begin(), sorted.end(), FList.begin());
}

void* TList::Items(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

void TList::SetItems(int Index, void* Item) {
  CheckIndex(Index);
  void* old = FList[size_t(Index)];
  // Storing the same pointer again must not notify, or an owning list would free the object it
  // keeps.
  if (old == Item) return;
  FList[size_t(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// Clear has to run here: by the time ~TList runs, Notify no longer reaches this class and owned
// objects would not be freed.
TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}

void TThreadList::Add(void* Item) {
  std::lock_guard lock(FLock);
  // dupAccept skips the linear search; with dupIgnore a duplicate falls through both branches
  // silently.
  if (FDuplicates == dupAccept || FList.IndexOf(Item) < 0) FList.Add(Item);
  else if (FDuplicates == dupError)
    throw EListError("List does not allow duplicates ($0%x)", {uint64_t(reinterpret_cast<uintptr_t>(Item))});
}

void TThreadList::Remove(void* Item) {
  std::lock_guard lock(FLock);
  FList.Remove(Item);
}

void TThreadList::Clear() {
  std::lock_guard lock(FLock);
  FList.Clear();
}

TList* TThreadList::LockList() {
  // The lock stays held on return, and the same thread must release it with UnlockList, once for
  // each LockList.
  FLock.lock();
  return &FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }

}  // namespace gui
