#pragma once
// The change notifier's three threads:
//  - the kernel thread waits on change handles of special folders and of the watch folders
//    of kernel-registered controls, and reports each signal as a folder update;
//  - the shell thread owns a hidden window registered with the shell for every change below
//    the desktop and turns each delivered event into a change kind;
//  - the dispatch thread filters and de-duplicates what both produce, waits until no new
//    change came for QuietPeriodMs (but holds a batch no longer than LongestHoldMs while
//    changes keep coming), and posts the batch as one list to the notifier's window.
// Every wait of the three is woken by a stop: the kernel and dispatch threads' by their wake
// events, the shell thread's message loop by WM_SHELLTHREADQUIT.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/user/Messages.h"
#include "shell/PIDLList.h"
#include "shell/ShellChangeEvents.h"
#include "shell/ThreadManager.h"

namespace shell {

class TVirtualChangeNotifier;
class TVirtualChangeDispatchThread;

inline constexpr win::UINT WM_SHELLTHREADQUIT = win::WM_APP + 54;     // to the shell thread
inline constexpr win::UINT WM_SHELLNOTIFYNEW = win::WM_APP + 55;      // new delivery (a change block)
inline constexpr win::UINT WM_SHELLNOTIFYOLD = win::WM_APP + 56;      // old delivery (the item pair)
inline constexpr win::UINT WM_SHELLNOTIFYPOSTED = win::WM_APP + 60;   // PostShellChangeEvent's pair

// What a shell event becomes: a kind with its items or values.
struct TMappedShellEvent {
  TShellChangeKind Kind;
  PItemIDList PIDL1, PIDL2;  // the delivered lists (not copies); nil for a value kind
  int32_t Param1, Param2;
};
// Nothing for a value that is not exactly one of the kinds' event bits, and for a value
// kind whose pseudo item is missing or too short.
std::optional<TMappedShellEvent> MapShellEventKind(win::LONG EventValue, PItemIDList PIDL1, PItemIDList PIDL2);

// What PostShellChangeEvent hands the shell thread: copies of the two lists (either nil),
// freed with the pair.
struct TShellEventPair {
  PItemIDList PIDL1, PIDL2;
};
void FreeShellEventPair(TShellEventPair* Pair);

// A producing thread's way to the dispatch thread, fixed when the producer is made. The
// notifier cuts it before it stops the producer: a producer left to end by itself must never
// reach a dispatch thread freed in the meantime.
class TDispatchLink {
public:
  explicit TDispatchLink(TVirtualChangeDispatchThread* Dispatch) : FDispatch(Dispatch) {}
  // Runs Use with the dispatch thread while the link holds; nothing once it is cut.
  template <class F>
  void With(F&& Use) {
    win::MutexLock lock(FMutex);
    if (FDispatch) Use(*FDispatch);
  }
  void Cut() {
    win::MutexLock lock(FMutex);
    FDispatch = nullptr;
  }

private:
  win::Mutex FMutex;
  TVirtualChangeDispatchThread* FDispatch QV_GUARDED_BY(FMutex);
};

class TVirtualKernelChangeThread : public TCommonThread {
  QUORVEX_CLASS(TVirtualKernelChangeThread, TCommonThread)

public:
  explicit TVirtualKernelChangeThread(TVirtualChangeNotifier* Notifier);
  ~TVirtualKernelChangeThread() override;

  // Rebuilds the watches (and sees a stop).
  void WakeUp() { TriggerEvent(); }
  // Reports nothing more (before the thread is stopped).
  void CutDispatchLink() { FDispatch.Cut(); }

  // Watches one more special folder: its path, its file-system list and its virtual list
  // (may be nil); the thread owns both lists.
  void AddSpecialFolder(const std::u16string& Path, PItemIDList FileSystem, PItemIDList Virtual);
  std::vector<std::u16string> SpecialPaths();
  PItemIDList SpecialVirtualPIDL(int Index);

  // Handles waited on since the last build, the wake event included, and how many builds
  // were made.
  int HandleCount() const { return FHandleCount; }
  int BuildCount() const { return FBuildCount; }

protected:
  void ExecuteThread() override;

private:
  void BuildKernelWatchList();
  void CloseWatches();
  void ReportChange(PItemIDList Folder);

