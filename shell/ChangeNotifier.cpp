/*
 * Tells registered controls about shell and file system changes. Each control has one record in a
 * locked list, with separate shell and kernel registrations, and the matching threads are started
 * on demand and counted by those registrations. Both source threads also hold a count on the
 * dispatch thread, which therefore has to outlast them. Lists of events reach a hidden window as
 * messages, and from there one shared, reference-counted list is posted to the window of each
 * control. Removing registrations stops the threads that nobody uses any more.
 */
#include "shell/ChangeNotifier.h"

#include <array>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/kernel/ChangeNotification.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/CallbackStubs.h"
#include "shell/ChangeNotifierThreads.h"
#include "shell/LockedList.h"
#include "shell/Namespace.h"
#include "shell/ShellNames.h"
#include "shell/ShellNotifyManager.h"

namespace shell {
using namespace win;

namespace {

// The one reference that keeps the shared notifier alive between GlobalChangeNotifier and
// ReleaseGlobalChangeNotifier.
win::ComPtr<IVirtualChangeNotifier> TheNotifier;

// A control that has no window yet gives nullptr, which ForwardList treats as nobody to post to.
HWND WindowOf(gui::TWinControl* Control) {
  return Control && Control->HandleAllocated() ? Control->Handle() : nullptr;
}

}  // namespace

DWORD KernelNotifyFilter(TKernelChangeFilters Filter) {
  // Indexed by the numeric value of the filter, so the order here has to follow the enum. A set of
  // several filters gives the masks joined with OR, and an empty set gives 0.
  static constexpr std::array<DWORD, 8> kMasks = {
      FILE_NOTIFY_CHANGE_FILE_NAME,  FILE_NOTIFY_CHANGE_DIR_NAME,    FILE_NOTIFY_CHANGE_ATTRIBUTES,
      FILE_NOTIFY_CHANGE_SIZE,       FILE_NOTIFY_CHANGE_LAST_WRITE,  FILE_NOTIFY_CHANGE_LAST_ACCESS,
      FILE_NOTIFY_CHANGE_CREATION,   FILE_NOTIFY_CHANGE_SECURITY};
  DWORD mask = 0;
  for (TKernelChangeFilter f : Filter) mask |= kMasks[size_t(f)];
  return mask;
}

void TVirtualChangeControl::SetWatchFolder(const std::u16string& Value) {
  // Checked before the value is stored, so a failed assertion leaves the old folder in place.
  gui::Assert(KernelRegistered,
              "Attempting to change WatchFolder with out registering a Kernel notifier in TVirtualChangeNotifier class");
  FWatchFolder = Value;
}

// --- TVirtualChangeNotifier ---

TVirtualChangeNotifier::TVirtualChangeNotifier()
    : FWindowClass("VirtualChangeNotifier" + std::to_string(reinterpret_cast<uintptr_t>(this))) {
  // The class name contains this object's address, so two notifiers alive at once register
  // different window classes. The stub has to exist before the class is registered, because
  // creating the window already sends messages through it.
  FControlList.SetDuplicates(gui::dupAccept);
  FWndProcStub = CreateObjectCallbackStub(this, &TVirtualChangeNotifier::NotifyWndProc);
  WNDCLASSA wc{};
  wc.lpfnWndProc = FWndProcStub;
  wc.lpszClassName = FWindowClass.c_str();
  RegisterClassA(&wc);
  FNotifyWindow = CreateWindowExA(0, FWindowClass.c_str(), "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TVirtualChangeNotifier::~TVirtualChangeNotifier() {
  // The order matters: the threads stop first, then the window goes, then its class, which cannot
  // be unregistered while a window of it exists. The stub is freed last, since DestroyWindow still
  // sends messages through it.
  UnregisterAll();
  // What a flag accessor started without a registration.
  ReleaseIdleThreads();
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    for (int i = 0; i < records->Count(); ++i) delete records.At(i);
    records->Clear();
  }
  if (FNotifyWindow) DestroyWindow(FNotifyWindow);  // lists still on their way are released
  UnregisterClassA(FWindowClass.c_str(), nullptr);
  FreeObjectCallbackStub(FWndProcStub);
}

void TVirtualChangeNotifier::AssertNoRegistrations() {
  gui::Assert(!FKernelThread || FKernelThread->RefCount() <= 0, "A KernelChangeNotifier is still registered with a Control");
  gui::Assert(!FShellThread || FShellThread->RefCount() <= 0, "A ShellChangeThread is still registered with a Control");
  gui::Assert(!FDispatchThread || FDispatchThread->RefCount() <= 0, "ChangeDispatchThread is still registered");
}

TVirtualKernelChangeThread* TVirtualChangeNotifier::NewKernelThread() { return new TVirtualKernelChangeThread(this); }
TVirtualShellChangeThread* TVirtualChangeNotifier::NewShellThread() { return new TVirtualShellChangeThread(this); }
TVirtualChangeDispatchThread* TVirtualChangeNotifier::NewDispatchThread() {
  return new TVirtualChangeDispatchThread(this);
}

namespace {

// Starts a thread just made, or frees one that could not be made (threads, or memory for their
// stacks, ran out): such a thread is never kept, so the next call tries again.
template <class TThreadClass>
TThreadClass* Started(TThreadClass* Thread) {
  if (!Thread->Made()) {
    delete Thread;
    return nullptr;
  }
  Thread->SetPriorityLevel(3);
  // Resumed last, so that the priority is in place before the thread runs.
  Thread->Resume();
  return Thread;
}

}  // namespace

// Starts the thread on first use but takes no count on it. The kernel and shell threads each add
// one for as long as they exist.
TVirtualChangeDispatchThread* TVirtualChangeNotifier::DispatchThread() {
  if (!FDispatchThread) FDispatchThread = Started(NewDispatchThread());
  return FDispatchThread;
}

TVirtualKernelChangeThread* TVirtualChangeNotifier::KernelThread() {
  if (FKernelThread) return FKernelThread;
  TVirtualChangeDispatchThread* dispatch = DispatchThread();
  if (!dispatch) return nullptr;
  // This count belongs to the kernel thread: it is given back below if the thread cannot start,
  // and otherwise in StopKernelThread. The kernel thread's own count stays at zero until a control
  // registers.
  dispatch->IncRefCount();
  FKernelThread = Started(NewKernelThread());
  if (!FKernelThread) dispatch->DecRefCount();
  return FKernelThread;
}

TVirtualShellChangeThread* TVirtualChangeNotifier::ShellThread() {
  if (FShellThread) return FShellThread;
  TVirtualChangeDispatchThread* dispatch = DispatchThread();
  if (!dispatch) return nullptr;
  dispatch->IncRefCount();
  FShellThread = Started(NewShellThread());
  if (!FShellThread) {
    dispatch->DecRefCount();
    return nullptr;
  }
  // So that a registration is in place when the caller goes on.
  FShellThread->WaitUntilListening();
  return FShellThread;
}

// Callers pass the list they have locked; the record returned may be used only while that lock is
// held.
TVirtualChangeControl* TVirtualChangeNotifier::FindControl(gui::TList* Records, gui::TWinControl* Control) {
  for (int i = 0; i < Records->Count(); ++i) {
    auto* record = static_cast<TVirtualChangeControl*>(Records->Items(i));
    if (record->Control == Control) return record;
  }
  return nullptr;
}

// May delete the record, so callers must not touch it afterwards. One that still has its other
// kind of registration stays in the list.
void TVirtualChangeNotifier::RemoveIfUnregistered(gui::TList* Records, TVirtualChangeControl* Record) {
  if (Record->IsRegistered()) return;
  Records->Remove(Record);
  delete Record;
}

bool TVirtualChangeNotifier::RegisterShellChangeNotify(gui::TWinControl* Control) {
  TLockedList<TVirtualChangeControl> records(FControlList);
  // One record serves both kinds of registration, so a control already registered for kernel
  // changes is found here and not added twice.
  TVirtualChangeControl* record = FindControl(records.List(), Control);
  if (!record) {
    record = new TVirtualChangeControl(Control);
    records->Add(record);
  }
  // Registering again is harmless: the thread is counted once per control, which matches the
  // single decrement when the control is unregistered.
  if (!record->ShellRegistered) {
    TVirtualShellChangeThread* shell = ShellThread();
    if (!shell) {
      // A record made just above goes away again, while one with a kernel registration survives
      // the failure.
      RemoveIfUnregistered(records.List(), record);
      return false;
    }
    record->ShellRegistered = true;
    shell->IncRefCount();
  }
  return true;
}

bool TVirtualChangeNotifier::RegisterKernelChangeNotify(gui::TWinControl* Control, TKernelChangeFilters Filter) {
  // rebuild is set when the set of watches has to change: on a first registration or with a
  // different filter. Repeating the call with the same filter wakes nobody.
  bool rebuild = false, registered = false;
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    TVirtualChangeControl* record = FindControl(records.List(), Control);
    if (!record) {
      record = new TVirtualChangeControl(Control);
      records->Add(record);
    }
    if (!record->KernelRegistered) {
      TVirtualKernelChangeThread* kernel = KernelThread();
      if (!kernel) {
        RemoveIfUnregistered(records.List(), record);
        return false;
      }
      record->KernelRegistered = true;
      record->KernelFilter = Filter;
      kernel->IncRefCount();
      rebuild = true;
    } else if (!(record->KernelFilter == Filter)) {
      record->KernelFilter = Filter;
      rebuild = true;
    }
    registered = record->KernelRegistered;
  }
  // Woken after the inner block has released the list, so that this call is not holding the lock
  // when the kernel thread starts to act.
  if (rebuild) WakeKernelThread();
  return registered;
}

