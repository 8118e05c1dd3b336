/*
 * Creates, compares and frees the change events, and starts and stops the unit they depend on. An
 * event copies its item lists through NotifierPIDLManager and frees them there, a list deletes the
 * events it holds, and ReleaseEventList deletes the list itself. InitializeShellNotifierUnit binds
 * the entry points behind the comparisons, which answer false before it and after
 * FinalizeShellNotifierUnit. UnitStarted is a plain flag, so start-up and shut-down must not run
 * at the same time.
 */
#include "shell/ShellChangeEvents.h"

#include <atomic>
#include <cstring>

#include "platform/win/kernel/Interlocked.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/user/Cursor.h"
#include "shell/ChangeNotifier.h"
#include "shell/ShellNotifyManager.h"

namespace shell {
using namespace win;

namespace {

using TILIsEqual = BOOL (*)(LPCITEMIDLIST, LPCITEMIDLIST);
using TILIsParent = BOOL (*)(LPCITEMIDLIST, LPCITEMIDLIST, BOOL);

TILIsEqual BoundILIsEqual = nullptr;
TILIsParent BoundILIsParent = nullptr;
TShellNotifyEntryPoints Entries;
bool UnitStarted = false;
std::atomic<int> LiveLists{0};

template <class Fn>
void Bind(HMODULE Shell32, WORD Ordinal, Fn& Target) {
  Target = Shell32 ? reinterpret_cast<Fn>(GetProcAddress(Shell32, MAKEINTRESOURCEA(Ordinal))) : nullptr;
}

PItemIDList CopyOf(PItemIDList PIDL) { return NotifierPIDLManager().DuplicatePIDL(PIDL); }

PItemIDList ParentOf(PItemIDList PIDL) {
  // The last item is stripped from a private copy, so the caller's list stays whole.
  PItemIDList copy = CopyOf(PIDL);
  return copy ? NotifierPIDLManager().StripLastItemID(copy) : nullptr;
}

}  // namespace

TCommonPIDLManager& NotifierPIDLManager() {
  // Made on first use and kept until the process ends, so an event destroyed after the unit's
  // shut-down can still free its lists.
  static TCommonPIDLManager manager;
  return manager;
}

TVirtualShellEvent::TVirtualShellEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2, int32_t Param1,
                                       int32_t Param2, bool InvalidItem)
    : Param1(Param1),
      Param2(Param2),
      InvalidItem(InvalidItem),
      PIDL1(CopyOf(PIDL1)),
      PIDL2(CopyOf(PIDL2)),
      ParentPIDL1(ParentOf(PIDL1)),
      ParentPIDL2(ParentOf(PIDL2)),
      Kind(Kind) {}

TVirtualShellEvent::~TVirtualShellEvent() {
  TCommonPIDLManager& pidls = NotifierPIDLManager();
  for (PItemIDList pidl : {PIDL1, PIDL2, ParentPIDL1, ParentPIDL2}) pidls.FreePIDL(pidl);
}

TVirtualShellEventList::TVirtualShellEventList() {
  SetDuplicates(gui::dupAccept);
  LockList()->SetCapacity(50);
  UnlockList();
  ++LiveLists;
}

TVirtualShellEventList::~TVirtualShellEventList() {
  // The list stores untyped pointers and the base ClearItems does nothing, so the events have to
  // be deleted here.
  ClearItems();
  --LiveLists;
}

int TVirtualShellEventList::LiveCount() { return LiveLists; }

void TVirtualShellEventList::ClearItems() {
  gui::TList* list = LockList();
  for (int i = 0; i < list->Count(); ++i) delete static_cast<TVirtualShellEvent*>(list->Items(i));
  list->Clear();
  UnlockList();
}

void ReleaseEventList(TVirtualShellEventList* List) {
  // The count starts at 0, so references must be added before the list is handed out. With two
  // holders the first release gives 1 and keeps the list, the second gives 0 and deletes it.
  if (List && InterlockedDecrement(&List->RefCount) <= 0) delete List;
}

bool SafeILIsEqual(PItemIDList A, PItemIDList B) { return BoundILIsEqual && A && B && BoundILIsEqual(A, B); }

bool SafeILIsParent(PItemIDList Parent, PItemIDList Child, bool Immediate) {
  return BoundILIsParent && Parent && Child && BoundILIsParent(Parent, Child, Immediate);
}

bool ReadPseudoItemValues(PItemIDList Item, int32_t& Param1, int32_t& Param2) {
  if (!Item) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(Item);
  // Read byte by byte, low byte first, as the item need not be aligned. The smallest size accepted
  // is 2 + 8 = 10.
  const unsigned cb = unsigned(bytes[0]) | unsigned(bytes[1]) << 8;
  // The size word, then the two values: anything shorter holds less than it claims to.
  if (cb < 2 + 2 * sizeof(int32_t)) return false;
  std::memcpy(&Param1, bytes + 2, sizeof Param1);
  std::memcpy(&Param2, bytes + 2 + sizeof Param1, sizeof Param2);
  return true;
}

const TShellNotifyEntryPoints& ShellNotifyEntries() { return Entries; }

void InitializeShellNotifierUnit() {
  if (UnitStarted) return;
  // Taken from the process as it is: the notifier never loads the shell itself.
  HMODULE shell32 = GetModuleHandleA("shell32.dll");
  Bind(shell32, 21, BoundILIsEqual);
  Bind(shell32, 23, BoundILIsParent);
  Bind(shell32, 2, Entries.Register);
  Bind(shell32, 4, Entries.Deregister);
  Bind(shell32, 644, Entries.Lock);
  Bind(shell32, 645, Entries.Unlock);
  NotifierPIDLManager();
  CreateGlobalShellNotifyManager();
  // Set last, so a start-up that throws can be tried again.
  UnitStarted = true;
}

void FinalizeShellNotifierUnit() {
  if (!UnitStarted) return;
  // Cleared first, so a nested or repeated call returns at once.
  UnitStarted = false;
  auto unbind = [] {
    FreeGlobalShellNotifyManager();
    BoundILIsEqual = nullptr;
    BoundILIsParent = nullptr;
    Entries = {};
  };
  // The notifier is released while the entry points are still bound. They are unbound even if that
  // throws, and the exception then goes on to the caller.
  try {
    ReleaseGlobalChangeNotifier();
  } catch (...) {
    unbind();
    throw;
  }
  unbind();
}

}  // namespace shell
