#include "shell/ThreadManager.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/Interlocked.h"
#include "platform/win/kernel/ProcessThreads.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/CallbackStubs.h"
#include "shell/LockedList.h"
#include "shell/Namespace.h"

namespace shell {
using namespace win;

namespace {

// The unit's own allocator for the PIDLs requests copy, made on first use by any thread.
TCommonPIDLManager& UnitPIDLs() {
  static TCommonPIDLManager manager;
  return manager;
}
TCommonThreadManager* TheGlobalThreadManager = nullptr;
std::atomic<int> Abandoned{0};
std::atomic<uint64_t> LastSequence{0};

using TListLock = TLockedList<TCommonThreadRequest>;

int CompareRequestPriority(void* A, void* B) {
  return int(static_cast<TCommonThreadRequest*>(A)->Priority) - int(static_cast<TCommonThreadRequest*>(B)->Priority);
}

HWND WindowOf(gui::TWinControl* Control) {
  return Control && Control->HandleAllocated() ? Control->Handle() : nullptr;
}

// Posts a result to its control; a result the control never takes (its window goes first)
// is released by the queue. False when it could not be posted (the caller still owns it).
bool PostResult(HWND Wnd, UINT Message, TCommonThreadRequest* Request, WPARAM WParam) {
  return Wnd && PostMessageWithRelease(Wnd, Message, WParam, reinterpret_cast<LPARAM>(Request),
                                       [Request] { ReleaseThreadRequest(Request); });
}

}  // namespace

void TCommonThreadRequest::Assign(const gui::TPersistent* Source) {
  const auto* source = dynamic_cast<const TCommonThreadRequest*>(Source);
  if (!source) return;
  RequestID = source->RequestID;
  Priority = source->Priority;
  Tag = source->Tag;
  Control = source->Control;
  Item = source->Item;
  QueuedCount = source->QueuedCount;
  MessageID = source->MessageID;
}

TPIDLThreadRequest::~TPIDLThreadRequest() {
  if (PIDL) UnitPIDLs().FreePIDL(PIDL);
}

void TPIDLThreadRequest::Assign(const gui::TPersistent* Source) {
  TCommonThreadRequest::Assign(Source);
  if (const auto* source = dynamic_cast<const TPIDLThreadRequest*>(Source)) {
    if (PIDL) UnitPIDLs().FreePIDL(PIDL);
    PIDL = UnitPIDLs().DuplicatePIDL(source->PIDL);
  }
}

void TShellIconThreadRequest::Assign(const gui::TPersistent* Source) {
  TPIDLThreadRequest::Assign(Source);
  if (const auto* source = dynamic_cast<const TShellIconThreadRequest*>(Source)) {
    Large = source->Large;
    Open = source->Open;
  }
}

bool TShellIconThreadRequest::HandleRequest() {
  TNamespace ns(PIDL, nullptr);
  ns.SetFreePIDLOnDestroy(false);
  ImageIndex = ns.IconIndex(Open, Large ? 1 : 0, true);
  OverlayIndex = ns.OverlayIndex();
  return true;
}

void ReleaseThreadRequest(TCommonThreadRequest* Request) {
  if (!Request) return;
  if (InterlockedDecrement(&Request->RefCount) <= 0) {
    InterlockedExchange(&Request->RefCount, 0);
    delete Request;
  }
}

// --- TCommonThread ---

TCommonThread::TCommonThread() {
  FRequests.SetDuplicates(gui::dupAccept);
  FEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FHandle = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &FThreadID);
  if (!FHandle) FFinished = true;
}

TCommonThread::~TCommonThread() {
  // A thread that never started stays parked at its gate; one that runs is never freed here
  // (the manager leaves such a thread to free itself).
  if (FHandle) CloseHandle(FHandle);
  if (FEvent) CloseHandle(FEvent);
  if (FCriticalSectionInitialized) DeleteCriticalSection(&FCriticalSection);
  TListLock list(FRequests);
  for (int i = 0; i < list->Count(); ++i) delete list.At(i);
  list->Clear();
}

