#pragma once
// Work for shell items away from the GUI thread. A control makes a request, hands it to a
// thread manager, and later receives the finished request as a window message on its own
// thread. One manager owns a hidden window and one worker thread serving a queue ordered by
// priority, last in first out by default; the worker runs a copy of each queued request, and
// the queued request stays where flushes can find it until its result is posted.
//
// Messages: the worker posts WM_APP+355 to the manager's hidden window; the manager sends
// the request's MessageID (WM_APP+356 by default) to the control, wParam the RequestID and
// lParam the request. Every receiver of a result calls ReleaseThreadRequest once.
//
// Stopping: every wait of a worker is woken by its event, so a stop always finishes; a
// worker that still does not stop in time (stuck in a request) is left to end by itself and
// frees itself then; it is never killed, and never freed while it runs.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/win/kernel/CriticalSection.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/user/Messages.h"
#include "platform/win/shell/ShellApi.h"
#include "shell/PIDLManager.h"

namespace gui {
class TWinControl;
}

namespace shell {

class TCommonThread;

inline constexpr win::UINT WM_COMMONTHREADNOTIFIER = win::WM_APP + 355;  // worker to hidden window
inline constexpr win::UINT WM_COMMONTHREADCALLBACK = win::WM_APP + 356;  // manager to control

// A kind of work. Derived requests declare their class (QUORVEX_CLASS) and copy their inputs
// in Assign: the worker runs a new object of the request's class made through its class
// record, assigned from the queued one.
class TCommonThreadRequest : public gui::TPersistent {
  QUORVEX_CLASS(TCommonThreadRequest, gui::TPersistent)

public:
  TCommonThreadRequest() = default;

  uint32_t RequestID = 0;    // the caller's kind of request; wParam of the result
  uint8_t Priority = 50;     // the highest is served first
  win::LONG RefCount = 0;  // changed with interlocked operations
  int32_t Tag = 0;           // the caller's, copied into the clone
  TCommonThread* Thread = nullptr;       // the worker that ran the clone
  gui::TWinControl* Control = nullptr;   // receives the result; required
  void* Item = nullptr;                  // what the request is about; flushes filter by it
  int32_t QueuedCount = 0;   // requests still queued when the result was posted
  win::UINT MessageID = WM_COMMONTHREADCALLBACK;

  // Copies the caller's fields (not RefCount and Thread) from another request.
  void Assign(const gui::TPersistent* Source) override;
  // Runs on the worker; true when a result is to be delivered.
  virtual bool HandleRequest() = 0;
  // On the GUI thread, with the worker's queue locked, just before the result goes out.
  virtual void BeforeDispatch(gui::TList* Requests) { (void)Requests; }

private:
  friend class TCommonThread;
  friend class TCommonEventThread;
  bool FFailed = false;  // HandleRequest failed since the last wait for a retry
  // Given as it is queued, unique in the process: the worker finds the request it serves
  // again by it, not by its place or address, which a request queued later may take over.
  uint64_t FSequence = 0;
};

// A request about one item: owns an absolute PIDL; the clone gets a copy.
class TPIDLThreadRequest : public TCommonThreadRequest {
  QUORVEX_CLASS(TPIDLThreadRequest, TCommonThreadRequest)

public:
  TPIDLThreadRequest() = default;
  ~TPIDLThreadRequest() override;
  void Assign(const gui::TPersistent* Source) override;

  PItemIDList PIDL = nullptr;
};

// The system image list index (open or closed, large or small) and overlay index of the
// item, computed afresh on a namespace of the worker's own.
class TShellIconThreadRequest : public TPIDLThreadRequest {
  QUORVEX_CLASS(TShellIconThreadRequest, TPIDLThreadRequest)

public:
  TShellIconThreadRequest() = default;
  void Assign(const gui::TPersistent* Source) override;
  bool HandleRequest() override;