bool TVirtualChangeNotifier::UnregisterShellChangeNotify(gui::TWinControl* Control) {
  bool found = false;
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    if (TVirtualChangeControl* record = FindControl(records.List(), Control)) {
      found = true;
      if (record->ShellRegistered) {
        // The flag has to be cleared before RemoveIfUnregistered looks at the record; after that
        // call the record may be gone.
        record->ShellRegistered = false;
        RemoveIfUnregistered(records.List(), record);
        if (FShellThread) FShellThread->DecRefCount();
      }
    }
  }
  // Done outside the lock, because it may stop a thread. The answer says whether the control had a
  // record at all, not whether it was registered for shell changes.
  ReleaseIdleThreads();
  return found;
}

bool TVirtualChangeNotifier::UnregisterKernelChangeNotify(gui::TWinControl* Control) {
  bool found = false, rebuild = false;
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    if (TVirtualChangeControl* record = FindControl(records.List(), Control)) {
      found = true;
      if (record->KernelRegistered) {
        record->KernelRegistered = false;
        RemoveIfUnregistered(records.List(), record);
        if (FKernelThread) FKernelThread->DecRefCount();
        rebuild = true;
      }
    }
  }
  // The wake lets the thread drop this control's watch when others remain; if this was the last
  // registration, the next call stops the thread.
  if (rebuild) WakeKernelThread();
  ReleaseIdleThreads();
  return found;
}

