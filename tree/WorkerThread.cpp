#include "tree/WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <new>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/user/Messaging.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
namespace {

// The WM_CHANGESTATE mask: bit 0 tsStopValidation, 1 tsUseCache, 2 tsValidating,
// 3 tsValidationNeeded.
win::WPARAM EncodeWorkerStates(TVirtualTreeStates States) {
  constexpr TVirtualTreeState kBits[] = {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded};
  win::WPARAM mask = 0;
  for (size_t bit = 0; bit < std::size(kBits); ++bit)
    if (States.Contains(kBits[bit])) mask |= win::WPARAM(1) << bit;
  return mask;
}

win::HANDLE MakeEvent() {
  win::HANDLE event = win::CreateEvent(nullptr, win::FALSE, win::FALSE, nullptr);
  if (!event) gui::RaiseLastOSError();
  return event;
}

std::atomic<void (*)()> ValidationFault{nullptr};

}  // namespace

class TWorkerThread : public gui::TThread {
public:
  TWorkerThread() : TThread(false), FWork(MakeEvent()), FLeft(MakeEvent()) {
    try {
      AfterConstruction();
    } catch (...) {
      win::CloseHandle(FWork);
      win::CloseHandle(FLeft);
      throw;
    }
  }
  ~TWorkerThread() override {
    Terminate();
    win::SetEvent(FWork);
    WaitFor();
    win::CloseHandle(FWork);
    win::CloseHandle(FLeft);
  }

  void AddTree(const TValidationRequest& Request) {
    TreeAssert(Request.Tree != nullptr, "Tree must not be nil.");
    {
      win::MutexLock guard(FLock);
      if (std::none_of(FWaiters.begin(), FWaiters.end(), [&](auto& r) { return r.Tree == Request.Tree; }))
        FWaiters.push_back(Request);
    }
    win::SetEvent(FWork);
  }

  void RemoveTree(TBaseVirtualTree* Tree) {
    TreeAssert(Tree != nullptr, "Tree must not be nil.");
    win::MutexLock guard(FLock);
    std::erase_if(FWaiters, [&](auto& r) { return r.Tree == Tree; });
  }

  bool Holds(TBaseVirtualTree* Tree) {
    win::MutexLock guard(FLock);
    return FCurrent == Tree;
  }

  bool Knows(TBaseVirtualTree* Tree) {
    win::MutexLock guard(FLock);
    return FCurrent == Tree || std::any_of(FWaiters.begin(), FWaiters.end(), [&](auto& r) { return r.Tree == Tree; });
  }

  // Waits for the worker to let go of a tree, serving sent messages only.
  void AwaitLeave() { win::MsgWaitForMultipleObjects(1, &FLeft, win::FALSE, win::INFINITE, 0); }

protected:
  void Execute() override {
    while (!Terminated()) {
      win::WaitForSingleObject(FWork, win::INFINITE);
      if (Terminated()) break;
      TValidationRequest request;
      {
        win::MutexLock guard(FLock);
        if (!FWaiters.empty()) {
          request = FWaiters.front();
          FWaiters.pop_front();
          FCurrent = request.Tree;
          if (!FWaiters.empty()) win::SetEvent(FWork);
        }
      }
      if (request.Tree) Validate(request);
    }
  }

private:
  void Validate(const TValidationRequest& Request) {
    // Every way out lets the tree go and wakes its waiter, so no GUI thread waits for a worker
    // that is gone with the tree still in hand.
    const struct LetGo {
      TWorkerThread* Self;
      ~LetGo() {
        {
          win::MutexLock guard(Self->FLock);
          Self->FCurrent = nullptr;
        }
        win::SetEvent(Self->FLeft);
      }
    } letGo{this};
    TBaseVirtualTree* tree = Request.Tree;
    TVirtualTreeStates result;
    // A build or a state change that fails (memory running out) leaves no cache: the tree
    // still needs validation and is validated again when next scheduled.
    try {
      ChangeTreeStates(Request, {tsValidating}, {tsUseCache});
      if (void (*fault)() = ValidationFault.load()) fault();
      if (!tree->FStopValidation &&
          tree->BuildPositionCache(Request.ChildrenAbove, Request.ShowFiltered, Request.VisibleCount) &&
          !tree->FStopValidation)
        result = {tsUseCache};
    } catch (...) {
      result = {};
    }
    TVirtualTreeStates leave{tsStopValidation, tsValidating};
    if (result.Contains(tsUseCache)) leave.Include(tsValidationNeeded);
    try {
      ChangeTreeStates(Request, result, leave);
    } catch (...) {
      // Unsent, the tree keeps needing validation: nothing is taken for built.
    }
  }

  // States change on the GUI thread: the message waits until that thread serves it.
  static void ChangeTreeStates(const TValidationRequest& Request, TVirtualTreeStates Enter, TVirtualTreeStates Leave) {
    if (void (*fault)() = ValidationFault.load()) fault();
    if (Request.Window)
      win::SendMessage(Request.Window, WM_CHANGESTATE, EncodeWorkerStates(Enter), win::LPARAM(EncodeWorkerStates(Leave)));
  }

  win::HANDLE FWork;  // auto-reset: set for every tree added
  win::HANDLE FLeft;  // auto-reset: set whenever the worker lets go of a tree
  win::Mutex FLock;
  std::deque<TValidationRequest> FWaiters QV_GUARDED_BY(FLock);
  TBaseVirtualTree* FCurrent QV_GUARDED_BY(FLock) = nullptr;
};

namespace {

// Both live on the GUI thread: trees are made and destroyed there. A reference is taken
// even when no worker could be started.
TWorkerThread* worker = nullptr;
int references = 0;

}  // namespace

void AcquireWorkerThread() {
  ++references;
  if (worker) return;
  // No worker could be made (threads, memory, or the events it waits on ran out): the trees do
  // without their caches, and the next tree made tries again.
  try {
    worker = new TWorkerThread();
  } catch (const gui::EThread&) {
  } catch (const gui::EOSError&) {
  } catch (const std::bad_alloc&) {
  }
}

void ReleaseWorkerThread(TBaseVirtualTree* Tree) {
  if (references == 0) return;
  --references;
  StopWorkerOn(Tree);
  if (references == 0 && worker) {
    delete worker;
    worker = nullptr;
  }
}

int WorkerThreadReferences() { return references; }
bool WorkerThreadRunning() { return worker != nullptr; }

void SetValidationFault(void (*Fault)()) { ValidationFault = Fault; }

void AddTreeToWorker(const TValidationRequest& Request) {
  if (worker) worker->AddTree(Request);
}

bool StopWorkerOn(TBaseVirtualTree* Tree) {
  if (!worker) return false;
  worker->RemoveTree(Tree);
  if (!worker->Holds(Tree)) return false;
  // Called from the handler of the worker's own state change: let the worker go on first.
  if (win::InSendMessage()) win::ReplyMessage(0);
  while (worker->Holds(Tree)) worker->AwaitLeave();
  return true;
}

bool WorkerHolds(TBaseVirtualTree* Tree) { return worker && worker->Holds(Tree); }
bool WorkerKnows(TBaseVirtualTree* Tree) { return worker && worker->Knows(Tree); }

void WaitForValidation(TBaseVirtualTree* Tree) {
  if (!worker) return;
  if (win::InSendMessage()) win::ReplyMessage(0);
  while (worker->Knows(Tree)) worker->AwaitLeave();
}

}  // namespace vt