  bool Large = false, Open = false;
  int ImageIndex = 0, OverlayIndex = -1;
};

// Decrements RefCount; at 0 (or below) the request is freed. A fresh result has RefCount 0,
// so one release frees it.
void ReleaseThreadRequest(TCommonThreadRequest* Request);

// A thread object of the library. The thread is made held and starts at Resume (a thread
// started by this base's constructor could run before the derived object exists). A thread
// that could not be made (threads, or memory for their stacks, ran out) never runs: it counts
// as finished, never frees itself, and its maker frees it and takes its work as failed.
class TCommonThread : public gui::TObject {
  QUORVEX_CLASS(TCommonThread, gui::TObject)

public:
  TCommonThread();
  // Asserts "The Thread must be terminated before destroying the TCommonThread object" unless
  // the thread has finished (or never started). Frees the requests still queued.
  ~TCommonThread() override;

  bool FreeOnTerminate = false;
  bool LIFO = true;
  win::HWND TargetWnd = nullptr;  // the worker loop runs only while it is set
  win::HANDLE Handle() const { return FHandle; }
  bool Made() const { return FHandle != nullptr; }
  win::DWORD ThreadID() const { return FThreadID; }
  bool OLEInitialized() const { return FOLEInitialized; }
  bool Terminated() const { return FTerminated; }
  bool Suspended() const { return FSuspended; }
  bool Running() const { return FRunning; }
  bool Finished() const { return FFinished; }
  // Manual-reset, made non-signalled with the object.
  win::HANDLE Event() const { return FEvent; }
  gui::TThreadList& Requests() { return FRequests; }

  void AddRequest(TCommonThreadRequest* Request, bool Wake);
  // Holds or starts the thread; nothing once it has started (a running thread is not held).
  void SetSuspended(bool Value);
  void Resume() { SetSuspended(false); }
  // Starts a held thread, sets Terminated and wakes every wait.
  virtual void RequestTerminate();
  void TriggerEvent();
  // For a thread that did not stop in time: it is left to end by itself and frees itself
  // then (it is recorded until it does). False when it has already finished: the caller
  // frees it.
  bool ForceTerminate();
  // 0 idle, 1 lowest, 2 below normal, 3 normal, 4 highest, 5 above normal, 6 time critical.
  void SetPriorityLevel(int Level);
  // While set, the caller keeps Requests locked.
  bool Locked() const { return FLockedList != nullptr; }
  void SetLocked(bool Value);

  win::LONG RefCount() const { return FRefCount; }
  void IncRefCount();
  void DecRefCount();

  // Threads left to end by themselves that have not ended yet.
  static int AbandonedCount();

protected:
  virtual void ExecuteThread() = 0;
  virtual void InitializeThread();
  virtual void FinalizeThread();
  // A lock for descendants, made on first call and deleted with the object.
  win::CRITICAL_SECTION& CriticalSection();

private:
  static win::DWORD ThreadProc(void* Self);

  win::HANDLE FHandle = nullptr;
  win::DWORD FThreadID = 0;
  win::HANDLE FEvent = nullptr;
  bool FOLEInitialized = false;
  std::atomic<bool> FTerminated{false}, FSuspended{true}, FRunning{false}, FFinished{false};
  win::Mutex FEndLock;  // orders the thread's end against ForceTerminate
  bool FAbandoned QV_GUARDED_BY(FEndLock) = false;
  win::CRITICAL_SECTION FCriticalSection{};
  bool FCriticalSectionInitialized = false;
  win::LONG FRefCount = 0;
  gui::TThreadList FRequests;
  gui::TList* FLockedList = nullptr;
};

// The manager's worker: serves the queue and posts each result to TargetWnd.
class TCommonEventThread : public TCommonThread {
  QUORVEX_CLASS(TCommonEventThread, TCommonThread)

public:
  TCommonEventThread() = default;
  win::UINT NotifyMessage = WM_COMMONTHREADNOTIFIER;
  // The wait before a request that failed is tried again (on the platform clock).
  static constexpr win::DWORD RetryDelayMs = 50;

protected:
  void ExecuteThread() override;
  // Posts a finished copy to TargetWnd; called with the queue locked. False when it could
  // not be posted (the caller still owns it).
  virtual bool PostResult(TCommonThreadRequest* Clone);

private:
  // One pass of the loop.
  void ServeOne(int Pass);
  // Marks the request at Index of the locked queue failed and puts it where it is tried again
  // only after the others queued.
  void Defer(gui::TList* Queue, int Index);
  // Where the request queued with Sequence is in the locked queue; -1 once it left.
  static int IndexOfSequence(gui::TList* Queue, uint64_t Sequence);
};

// Runs ShellExecuteEx away from the GUI thread, on copies of the record's texts and item
// list, and frees itself when done.
class TCommonShellExecuteThread : public TCommonThread {
  QUORVEX_CLASS(TCommonShellExecuteThread, TCommonThread)

public:
  TCommonShellExecuteThread(const win::SHELLEXECUTEINFOW& Info, PItemIDList PIDL);
  ~TCommonShellExecuteThread() override;

protected:
  void ExecuteThread() override;

private:
  win::SHELLEXECUTEINFOW FInfo;
  std::u16string FClass, FDirectory, FFile, FParameters, FVerb;
  PItemIDList FPIDL;
};

class TCommonThreadManager : public gui::TComponent {
  QUORVEX_CLASS(TCommonThreadManager, gui::TComponent)

public:
  explicit TCommonThreadManager(gui::TComponent* AOwner = nullptr);
  ~TCommonThreadManager() override;