DWORD TCommonThread::ThreadProc(void* Self) {
  auto* thread = static_cast<TCommonThread*>(Self);
  thread->FRunning = true;
  thread->InitializeThread();
  try {
    thread->ExecuteThread();
  } catch (...) {
    // A thread's failure ends the thread, never the process.
  }
  thread->FinalizeThread();
  bool freeIt;
  {
    win::MutexLock end(thread->FEndLock);
    thread->FRunning = false;
    thread->FFinished = true;
    freeIt = thread->FreeOnTerminate || thread->FAbandoned;
    if (thread->FAbandoned) --Abandoned;
  }
  if (freeIt) delete thread;
  return 0;
}

void TCommonThread::InitializeThread() { FOLEInitialized = SUCCEEDED(OleInitialize(nullptr)); }

void TCommonThread::FinalizeThread() {
  if (!FOLEInitialized) return;
  try {
    OleUninitialize();
  } catch (...) {
  }
}

void TCommonThread::AddRequest(TCommonThreadRequest* Request, bool Wake) {
  Request->FSequence = ++LastSequence;
  FRequests.Add(Request);
  if (Wake) TriggerEvent();
}

void TCommonThread::SetSuspended(bool Value) {
  if (Value == FSuspended || !FHandle || FRunning || FFinished) return;
  if (Value) {
    if (SuspendThread(FHandle) != DWORD(-1)) FSuspended = true;
    return;
  }
  // Marked before it runs: a thread that frees itself may be gone the moment it is resumed.
  FSuspended = false;
  if (ResumeThread(FHandle) == DWORD(-1)) FSuspended = true;
}

void TCommonThread::RequestTerminate() {
  FTerminated = true;
  TriggerEvent();
  Resume();
}

void TCommonThread::TriggerEvent() { SetEvent(FEvent); }

bool TCommonThread::ForceTerminate() {
  win::MutexLock end(FEndLock);
  if (FFinished) return false;
  FTerminated = true;
  TriggerEvent();
  if (!FAbandoned) ++Abandoned;
  FAbandoned = true;
  return true;
}

int TCommonThread::AbandonedCount() { return Abandoned; }

void TCommonThread::SetPriorityLevel(int Level) {
  static constexpr std::array<int, 7> kPriorities = {
      THREAD_PRIORITY_IDLE,    THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
      THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_TIME_CRITICAL};
  const int level = Level & 0x7F;
  if (level < int(kPriorities.size()) && FHandle && !FFinished) SetThreadPriority(FHandle, kPriorities[size_t(level)]);
}

void TCommonThread::SetLocked(bool Value) {
  if (Value == Locked()) return;
  if (Value) {
    FLockedList = FRequests.LockList();
  } else {
    FLockedList = nullptr;
    FRequests.UnlockList();
  }
}

void TCommonThread::IncRefCount() { InterlockedIncrement(&FRefCount); }
void TCommonThread::DecRefCount() { InterlockedDecrement(&FRefCount); }

CRITICAL_SECTION& TCommonThread::CriticalSection() {
  if (!FCriticalSectionInitialized) {
    InitializeCriticalSection(&FCriticalSection);
    FCriticalSectionInitialized = true;
  }
  return FCriticalSection;
}

// --- TCommonEventThread ---

void TCommonEventThread::ExecuteThread() {
  int pass = 0;
  while (!Terminated() && TargetWnd) {
    WaitForSingleObject(Event(), INFINITE);
    if (Terminated()) break;
    try {
      ServeOne(pass);
      ++pass;
    } catch (...) {
      // The pass is lost, the worker goes on.
    }
  }
}

