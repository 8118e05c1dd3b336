/*
 * Watches folders and listens to the shell on two producer threads, and gathers what they find
 * into timed batches on a third. A change enters through QueueEvent, which may turn it into a
 * folder update or drop it as a repeat; what remains lands in FPending, with its arrival time in
 * FStamps. The dispatch loop then waits for a pause in the changes, and PostBatch sends the due
 * ones to the notifier's window. FPending's lock guards FStamps too, which keeps the two in step.
 * Both producers fetch the dispatch thread in their constructors, so it must exist first.
 */
#include "shell/ChangeNotifierThreads.h"

#include <algorithm>

#include "platform/win/kernel/ChangeNotification.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "shell/CallbackStubs.h"
#include "shell/ChangeNotifier.h"
#include "shell/LockedList.h"
#include "shell/Namespace.h"
#include "shell/ShellNames.h"
#include "shell/ShellNotifyManager.h"

namespace shell {
using namespace win;

namespace {

constexpr char kShellWindowClass[] = "vstVirtualNotifyWndClass";

// The parent of PIDL as a new list; nil for nil.
PItemIDList ParentCopy(PItemIDList PIDL, TCommonPIDLManager& PIDLs) {
  PItemIDList copy = PIDLs.DuplicatePIDL(PIDL);
  return copy ? PIDLs.StripLastItemID(copy) : nullptr;
}

// Child's items below Parent, appended to Root: Child re-rooted on another name of Parent.
PItemIDList Reroot(PItemIDList Child, PItemIDList Parent, PItemIDList Root, TCommonPIDLManager& PIDLs) {
  // Skips as many items as Parent has, without comparing them, so Parent must really be a prefix
  // of Child. With 3 items in Parent and 5 in Child, the last 2 are appended to Root. The caller
  // frees the result.
  PItemIDList rest = Child;
  for (int i = PIDLs.ItemIDCount(Parent); i > 0; --i) rest = PIDLs.NextItemID(rest);
  return PIDLs.AppendPIDL(Root, rest);
}

}  // namespace

// The position of EventValue in ShellChangeKindEvents is the kind, so the table must keep the
// order of TShellChangeKind. The value has to equal an entry exactly; anything else gives nullopt.
// For kinds that carry values, PIDL1 is no real item but a wrapper around two numbers, so the
// numbers are read out and no list is passed on. In the other case the result borrows the caller's
// lists.
std::optional<TMappedShellEvent> MapShellEventKind(LONG EventValue, PItemIDList PIDL1, PItemIDList PIDL2) {
  const auto at = std::find(ShellChangeKindEvents.begin(), ShellChangeKindEvents.end(), EventValue);
  if (at == ShellChangeKindEvents.end()) return std::nullopt;
  const auto kind = TShellChangeKind(at - ShellChangeKindEvents.begin());
  if (!CarriesValues(kind)) return TMappedShellEvent{kind, PIDL1, PIDL2, 0, 0};
  int32_t param1 = 0, param2 = 0;
  if (!ReadPseudoItemValues(PIDL1, param1, param2)) return std::nullopt;
  return TMappedShellEvent{kind, nullptr, nullptr, param1, param2};
}

void FreeShellEventPair(TShellEventPair* Pair) {
  NotifierPIDLManager().FreePIDL(Pair->PIDL1);
  NotifierPIDLManager().FreePIDL(Pair->PIDL2);
  delete Pair;
}

// --- TVirtualKernelChangeThread ---

TVirtualKernelChangeThread::TVirtualKernelChangeThread(TVirtualChangeNotifier* Notifier)
    : FNotifier(Notifier), FDispatch(Notifier->ExistingDispatchThread()) {}

TVirtualKernelChangeThread::~TVirtualKernelChangeThread() { CloseWatches(); }

void TVirtualKernelChangeThread::ExecuteThread() {
  while (!Terminated()) {
    try {
      // Reset before the list is built, not after: a wake that arrives during the build then stays
      // signalled, ends the first wait at once and causes a rebuild. Resetting afterwards would
      // lose that registration change.
      ResetEvent(Event());
      BuildKernelWatchList();
      for (;;) {
        const DWORD result = WaitForMultipleObjects(DWORD(FHandles.size()), FHandles.data(), FALSE, INFINITE);
        if (Terminated()) break;
        // The index serves both FHandles and FTargets. With the event and two folders there are 3
        // handles, and index 2 is the second folder. A failed wait gives a huge index, which the
        // range test catches.
        const DWORD index = result - WAIT_OBJECT_0;
        if (index == 0 || index >= FHandles.size()) break;  // woken, or the wait failed: rebuild
        ReportChange(FTargets[index]);
        // The handle must be re-armed before it can signal again. The system records changes made
        // since the last signal, so one that came during ReportChange satisfies the next wait.
        FindNextChangeNotification(FHandles[index]);
      }
    } catch (...) {
      // The pass is lost; the watches are built again.
    }
    CloseWatches();
  }
}

void TVirtualKernelChangeThread::CloseWatches() {
  // Starts at 1 because slot 0 is the thread's own event, which is no change handle and must
  // outlive the pass.
  for (size_t i = 1; i < FHandles.size(); ++i) FindCloseChangeNotification(FHandles[i]);
  for (PItemIDList target : FTargets) FPIDLManager.FreePIDL(target);
  FHandles.clear();
  FTargets.clear();
  FHandleCount = 0;
}

// Fills FHandles and FTargets in parallel, slot 0 being the wake event with no target. Everything
// is built anew on each pass, so a changed registration takes effect once the thread is woken.
void TVirtualKernelChangeThread::BuildKernelWatchList() {
  FHandles = {Event()};
  FTargets = {nullptr};
  auto watch = [&](const std::u16string& Path, DWORD Filter, auto&& Target) {
    // One wait takes at most 64 handles, so besides the event there is room for 63 folders.
    // Special folders are added first; folders beyond the limit get no watch.
    if (FHandles.size() >= MAXIMUM_WAIT_OBJECTS) return;
    HANDLE handle = FindFirstChangeNotificationW(Path.c_str(), FALSE, Filter);
    if (handle == INVALID_HANDLE_VALUE) return;
    // The target is made only once the folder could be opened. Without a target the handle is
    // closed again, since a handle lacking its entry in FTargets would shift the later indexes.
    PItemIDList target = Target();
    if (!target) {
      FindCloseChangeNotification(handle);
      return;
    }
    FHandles.push_back(handle);
    FTargets.push_back(target);
  };
  // Special folders first, then the controls' folders: the special-folder lock is taken first.
  win::MutexLock special(FSpecialLock);
  gui::TList* records = FNotifier->LockControlList();
  try {
    constexpr DWORD kSpecialFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                     FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                     FILE_NOTIFY_CHANGE_LAST_WRITE;
    for (size_t i = 0; i < FSpecialPaths.size(); ++i) {
      PItemIDList fileSystem = FSpecialFileSystem.Items(int(i));
      watch(FSpecialPaths[i], kSpecialFilter, [&] { return FPIDLManager.DuplicatePIDL(fileSystem); });
    }
    // Works per control, not per folder: two controls watching the same folder take two handles.
    for (int i = 0; i < records->Count(); ++i) {
      auto* record = static_cast<TVirtualChangeControl*>(records->Items(i));
      if (!record->KernelRegistered || record->WatchFolder().empty()) continue;
      watch(record->WatchFolder(), KernelNotifyFilter(record->KernelFilter),
            [&] { return ParsePathToPIDL(record->WatchFolder(), nullptr, false); });
    }
  } catch (...) {
    // The control list has no scoped lock here, so the failing path must unlock it by hand before
    // the exception reaches ExecuteThread.
    FNotifier->UnlockControlList();
    throw;
  }
  FNotifier->UnlockControlList();
  FHandleCount = int(FHandles.size());
  ++FBuildCount;
}

// Appends to three parallel lists under one lock, so an index means the same folder in each. This
// does not start a watch: a running thread picks the folder up at its next BuildKernelWatchList,
// and has to be woken for that.
void TVirtualKernelChangeThread::AddSpecialFolder(const std::u16string& Path, PItemIDList FileSystem,
                                                  PItemIDList Virtual) {
  win::MutexLock lock(FSpecialLock);
  FSpecialPaths.push_back(Path);
  FSpecialFileSystem.Add(FileSystem);
  FSpecialVirtual.Add(Virtual);
}

std::vector<std::u16string> TVirtualKernelChangeThread::SpecialPaths() {
  win::MutexLock lock(FSpecialLock);
  return FSpecialPaths;
}

PItemIDList TVirtualKernelChangeThread::SpecialVirtualPIDL(int Index) {
  win::MutexLock lock(FSpecialLock);
  return FSpecialVirtual.Items(Index);
}

// A change handle tells that something in the folder changed, not what, so the report is a
// ckUpdateDirectory for the whole folder. The search stops at the first special folder that
// contains it, even if that one has no virtual list. The special-folder lock is released before
// queueing, so it is not held while the dispatch thread's locks are taken.
void TVirtualKernelChangeThread::ReportChange(PItemIDList Folder) {
  PItemIDList copy = FPIDLManager.DuplicatePIDL(Folder);
  // The same folder under a special folder's other name (the desktop's, the documents').
  PItemIDList rerooted = nullptr;
  {
    win::MutexLock special(FSpecialLock);
    for (int i = 0; i < FSpecialFileSystem.Count(); ++i) {
      PItemIDList fileSystem = FSpecialFileSystem.Items(i);
      if (!SafeILIsParent(fileSystem, copy, false)) continue;
      if (PItemIDList root = FSpecialVirtual.Items(i)) rerooted = Reroot(copy, fileSystem, root, FPIDLManager);
      break;
    }
  }
  FDispatch.With([&](TVirtualChangeDispatchThread& Dispatch) {
    Dispatch.QueueSimpleEvent(ckUpdateDirectory, copy, copy, &FPIDLManager, false);
    if (rerooted) Dispatch.QueueSimpleEvent(ckUpdateDirectory, rerooted, rerooted, &FPIDLManager, false);
  });
  FPIDLManager.FreePIDL(rerooted);
  FPIDLManager.FreePIDL(copy);
}

// --- TVirtualShellChangeThread ---

TVirtualShellChangeThread::TVirtualShellChangeThread(TVirtualChangeNotifier* Notifier)
    : FNotifier(Notifier),
      FDispatch(Notifier->ExistingDispatchThread()),
      FListening(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  // Binds this object to a plain window procedure. The stub must live as long as the window uses
  // it, which is why it is freed in the destructor and not at the end of ExecuteThread.
  FWndProcStub = CreateObjectCallbackStub(this, &TVirtualShellChangeThread::ShellWindowProc);
}

TVirtualShellChangeThread::~TVirtualShellChangeThread() {
  FreeObjectCallbackStub(FWndProcStub);
  CloseHandle(FListening);
}

// Returns once the window and the registration have been tried, whether or not they succeeded. The
// thread must already be resumed, or the wait does not end; without a thread handle there is
// nothing to wait for.
void TVirtualShellChangeThread::WaitUntilListening() {
  if (Handle()) WaitForSingleObject(FListening, INFINITE);
}

// This thread sleeps in GetMessageA, which an event would not end, so it is woken by a thread
// message. The loop turns that into a quit message, and the outer loop then tests Terminated(); a
// wake without a stop request just resumes the message loop.
void TVirtualShellChangeThread::WakeUp() {
  if (ThreadID()) PostThreadMessageA(ThreadID(), WM_SHELLTHREADQUIT, 0, 0);
}

void TVirtualShellChangeThread::CreateNotifyWindow() {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, kShellWindowClass, &wc)) {
    wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kShellWindowClass;
    FClassRegistered = RegisterClassA(&wc) != 0;
  }
  // The class is shared by every notifier's shell thread: each window gets its own
  // procedure once made.
  HWND window = CreateWindowExA(0, kShellWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FWndProcStub));
  // Published after the procedure is replaced, so whoever finds FWindow set posts to a window that
  // already handles the notifier's messages.
  FWindow = window;
}