  bool Enabled() const { return FEnabled; }
  // Turning it off stops and frees the worker, after its current request.
  void SetEnabled(bool Value);
  const std::string& FilterClassName() const { return FFilterClassName; }
  win::HWND FilterWindow();
  TCommonThread* WorkerThread() const { return FWorker; }

  bool RegisterControl(gui::TWinControl* Control);
  // Drops the control's queued requests and pending results, then forgets it.
  void UnregisterControl(gui::TWinControl* Control);
  // Frees the request when the manager is off. A request without a control is freed, then
  // the assertion "Error: Attemping to add a thread request for control or message id that
  // is not registered" raised. Queues it otherwise (registered control or not); while no
  // worker thread can be made, the queue waits for the worker the next request makes.
  void AddRequest(TCommonThreadRequest* Request, bool Wake);
  // Releases the queued requests and pending results of Control (every control for nil),
  // of RequestID (0 any) and of Item (nil any); results of other controls are delivered.
  void FlushRequests(gui::TWinControl* Control, uint32_t RequestID, void* Item);
  void FlushItemRequests(gui::TWinControl* Control, void* Item) { FlushRequests(Control, 0, Item); }

protected:
  // Makes and starts the worker; one that could not be made before hands it its queue.
  virtual void CreateWorkerThread();
  // The worker CreateWorkerThread starts.
  virtual TCommonEventThread* NewWorkerThread() { return new TCommonEventThread; }
  // On the GUI thread: hands a finished request to its control and releases it.
  virtual void DispatchRequest(TCommonThreadRequest* Request, win::WPARAM WParam);

private:
  static win::LRESULT FilterWndProc(void* Self, win::HWND Wnd, win::UINT Msg, win::WPARAM WParam,
                                    win::LPARAM LParam);
  void FreeWorkerThread();
  // Takes the messages of `Wnd`'s queue in [Message, Message] and hands each result to
  // `Handle`; a WM_QUIT met on the way is kept for the caller.
  void DrainResults(win::HWND Wnd, win::UINT Message, bool& Quit, int& QuitCode,
                    const std::function<void(TCommonThreadRequest*)>& Handle);

  std::string FFilterClassName;
  gui::TThreadList FControls;
  win::WNDPROC FWndProcStub = nullptr;
  win::HWND FFilterWindow = nullptr;
  bool FEnabled = false;
  TCommonEventThread* FWorker = nullptr;
};

// Stops a thread of the library and frees it: sets Terminated, wakes it through its event (and
// Wake, when given) at every round, and waits up to 12 rounds of 200 ms on the platform
// clock. A thread that still runs then is left to end and free itself (ForceTerminate),
// never freed under itself. True when it ended in time.
bool StopAndFreeThread(TCommonThread* Thread, const std::function<void()>& Wake = {});

// The process-wide manager for icon requests: made on first call, enabled; freed by the
// unit's finalisation.
TCommonThreadManager* GlobalThreadManager();
// The process-wide manager when it exists (never makes one).
TCommonThreadManager* ExistingGlobalThreadManager();
void FinalizeThreadManagerUnit();

}  // namespace shell