void TCommonEventThread::ServeOne(int Pass) {
  TCommonThreadRequest* taken = nullptr;
  std::unique_ptr<TCommonThreadRequest> clone;
  int index = -1;
  uint64_t sequence = 0;
  bool pause = false;
  {
    TListLock list(Requests());
    if (Pass % 10 == 0) list->Sort(CompareRequestPriority);
    if (list->Count() == 0) {
      ResetEvent(Event());
      return;
    }
    index = LIFO ? list->Count() - 1 : 0;
    taken = list.At(index);
    if (taken->FFailed) {
      // Everything queued has been tried since the last pause: wait before trying again.
      pause = true;
      for (int i = 0; i < list->Count(); ++i) list.At(i)->FFailed = false;
      ResetEvent(Event());
    } else {
      sequence = taken->FSequence;
      try {
        clone = taken->ClassType()->Create<TCommonThreadRequest>();
        clone->Assign(taken);
      } catch (...) {
        // A copy that cannot be made (memory running out) fails as the request itself would.
        Defer(list.List(), index);
        return;
      }
    }
  }
  if (pause) {
    // On the platform clock; a new request or a stop ends the pause early.
    WaitForSingleObject(Event(), RetryDelayMs);
    TriggerEvent();
    return;
  }
  clone->Thread = this;
  // A request that throws (memory running out, or any other failure) is tried again after
  // the others and a pause, as one that could not be handled; it never leaves the queue half
  // taken, nor has the worker try it again at once.
  bool handled = false;
  try {
    handled = clone->HandleRequest();
  } catch (...) {
  }
  for (int tries = 0; tries < 201; ++tries) {
    {
      TListLock list(Requests());
      if (Terminated()) return;
      // The queue may have changed meanwhile; once the request was flushed its result is dropped.
      index = IndexOfSequence(list.List(), sequence);
      if (index < 0) return;
      taken = list.At(index);
      if (!handled) return Defer(list.List(), index);
      // The request leaves the queue as its result is posted, under the queue's lock: a
      // flush finds it in one place or the other, never in neither.
      list->Delete(index);
      clone->QueuedCount = list->Count();
      if (PostResult(clone.get())) {
        clone.release();
        delete taken;
        return;
      }
      list->Insert(index, taken);
    }
    if (Terminated()) return;
    Sleep(10);
  }
}

void TCommonEventThread::Defer(gui::TList* Queue, int Index) {
  static_cast<TCommonThreadRequest*>(Queue->Items(Index))->FFailed = true;
  Queue->Move(Index, LIFO ? 0 : Queue->Count() - 1);
}

int TCommonEventThread::IndexOfSequence(gui::TList* Queue, uint64_t Sequence) {
  for (int i = 0; i < Queue->Count(); ++i)
    if (static_cast<TCommonThreadRequest*>(Queue->Items(i))->FSequence == Sequence) return i;
  return -1;
}

bool TCommonEventThread::PostResult(TCommonThreadRequest* Clone) {
  return shell::PostResult(TargetWnd, NotifyMessage, Clone, 0);
}

// --- TCommonShellExecuteThread ---

TCommonShellExecuteThread::TCommonShellExecuteThread(const SHELLEXECUTEINFOW& Info, PItemIDList PIDL)
    : FInfo(Info), FPIDL(UnitPIDLs().DuplicatePIDL(PIDL)) {
  FreeOnTerminate = true;
  auto keep = [](std::u16string& Copy, const WCHAR* Text) { Copy = Text ? Text : u""; };
  keep(FClass, Info.lpClass);
  keep(FDirectory, Info.lpDirectory);
  keep(FFile, Info.lpFile);
  keep(FParameters, Info.lpParameters);
  keep(FVerb, Info.lpVerb);
}

TCommonShellExecuteThread::~TCommonShellExecuteThread() { UnitPIDLs().FreePIDL(FPIDL); }

void TCommonShellExecuteThread::ExecuteThread() {
  auto text = [](const std::u16string& Copy) { return Copy.empty() ? nullptr : Copy.c_str(); };
  FInfo.lpClass = text(FClass);
  FInfo.lpDirectory = text(FDirectory);
  FInfo.lpFile = text(FFile);
  FInfo.lpParameters = text(FParameters);
  FInfo.lpVerb = text(FVerb);
  FInfo.lpIDList = FPIDL;
  ShellExecuteExW(&FInfo);
  if (FInfo.hProcess) CloseHandle(FInfo.hProcess);
}

// --- TCommonThreadManager ---

TCommonThreadManager::TCommonThreadManager(gui::TComponent* AOwner)
    : TComponent(AOwner),
      FFilterClassName("clsBriskThreadFilter" + std::to_string(reinterpret_cast<uintptr_t>(this))) {
  FControls.SetDuplicates(gui::dupAccept);
  FWndProcStub = CreateObjectCallbackStub(this, &TCommonThreadManager::FilterWndProc);
}

