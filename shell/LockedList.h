#pragma once
// A thread-safe list's lock held for a scope, with typed access to its items.
#include "platform/gui/rtl/Lists.h"

namespace shell {

template <class T>
class TLockedList {
public:
  explicit TLockedList(gui::TThreadList& Owner) : FOwner(Owner), FList(Owner.LockList()) {}
  ~TLockedList() { FOwner.UnlockList(); }
  TLockedList(const TLockedList&) = delete;
  TLockedList& operator=(const TLockedList&) = delete;

  gui::TList* operator->() const { return FList; }
  gui::TList* List() const { return FList; }
  T* At(int Index) const { return static_cast<T*>(FList->Items(Index)); }

private:
  gui::TThreadList& FOwner;
  gui::TList* FList;
};

}  // namespace shell