void TVirtualShellChangeThread::StartShellNotify() {
  const TShellNotifyEntryPoints& shell = ShellNotifyEntries();
  if (!FWindow || FRegistration || !shell.Register) return;
  // A null list with the recursive flag stands for the namespace root and everything below it.
  const SHChangeNotifyEntry desktop{nullptr, TRUE};
  // The delivery flag and the message number must be chosen together: ShellWindowProc reads the
  // parameters as a lock handle and process id for the new message, and as a pointer to two lists
  // for the old one.
  const bool newDelivery = shell.Lock && shell.Unlock;
  const int sources = SHCNRF_InterruptLevel | SHCNRF_ShellLevel | (newDelivery ? SHCNRF_NewDelivery : 0);
  FRegistration = shell.Register(FWindow, sources, SHCNE_ALLEVENTS, newDelivery ? WM_SHELLNOTIFYNEW : WM_SHELLNOTIFYOLD,
                                 1, &desktop);
}

void TVirtualShellChangeThread::ExecuteThread() {
  try {
    // Both calls belong on this thread, since a window's messages go to the queue of the thread
    // that made it.
    CreateNotifyWindow();
    StartShellNotify();
  } catch (...) {
    // Without a window the thread ends below.
  }
  // Signalled after a failure too, otherwise WaitUntilListening would block its caller forever.
  SetEvent(FListening);
  while (!Terminated()) {
    if (!FWindow) {
      RequestTerminate();
      break;
    }
    try {
      MSG msg{};
      while (!Terminated() && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        Sleep(10);
        if (msg.message == WM_SHELLTHREADQUIT) {
          PostQuitMessage(0);
        } else {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
      }
    } catch (...) {
      // A message that failed is lost; the loop goes on.
    }
  }
  // The registration ends before its window goes, so the shell is not left reporting to a
  // destroyed one. The class comes last, as it cannot be unregistered while a window of it exists.
  if (const TShellNotifyEntryPoints& shell = ShellNotifyEntries(); FRegistration && shell.Deregister)
    shell.Deregister(FRegistration);
  FRegistration = 0;
  if (HWND window = FWindow.exchange(nullptr)) DestroyWindow(window);
  if (FClassRegistered) UnregisterClassA(kShellWindowClass, nullptr);
}

void TVirtualShellChangeThread::Queue(LONG EventValue, PItemIDList PIDL1, PItemIDList PIDL2) {
  const std::optional<TMappedShellEvent> event = MapShellEventKind(EventValue, PIDL1, PIDL2);
  if (!event) return;
  FDispatch.With([&](TVirtualChangeDispatchThread& Dispatch) {
    Dispatch.QueueEvent(event->Kind, event->PIDL1, event->PIDL2, event->Param1, event->Param2, &FPIDLManager, false);
  });
}

LRESULT TVirtualShellChangeThread::ShellWindowProc(void* Self, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* thread = static_cast<TVirtualShellChangeThread*>(Self);
  switch (Msg) {
    case WM_NCCREATE:
      return 1;
    case WM_SHELLNOTIFYNEW: {
      const TShellNotifyEntryPoints& shell = ShellNotifyEntries();
      PIDLIST_ABSOLUTE* items = nullptr;
      LONG event = 0;
      if (!shell.Lock || !shell.Unlock) return 0;
      // The lists belong to the shell's locked block and are valid until Unlock, so the change is
      // queued in between, and the failing path unlocks as well.
      if (HANDLE lock = shell.Lock(HANDLE(WParam), DWORD(LParam), &items, &event)) {
        try {
          thread->Queue(event, items[0], items[1]);
        } catch (...) {
          shell.Unlock(lock);
          throw;
        }
        shell.Unlock(lock);
      }
      return 0;
    }
    case WM_SHELLNOTIFYOLD: {
      // The platform is never one whose personal folder needs a second, re-rooted report.
      if (const auto* items = reinterpret_cast<const PIDLIST_ABSOLUTE*>(WParam))
        thread->Queue(LONG(LParam), items[0], items[1]);
      return 0;
    }
    case WM_SHELLNOTIFYPOSTED:
      // Unlike the shell's own messages, this one owns its lists, so the pair is freed here after
      // queueing.
      if (auto* pair = reinterpret_cast<TShellEventPair*>(WParam)) {
        thread->Queue(LONG(LParam), pair->PIDL1, pair->PIDL2);
        FreeShellEventPair(pair);
      }
      return 0;
    default:
      return DefWindowProcA(Wnd, Msg, WParam, LParam);
  }
}

// --- TVirtualChangeDispatchThread ---

TVirtualChangeDispatchThread::TVirtualChangeDispatchThread(TVirtualChangeNotifier* Notifier)
    : FNotifier(Notifier), FArrived(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
  // Before any producer can queue: it is only read afterwards.
  BuildRecycleBinList();
}

TVirtualChangeDispatchThread::~TVirtualChangeDispatchThread() {
  for (PItemIDList bin : FRecycleBins) NotifierPIDLManager().FreePIDL(bin);
  CloseHandle(FArrived);
  // The pending events go with FPending.
}

void TVirtualChangeDispatchThread::RequestTerminate() {
  TCommonThread::RequestTerminate();
  SetEvent(FArrived);  // ends a quiet period at once
}

int TVirtualChangeDispatchThread::PendingCount() {
  TLockedList<TVirtualShellEvent> pending(FPending);
  return pending->Count();
}

// Moves FLastArrivalUs forward but not back: if another thread has stored 500, a caller that read
// 400 leaves it. A failed exchange reloads last, and the loop compares again.
uint64_t TVirtualChangeDispatchThread::NoteArrival() {
  const uint64_t now = clock::NowUs();
  uint64_t last = FLastArrivalUs;
  while (last < now && !FLastArrivalUs.compare_exchange_weak(last, now)) {
  }
  SetEvent(FArrived);
  return now;
}

// Takes over Event. Its stamp is added under the same lock, so FStamps[i] is the arrival of the
// i-th pending event. The wake is inside the lock as well, because PostBatch resets the event
// under it and could otherwise erase the signal of a change just added.
void TVirtualChangeDispatchThread::AddEvent(TVirtualShellEvent* Event) {
  TLockedList<TVirtualShellEvent> pending(FPending);
  pending->Add(Event);
  FStamps.push_back(NoteArrival());
  WakeUp();
}

bool TVirtualChangeDispatchThread::IsDuplicateEvent(TShellChangeKind Kind, PItemIDList PIDL1, int32_t Param1) {
  TLockedList<TVirtualShellEvent> pending(FPending);
  for (int i = 0; i < pending->Count(); ++i) {
    const TVirtualShellEvent* event = pending.At(i);
    if (event->Kind != Kind) continue;
    // Free-space changes carry a number instead of an item, so the number is compared. For the
    // other kinds the first item decides; PIDL2 and Param2 play no part.
    if (Kind == ckFreeSpace ? event->Param1 == Param1 : SafeILIsEqual(event->PIDL1, PIDL1)) return true;
  }
  return false;
}

bool TVirtualChangeDispatchThread::InRecycleBin(PItemIDList PIDL) {
  return std::any_of(FRecycleBins.begin(), FRecycleBins.end(),
                     [PIDL](PItemIDList bin) { return SafeILIsParent(bin, PIDL, false); });
}

// Goes through QueueEvent, not AddEvent, so the parent passes the recycle-bin and duplicate tests.
// Three files created in one folder thus leave a single pending update. The recursion is one level
// deep, as ckUpdateDirectory does not call QueueEvent again.
void TVirtualChangeDispatchThread::QueueParentUpdate(PItemIDList PIDL, TCommonPIDLManager& PIDLs) {
  if (PItemIDList parent = ParentCopy(PIDL, PIDLs)) {
    QueueEvent(ckUpdateDirectory, parent, nullptr, 0, 0, &PIDLs, false);
    PIDLs.FreePIDL(parent);
  }
}

// Replaces an update somewhere inside a bin by one for the bin itself and one for the virtual bin,
// the first entry. True means the caller's event is used up; false leaves it to the ordinary
// duplicate test.
bool TVirtualChangeDispatchThread::QueueRecycleBinUpdate(PItemIDList PIDL) {
  for (PItemIDList bin : FRecycleBins) {
    if (!SafeILIsParent(bin, PIDL, false) || IsDuplicateEvent(ckUpdateDirectory, bin, 0)) continue;
    AddEvent(new TVirtualShellEvent(ckUpdateDirectory, bin, nullptr, 0, 0, false));
    // When the match was the virtual bin itself, the event just added makes this test true, so it
    // is not queued twice.
    if (PItemIDList virtualBin = FRecycleBins.front(); !IsDuplicateEvent(ckUpdateDirectory, virtualBin, 0))
      AddEvent(new TVirtualShellEvent(ckUpdateDirectory, virtualBin, nullptr, 0, 0, false));
    return true;
  }
  return false;
}

// With filtering on, creations, deletions and renames become updates of the parent folders, and
// repeats are dropped. With it off, every event is kept as it came. The lists stay the caller's.
void TVirtualChangeDispatchThread::QueueEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2,
                                              int32_t Param1, int32_t Param2, TCommonPIDLManager* PIDLManager,
                                              bool InvalidItem) {
  TCommonPIDLManager& pidls = PIDLManager ? *PIDLManager : NotifierPIDLManager();
  bool consumed = false;
  if (FFilterEvents) {
    switch (Kind) {
      case ckFolderRename:
      case ckItemRename: {
        PItemIDList from = ParentCopy(PIDL1, pidls), to = ParentCopy(PIDL2, pidls);
        if (from) QueueEvent(ckUpdateDirectory, from, nullptr, 0, 0, &pidls, false);
        // A rename inside one folder needs one update; a move from folder A to folder B needs
        // both.
        if (to && !SafeILIsEqual(from, to)) QueueEvent(ckUpdateDirectory, to, nullptr, 0, 0, &pidls, false);
        pidls.FreePIDL(from);
        pidls.FreePIDL(to);
        consumed = true;
        break;
      }
      case ckItemCreate:
      case ckItemDelete:
      case ckMakeDirectory:
      case ckRemoveDirectory:
        QueueParentUpdate(PIDL1, pidls);
        consumed = true;
        break;
      case ckUpdateDirectory:
        consumed = QueueRecycleBinUpdate(PIDL1);
        break;
      case ckUpdateItem:
        consumed = InRecycleBin(PIDL1);
        break;
      default:
        break;
    }
    if (!consumed && IsDuplicateEvent(Kind, PIDL1, Param1)) consumed = true;
  }
  if (!consumed) AddEvent(new TVirtualShellEvent(Kind, PIDL1, PIDL2, Param1, Param2, InvalidItem));
  // Counts even when the change was dropped: a run of repeats still shows that things are not
  // quiet, and prolongs the wait up to LongestHoldMs.
  NoteArrival();
}