  TVirtualChangeNotifier* FNotifier;
  TDispatchLink FDispatch;
  TCommonPIDLManager FPIDLManager;
  // The special folders, three parallel lists: extended on the GUI thread, read here.
  win::Mutex FSpecialLock;
  TCommonPIDLList FSpecialVirtual QV_GUARDED_BY(FSpecialLock), FSpecialFileSystem QV_GUARDED_BY(FSpecialLock);
  std::vector<std::u16string> FSpecialPaths QV_GUARDED_BY(FSpecialLock);
  std::vector<win::HANDLE> FHandles;  // [0] the wake event
  std::vector<PItemIDList> FTargets;  // the folder each handle watches; [0] nil
  std::atomic<int> FHandleCount{0}, FBuildCount{0};
};

class TVirtualShellChangeThread : public TCommonThread {
  QUORVEX_CLASS(TVirtualShellChangeThread, TCommonThread)

public:
  explicit TVirtualShellChangeThread(TVirtualChangeNotifier* Notifier);
  ~TVirtualShellChangeThread() override;

  // Waits until the thread has made its window and registered with the shell (or failed to).
  void WaitUntilListening();
  win::HWND NotifyWindow() const { return FWindow; }
  win::ULONG Registration() const { return FRegistration; }
  bool MapPersonalFolder() const { return FMapPersonalFolder; }
  void SetMapPersonalFolder(bool Value) { FMapPersonalFolder = Value; }
  // Ends the message loop (the thread's own queue, not a window).
  void WakeUp();
  // Reports nothing more (before the thread is stopped).
  void CutDispatchLink() { FDispatch.Cut(); }

protected:
  void ExecuteThread() override;

private:
  static win::LRESULT ShellWindowProc(void* Self, win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  void CreateNotifyWindow();
  void StartShellNotify();
  void Queue(win::LONG EventValue, PItemIDList PIDL1, PItemIDList PIDL2);

  TVirtualChangeNotifier* FNotifier;
  TDispatchLink FDispatch;
  TCommonPIDLManager FPIDLManager;
  std::atomic<win::HWND> FWindow{nullptr};
  win::WNDPROC FWndProcStub = nullptr;
  bool FClassRegistered = false;
  std::atomic<win::ULONG> FRegistration{0};
  std::atomic<bool> FMapPersonalFolder{true};
  win::HANDLE FListening;  // set once the window and the registration are made (or failed)
};

class TVirtualChangeDispatchThread : public TCommonThread {
  QUORVEX_CLASS(TVirtualChangeDispatchThread, TCommonThread)

public:
  explicit TVirtualChangeDispatchThread(TVirtualChangeNotifier* Notifier);
  // Frees the events still pending and the recycle-bin lists.
  ~TVirtualChangeDispatchThread() override;

  // A batch leaves once no change came for QuietPeriodMs of the clock, or LongestHoldMs
  // after its first change while changes keep coming; the changes made later (by the clock)
  // wait for the next batch.
  static constexpr win::DWORD QuietPeriodMs = 250;
  static constexpr win::DWORD LongestHoldMs = 2000;

  // Filters and queues one change; the lists stay the caller's. PIDLManager may be nil.
  void QueueEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2, int32_t Param1, int32_t Param2,
                  TCommonPIDLManager* PIDLManager, bool InvalidItem);
  void QueueSimpleEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2, TCommonPIDLManager* PIDLManager,
                        bool InvalidItem);
  // Appends a made event unfiltered (the list takes it).
  void AddEvent(TVirtualShellEvent* Event);
  void WakeUp() { TriggerEvent(); }
  void RequestTerminate() override;

  bool FilterEvents() const { return FFilterEvents; }
  void SetFilterEvents(bool Value) { FFilterEvents = Value; }
  // Events waiting for the next batch.
  int PendingCount();

protected:
  void ExecuteThread() override;

private:
  bool IsDuplicateEvent(TShellChangeKind Kind, PItemIDList PIDL1, int32_t Param1);
  void QueueParentUpdate(PItemIDList PIDL, TCommonPIDLManager& PIDLs);
  bool QueueRecycleBinUpdate(PItemIDList PIDL);
  bool InRecycleBin(PItemIDList PIDL);
  void BuildRecycleBinList();
  // The clock time the pending batch is due at; 0 when nothing is pending.
  uint64_t BatchDue();
  // Waits until the pending batch is due (or a stop); answers its due time, 0 for none.
  uint64_t WaitForBatch();
  // Moves the changes made until Due into a list and posts it to the notifier's window.
  void PostBatch(uint64_t Due);
  // A change came now: the quiet period starts again.
  uint64_t NoteArrival();

  TVirtualChangeNotifier* FNotifier;
  TVirtualShellEventList FPending;
  std::vector<uint64_t> FStamps;  // when each pending event came (clock), under FPending's lock
  std::atomic<uint64_t> FLastArrivalUs{0};
  win::HANDLE FArrived;  // auto-reset: a change came (the new-events flag)
  std::vector<PItemIDList> FRecycleBins;  // [0] the virtual recycle bin (may be nil); made once
  std::atomic<bool> FFilterEvents{true};
};

}  // namespace shell
