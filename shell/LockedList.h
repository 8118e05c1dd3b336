#pragma once
// Locks held for a scope: a thread-safe list's (with typed access to its items) and a
// critical section.
#include "platform/gui/rtl/Lists.h"
#include "platform/win/kernel/CriticalSection.h"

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

class TSectionLock {
public:
  explicit TSectionLock(win::CRITICAL_SECTION& Section) : FSection(Section) { win::EnterCriticalSection(&FSection); }
  ~TSectionLock() { win::LeaveCriticalSection(&FSection); }
  TSectionLock(const TSectionLock&) = delete;
  TSectionLock& operator=(const TSectionLock&) = delete;

private:
  win::CRITICAL_SECTION& FSection;
};

}  // namespace shell