void TVirtualChangeDispatchThread::QueueSimpleEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2,
                                                    TCommonPIDLManager* PIDLManager, bool InvalidItem) {
  QueueEvent(Kind, PIDL1, PIDL2, 0, 0, PIDLManager, InvalidItem);
}

void TVirtualChangeDispatchThread::BuildRecycleBinList() {
  PIDLIST_ABSOLUTE bin = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin))) bin = nullptr;
  // Added even when the lookup failed, since QueueRecycleBinUpdate takes the first entry to be the
  // virtual bin.
  FRecycleBins.push_back(bin);
  const DWORD drives = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    // Bit 0 is drive A, so a mask of 12 (bits 2 and 3) means C and D.
    if (!(drives & (1u << letter))) continue;
    const std::u16string root = {char16_t(u'A' + letter), u':', u'\\'};
    if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) continue;
    for (const char16_t* folder : {u"Recycled", u"Recycler"})
      if (PItemIDList pidl = ParsePathToPIDL(root + folder, nullptr, false)) {
        FRecycleBins.push_back(pidl);
        break;
      }
  }
}

// The batch is due when changes have paused for QuietPeriodMs, but no later than LongestHoldMs
// after the oldest one, so a steady stream cannot hold it back forever. Were these 100 and 1000
// ms, with changes from 0 to 950 ms, it would be due at 1000, not 1050. Zero means nothing is
// pending.
uint64_t TVirtualChangeDispatchThread::BatchDue() {
  TLockedList<TVirtualShellEvent> pending(FPending);
  if (FStamps.empty()) return 0;
  return std::min(FLastArrivalUs + QuietPeriodMs * 1000ull, FStamps.front() + LongestHoldMs * 1000ull);
}