bool TVirtualChangeNotifier::UnregisterChangeNotify(gui::TWinControl* Control) {
  UnregisterKernelChangeNotify(Control);
  return UnregisterShellChangeNotify(Control);
}

void TVirtualChangeNotifier::UnregisterAll() {
  // The controls are copied out first, because unregistering takes the lock itself and removes
  // records from the list being walked.
  std::vector<gui::TWinControl*> controls;
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    for (int i = 0; i < records->Count(); ++i) controls.push_back(records.At(i)->Control);
  }
  for (gui::TWinControl* control : controls) UnregisterChangeNotify(control);
}

bool TVirtualChangeNotifier::ChangeWatchFolder(gui::TWinControl* Control, const std::u16string& Path) {
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    TVirtualChangeControl* record = FindControl(records.List(), Control);
    if (!record) return false;
    // The same folder again counts as success and does not disturb the kernel thread. A new folder
    // needs a kernel registration, which SetWatchFolder asserts.
    if (record->WatchFolder() == Path) return true;
    record->SetWatchFolder(Path);
  }
  WakeKernelThread();
  return true;
}

void TVirtualChangeNotifier::WakeKernelThread() {
  if (FKernelThread) FKernelThread->WakeUp();
}

void TVirtualChangeNotifier::RegisterKernelSpecialFolder(int CSIDL) {
  TVirtualKernelChangeThread* kernel = KernelThread();
  gui::Assert(kernel && kernel->RefCount() >= 1,
              "A control must be registered with the VirtualChangeNotifier using RegisterShellChangeNotify before this "
              "method may be used.");
  PIDLIST_ABSOLUTE folder = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL, &folder)) || !folder) return;
  std::u16string path;
  // The desktop is the root of the shell's namespace and not itself a directory, so its path is
  // taken from the desktop directory folder.
  if (FPIDLManager.IsDesktopPIDL(folder)) {
    PIDLIST_ABSOLUTE directory = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &directory))) {
      path = PIDLToParsingPath(directory);
      FPIDLManager.FreePIDL(directory);
    }
  } else {
    path = PIDLToParsingPath(folder);
  }
  // The folder is handed over in two forms, so that a change seen on disk can be tied to the
  // virtual folder as well. Folders other than the desktop and personal ones have no virtual form
  // here, and null is passed.
  PItemIDList fileSystem = ParsePathToPIDL(path, nullptr, false);
  PItemIDList virtualFolder = nullptr;
  if (CSIDL == CSIDL_DESKTOP)
    virtualFolder = FPIDLManager.DuplicatePIDL(folder);
  else if (CSIDL == CSIDL_PERSONAL)
    virtualFolder = MyDocumentsPIDL();
  // Freed only now, since the desktop case above copies it.
  FPIDLManager.FreePIDL(folder);
  kernel->AddSpecialFolder(path, fileSystem, virtualFolder);
  kernel->WakeUp();
}