TCommonThreadManager::~TCommonThreadManager() {
  for (;;) {
    gui::TWinControl* last = nullptr;
    {
      TListLock controls(FControls);
      if (controls->Count() == 0) break;
      last = static_cast<gui::TWinControl*>(controls->Last());
    }
    UnregisterControl(last);
  }
  // The worker stops first, so nothing is posted to a window on its way out.
  FreeWorkerThread();
  FlushRequests(nullptr, 0, nullptr);
  if (FFilterWindow) DestroyWindow(FFilterWindow);  // results left in its queue are released
  UnregisterClassA(FFilterClassName.c_str(), nullptr);
  FreeObjectCallbackStub(FWndProcStub);
}

HWND TCommonThreadManager::FilterWindow() {
  if (FFilterWindow) return FFilterWindow;
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, FFilterClassName.c_str(), &wc)) {
    wc = {};
    wc.lpfnWndProc = FWndProcStub;
    wc.lpszClassName = FFilterClassName.c_str();
    RegisterClassA(&wc);
  }
  FFilterWindow = CreateWindowExA(0, FFilterClassName.c_str(), "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return FFilterWindow;
}

LRESULT TCommonThreadManager::FilterWndProc(void* Self, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* manager = static_cast<TCommonThreadManager*>(Self);
  if (Msg == WM_NCCREATE) return 1;
  if (Msg == WM_COMMONTHREADNOTIFIER) {
    manager->DispatchRequest(reinterpret_cast<TCommonThreadRequest*>(LParam), WParam);
    return 0;
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

bool TCommonThreadManager::RegisterControl(gui::TWinControl* Control) {
  FilterWindow();
  FControls.Add(Control);
  return true;
}

void TCommonThreadManager::UnregisterControl(gui::TWinControl* Control) {
  TListLock controls(FControls);
  TCommonThread* worker = FEnabled ? FWorker : nullptr;
  if (worker) worker->SetLocked(true);
  if (controls->IndexOf(Control) >= 0) {
    FlushItemRequests(Control, nullptr);
    controls->Remove(Control);
  }
  if (worker) worker->SetLocked(false);
}

void TCommonThreadManager::AddRequest(TCommonThreadRequest* Request, bool Wake) {
  if (!Request) return;
  if (!FEnabled) {
    delete Request;
    return;
  }
  if (!Request->Control) {
    delete Request;
    gui::Assert(false, "Error: Attemping to add a thread request for control or message id that is not registered");
  }
  if (!FWorker || !FWorker->Made()) CreateWorkerThread();
  FWorker->AddRequest(Request, Wake);
}

void TCommonThreadManager::CreateWorkerThread() {
  TCommonEventThread* worker = NewWorkerThread();
  // A worker that could not be made hands what waits in its queue to the new one.
  if (const std::unique_ptr<TCommonEventThread> unmade{std::exchange(FWorker, worker)}) {
    TListLock queued(unmade->Requests());
    for (int i = 0; i < queued->Count(); ++i) worker->Requests().Add(queued.At(i));
    queued->Clear();
  }
  FWorker->TargetWnd = FilterWindow();
  FWorker->Resume();
}

void TCommonThreadManager::DispatchRequest(TCommonThreadRequest* Request, WPARAM) {
  std::unique_ptr<TListLock> locked(FWorker ? new TListLock(FWorker->Requests()) : nullptr);
  try {
    Request->BeforeDispatch(locked ? locked->List() : nullptr);
    Request->RefCount = 2;
    if (HWND wnd = WindowOf(Request->Control))
      SendMessageA(wnd, Request->MessageID, Request->RequestID, reinterpret_cast<LPARAM>(Request));
    else
      ReleaseThreadRequest(Request);  // nobody to take it: the control's share goes too
  } catch (...) {
    ReleaseThreadRequest(Request);
    throw;
  }
  ReleaseThreadRequest(Request);
}

void TCommonThreadManager::DrainResults(HWND Wnd, UINT Message, bool& Quit, int& QuitCode,
                                        const std::function<void(TCommonThreadRequest*)>& Handle) {
  MSG msg{};
  while (PeekMessageA(&msg, Wnd, Message, Message, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      Quit = true;
      QuitCode = int(msg.wParam);
      continue;
    }
    Handle(reinterpret_cast<TCommonThreadRequest*>(msg.lParam));
  }
}

void TCommonThreadManager::FlushRequests(gui::TWinControl* Control, uint32_t RequestID, void* Item) {
  if (!FEnabled) return;
  std::unique_ptr<TListLock> queued(FWorker ? new TListLock(FWorker->Requests()) : nullptr);
  auto ofThis = [&](TCommonThreadRequest* r) {
    return (!Control || r->Control == Control) && (RequestID == 0 || r->RequestID == RequestID);
  };
  auto ofItem = [&](TCommonThreadRequest* r) { return !Item || r->Item == Item; };
  bool quit = false;
  int quitCode = 0;
  // Results on their way through the hidden window: other controls' go on at once.
  DrainResults(FilterWindow(), WM_COMMONTHREADNOTIFIER, quit, quitCode, [&](TCommonThreadRequest* r) {
    HWND wnd = WindowOf(r->Control);
    if (!ofThis(r) && wnd) {
      r->RefCount = 0;  // the control's release frees it
      SendMessageA(wnd, r->MessageID, r->RequestID, reinterpret_cast<LPARAM>(r));
    } else if (!ofThis(r) || ofItem(r) || !PostResult(wnd, r->MessageID, r, r->RequestID)) {
      // Dropped: this control's (and item's) own, or a result nobody can take.
      ReleaseThreadRequest(r);
    }
  });
  // Results already waiting for the control: its own go, the others wait on.
  if (HWND wnd = WindowOf(Control)) {
    std::vector<TCommonThreadRequest*> pending;
    DrainResults(wnd, WM_COMMONTHREADCALLBACK, quit, quitCode, [&](TCommonThreadRequest* r) {
      if (r->Control == Control && ofThis(r) && ofItem(r))
        ReleaseThreadRequest(r);
      else
        pending.push_back(r);
    });
    for (TCommonThreadRequest* r : pending)
      if (!PostResult(wnd, r->MessageID, r, r->RequestID)) ReleaseThreadRequest(r);
  }
  if (quit) PostQuitMessage(quitCode);
  if (queued) {
    for (int i = (*queued)->Count() - 1; i >= 0; --i) {
      TCommonThreadRequest* r = queued->At(i);
      if ((!Control || (r->Control == Control && (RequestID == 0 || r->RequestID == RequestID))) && ofItem(r)) {
        (*queued)->Delete(i);
        ReleaseThreadRequest(r);
      }
    }
  }
}

void TCommonThreadManager::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  if (!Value) FreeWorkerThread();
  FEnabled = Value;
}

void TCommonThreadManager::FreeWorkerThread() {
  // A worker stuck in a request is left to free itself when it gets out.
  if (TCommonEventThread* worker = std::exchange(FWorker, nullptr)) StopAndFreeThread(worker);
}

bool StopAndFreeThread(TCommonThread* Thread, const std::function<void()>& Wake) {
  if (!Thread) return true;
  if (!Thread->Made()) {
    delete Thread;
    return true;
  }
  if (!Thread->Terminated()) Thread->RequestTerminate();
  bool finished = false;
  for (int i = 0; i < 12 && !finished; ++i) {
    // Again at every round: a thread may have reset its event just before it saw the stop.
    Thread->TriggerEvent();
    if (Wake) Wake();
    finished = WaitForSingleObject(Thread->Handle(), 200) == WAIT_OBJECT_0;
  }
  if (!finished && Thread->ForceTerminate()) return false;
  WaitForSingleObject(Thread->Handle(), INFINITE);
  delete Thread;
  return true;
}

TCommonThreadManager* GlobalThreadManager() {
  if (!TheGlobalThreadManager) {
    TheGlobalThreadManager = new TCommonThreadManager(nullptr);
    TheGlobalThreadManager->SetEnabled(true);
  }
  return TheGlobalThreadManager;
}

TCommonThreadManager* ExistingGlobalThreadManager() { return TheGlobalThreadManager; }

void FinalizeThreadManagerUnit() { delete std::exchange(TheGlobalThreadManager, nullptr); }

}  // namespace shell