uint64_t TVirtualChangeDispatchThread::WaitForBatch() {
  // In short steps: the clock may be moved on by other threads (in virtual time by any
  // thread that waits), and a change that came meanwhile must still count.
  constexpr DWORD kStepMs = QuietPeriodMs / 10;
  for (;;) {
    const uint64_t due = BatchDue(), now = clock::NowUs();
    if (due == 0 || now >= due || Terminated()) return Terminated() ? 0 : due;
    // Rounded up to whole milliseconds: 1 microsecond left waits 1 ms, where rounding down would
    // give 0 and a busy loop.
    WaitForSingleObject(FArrived, DWORD(std::min<uint64_t>(kStepMs, (due - now + 999) / 1000)));
  }
}

// Takes the events stamped up to Due; later ones stay for a batch of their own. Stamps are in
// order of arrival, so these form the front of the list. A Due of 0 takes none, and then just
// clears the wake event if nothing is pending.
void TVirtualChangeDispatchThread::PostBatch(uint64_t Due) {
  auto* batch = new TVirtualShellEventList;
  int count = 0;
  {
    TLockedList<TVirtualShellEvent> pending(FPending);
    TLockedList<TVirtualShellEvent> events(*batch);
    while (count < pending->Count() && FStamps[size_t(count)] <= Due) ++count;
    events->SetCapacity(count);
    for (int i = 0; i < count; ++i) events->Add(pending.At(i));
    // The events now belong to the batch.
    for (int i = count - 1; i >= 0; --i) pending->Delete(i);
    FStamps.erase(FStamps.begin(), FStamps.begin() + count);
    if (FStamps.empty()) ResetEvent(Event());  // else the next batch is already pending
  }
  if (count == 0) {
    delete batch;
    return;
  }
  // This one reference travels with the message. Once the post succeeds the batch may already be
  // released, so it must not be touched afterwards; if there is no window or the post fails, it is
  // released here.
  batch->RefCount = 1;
  HWND target = FNotifier->NotifyWindow();
  // A list the window never takes (it goes first) is released by the queue.
  if (!target || !PostMessageWithRelease(target, WM_SHELLNOTIFY, reinterpret_cast<WPARAM>(batch), 0,
                                         [batch] { ReleaseEventList(batch); }))
    ReleaseEventList(batch);
}

void TVirtualChangeDispatchThread::ExecuteThread() {
  while (!Terminated()) {
    WaitForSingleObject(Event(), INFINITE);
    if (Terminated()) break;
    try {
      const uint64_t due = WaitForBatch();
      // A stop during the quiet period leaves the pending events unposted.
      if (Terminated()) break;
      PostBatch(due);
    } catch (...) {
      // The pass is lost; the thread goes on.
    }
  }
}

}  // namespace shell