void TVirtualChangeNotifier::QueueChangeEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2,
                                              TCommonPIDLManager* PIDLManager) {
  // Without a dispatch thread nobody can be told: nothing waits for one.
  if (TVirtualChangeDispatchThread* dispatch = DispatchThread())
    dispatch->QueueSimpleEvent(Kind, PIDL1, PIDL2, PIDLManager, false);
}

void TVirtualChangeNotifier::PostShellChangeEvent(LONG EventBits, PItemIDList PIDL1, PItemIDList PIDL2) {
  // Does not start a shell thread: without one there is no window to post to, and the event is
  // dropped.
  HWND target = FShellThread ? FShellThread->NotifyWindow() : nullptr;
  if (!target) return;
  // The message is handled after this call returns, when the caller's PIDLs may be gone, so it
  // carries copies. Once posted, the pair belongs to the message; it is freed here only if posting
  // fails.
  auto* pair =
      new TShellEventPair{NotifierPIDLManager().DuplicatePIDL(PIDL1), NotifierPIDLManager().DuplicatePIDL(PIDL2)};
  if (!PostMessageWithRelease(target, WM_SHELLNOTIFYPOSTED, reinterpret_cast<WPARAM>(pair), LPARAM(EventBits),
                              [pair] { FreeShellEventPair(pair); }))
    FreeShellEventPair(pair);
}

// The flags live in their threads; without the thread they read as a new thread starts.
bool TVirtualChangeNotifier::GetFilterEvents() {
  TVirtualChangeDispatchThread* dispatch = DispatchThread();
  return !dispatch || dispatch->FilterEvents();
}
void TVirtualChangeNotifier::SetFilterEvents(bool Value) {
  // The value goes straight to the thread and is kept nowhere else, so it has no effect if the
  // thread cannot be started.
  if (TVirtualChangeDispatchThread* dispatch = DispatchThread()) dispatch->SetFilterEvents(Value);
}
bool TVirtualChangeNotifier::GetMapPersonalFolder() {
  TVirtualShellChangeThread* shell = ShellThread();
  return !shell || shell->MapPersonalFolder();
}
void TVirtualChangeNotifier::SetMapPersonalFolder(bool Value) {
  if (TVirtualShellChangeThread* shell = ShellThread()) shell->SetMapPersonalFolder(Value);
}

// Drops events that another one covers, going by the first PIDL alone. With events for A, A\B and
// A again, the first A removes the other two and is left alone; with A\B before A, it is A\B that
// goes. Among equal events the earliest stays.
void TVirtualChangeNotifier::StripRedundantEvents(gui::TList* List) {
  auto at = [List](int Index) { return static_cast<TVirtualShellEvent*>(List->Items(Index)); };
  // A dropped event leaves a null in its slot, so the indexes of both loops stay valid; Pack
  // closes the gaps at the end.
  auto drop = [List, &at](int Index) {
    delete at(Index);
    List->SetItems(Index, nullptr);
  };
  for (int outer = 0; outer < List->Count(); ++outer) {
    // The test of at(outer) ends the inner loop as soon as the outer event itself has been
    // dropped.
    for (int inner = List->Count() - 1; inner >= 0 && at(outer); --inner) {
      if (inner == outer || !at(inner)) continue;
      PItemIDList mine = at(outer)->PIDL1, theirs = at(inner)->PIDL1;
      if (SafeILIsEqual(theirs, mine) || SafeILIsParent(mine, theirs, false))
        drop(inner);
      else if (SafeILIsParent(theirs, mine, false))
        drop(outer);
    }
  }
  List->Pack();
}

