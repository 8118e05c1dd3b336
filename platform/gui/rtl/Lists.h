#pragma once
// The class library's lists: TList of untyped pointers, TObjectList that may own its
// objects, and TThreadList, a TList behind a lock. Indexes are 0-based ints; a bad index
// raises EListError "List index out of bounds (<index>)".
#include <mutex>
#include <vector>

#include "platform/gui/rtl/Object.h"

namespace gui {

enum TDuplicates { dupIgnore, dupAccept, dupError };
enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative when a comes before b.
using TListSortCompare = int (*)(void* a, void* b);

inline constexpr int MaxListSize = 0x7FFFFFFF / 16;

class TList : public TObject {
  QUORVEX_CLASS(TList, TObject)

public:
  TList() = default;
  ~TList() override;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // The index the first occurrence had, or -1; the item is deleted (and notified so).
  int Remove(void* Item);
  // Takes the first occurrence out without deleting it; the item, or nullptr when absent.
  void* Extract(void* Item);
  int IndexOf(void* Item) const;
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  // Drops the nil items.
  void Pack();
  // Stable: items that compare equal keep their order.
  void Sort(TListSortCompare Compare);

  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  int Count() const { return int(FList.size()); }
  // Growing the count appends nil items; shrinking it deletes items from the end.
  void SetCount(int NewCount);
  int Capacity() const { return FCapacity; }
  void SetCapacity(int NewCapacity);

protected:
  // Told of every non-nil item that enters (lnAdded) or leaves the list, after the list
  // has changed.
  virtual void Notify(void* Ptr, TListNotification Action);
  [[noreturn]] static void Error(const char* Message, int Data);

private:
  void CheckIndex(int Index) const;
  void Grow();

  std::vector<void*> FList;
  int FCapacity = 0;
};

// A list of objects that, while OwnsObjects is set, frees every object deleted from it
// (Delete, Remove, Clear, replacing an item, destroying the list). Extract hands an object
// out without freeing it.
class TObjectList : public TList {
  QUORVEX_CLASS(TObjectList, TList)

public:
  TObjectList() = default;
  explicit TObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  int Add(TObject* AObject) { return TList::Add(AObject); }
  void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
  int Remove(TObject* AObject) { return TList::Remove(AObject); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
  TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(int Index, TObject* AObject) { TList::SetItems(Index, AObject); }
  TObject* First() const { return static_cast<TObject*>(TList::First()); }
  TObject* Last() const { return static_cast<TObject*>(TList::Last()); }

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects = true;
};

// A TList shared between threads. LockList gives the list with the lock held until the
// matching UnlockList; the lock is recursive, so the holder may call Add and Remove too.
class TThreadList : public TObject {
  QUORVEX_CLASS(TThreadList, TObject)

public:
  // With dupIgnore (the default) an item already in the list is not added again; dupError
  // raises EListError "List does not allow duplicates ($0<address>)".
  void Add(void* Item);
  void Remove(void* Item);
  void Clear();
  TList* LockList();
  void UnlockList();
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

private:
  std::recursive_mutex FLock;
  TList FList;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace gui