// --- stopping threads ---

void TVirtualChangeNotifier::ReleaseIdleThreads() {
  // The dispatch thread comes last because stopping either of the others gives back its count,
  // which may bring the dispatch count to zero within this same call.
  if (FKernelThread && FKernelThread->RefCount() <= 0) StopKernelThread();
  if (FShellThread && FShellThread->RefCount() <= 0) StopShellThread();
  if (FDispatchThread && FDispatchThread->RefCount() <= 0) StopDispatchThread();
}

void TVirtualChangeNotifier::StopKernelThread() {
  // The member is cleared before the thread is stopped, so a later KernelThread call starts a new
  // one and does not hand out the one that is ending.
  TVirtualKernelChangeThread* thread = std::exchange(FKernelThread, nullptr);
  thread->SetPriorityLevel(3);
  thread->CutDispatchLink();  // it may be left to end by itself, after the dispatch thread went
  StopAndFreeThread(thread);
  // Gives back the count that KernelThread took on the dispatch thread.
  if (FDispatchThread) FDispatchThread->DecRefCount();
}

void TVirtualChangeNotifier::StopShellThread() {
  TVirtualShellChangeThread* thread = std::exchange(FShellThread, nullptr);
  thread->SetPriorityLevel(3);
  thread->CutDispatchLink();  // it may be left to end by itself, after the dispatch thread went
  StopAndFreeThread(thread, [thread] { thread->WakeUp(); });
  // Pairs with the count taken in ShellThread.
  if (FDispatchThread) FDispatchThread->DecRefCount();
}

void TVirtualChangeNotifier::StopDispatchThread() {
  TVirtualChangeDispatchThread* thread = std::exchange(FDispatchThread, nullptr);
  thread->SetPriorityLevel(3);
  StopAndFreeThread(thread);
}

// --- the window ---

LRESULT TVirtualChangeNotifier::NotifyWndProc(void* Self, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // A non-zero answer is what lets CreateWindowExA go on; zero would cancel the window.
  if (Msg == WM_NCCREATE) return 1;
  if (Msg == WM_SHELLNOTIFY) {
    if (auto* list = reinterpret_cast<TVirtualShellEventList*>(WParam)) static_cast<TVirtualChangeNotifier*>(Self)->ForwardList(list);
    return 0;
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

void TVirtualChangeNotifier::ForwardList(TVirtualShellEventList* List) {
  {
    TLockedList<TVirtualChangeControl> records(FControlList);
    // The stamp and the references are set before the first post, since a receiver may read or
    // release the list as soon as it has it. With 3 controls the count goes from 1 to 4; if one
    // has no window it drops to 3 at once, and the last line leaves 2, one for each posted
    // message.
    List->Stamp = NextStamp();
    List->RefCount += records->Count();
    for (int i = 0; i < records->Count(); ++i) {
      HWND wnd = WindowOf(records.At(i)->Control);
      // A list the control's window never takes (it goes first) is released by the queue.
      if (!wnd || !PostMessageWithRelease(wnd, WM_SHELLNOTIFY, reinterpret_cast<WPARAM>(List), 0,
                                          [List] { ReleaseEventList(List); }))
        ReleaseEventList(List);
    }
  }
  ReleaseEventList(List);  // the dispatch thread's reference
}

// --- the global notifier ---

IVirtualChangeNotifier* GlobalChangeNotifier() {
  // Made on first use, and made anew after a release. The pointer comes without a reference of its
  // own, so it is good only until ReleaseGlobalChangeNotifier.
  if (!TheNotifier) TheNotifier = win::ComPtr<IVirtualChangeNotifier>(new TVirtualChangeNotifier);
  return TheNotifier.Get();
}

void ReleaseGlobalChangeNotifier() {
  // Moved into a local first, so the global is already empty while the notifier shuts down and the
  // reference is dropped on every way out.
  win::ComPtr<IVirtualChangeNotifier> notifier = std::move(TheNotifier);
  if (!notifier) return;
  auto* object = static_cast<TVirtualChangeNotifier*>(notifier.Get());
  try {
    object->AssertNoRegistrations();
  } catch (...) {
    // Nothing may run on once the unit is gone: everything is stopped and freed first.
    notifier->UnregisterAll();
    // Drops this reference before the assertion goes on to the caller, so the cleanup is done by
    // the time it is seen.
    notifier = nullptr;
    throw;
  }
}

}  // namespace shell
