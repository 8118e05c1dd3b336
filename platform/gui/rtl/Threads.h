#pragma once
// Threads and their synchronisation with the main (GUI) thread, critical sections and events.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/gui/rtl/TypInfo.h"

namespace gui {

using TThreadID = uint32_t;  // the kernel's thread id
using TThreadMethod = std::function<void()>;

// The process's first thread, where the message loop runs.
TThreadID MainThreadID();
bool IsMainThread();

// Runs the methods other threads handed to the main thread (Synchronize, Queue), waiting up
// to timeout milliseconds for one when none is pending; answers whether any ran. Main thread
// only (EThread otherwise). An exception from a queued method propagates from here; the
// methods behind it stay pending.
bool CheckSynchronize(uint32_t timeout = 0);
// Called on the handing thread each time a method is handed to the main thread, so that the
// message loop can wake up and call CheckSynchronize.
void SetWakeMainThread(std::function<void()> wake);

// Stored for callers that set it; threads here all run at the system's normal priority.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
QUORVEX_ENUM_NAMES(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical)

class TThread {
public:
  // The thread runs Execute once started. A base constructor cannot start a thread that
  // calls into a derived object still under construction, so with CreateSuspended false
  // the thread starts in AfterConstruction, which the creator calls on the finished object.
  explicit TThread(bool CreateSuspended);
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  // Terminates and waits for a running thread. Execute still running at this point would
  // outlive its derived object: a descendant whose Execute uses its own members stops the
  // thread in its own destructor (Terminate, then WaitFor).
  virtual ~TThread();

  void AfterConstruction();
  // EThread "Cannot call Start on a running or suspended thread" when already started.
  void Start();
  // Starts a thread that was not started yet, or lets a suspended one go on.
  void Resume();
  // Suspension is cooperative: a running thread parks at its next wait (TSimpleEvent::WaitFor)
  // or right after the Synchronize call it is in, and stays there until Resume; called on the
  // thread itself it parks at once. A thread that was not started stays so.
  void Suspend();
  void Terminate() { FTerminated = true; }
  // Waits until the thread has ended (on the main thread, serving Synchronize and Queue
  // meanwhile) and answers ReturnValue. EThread for a suspended thread, which would never end.
  int WaitFor();

  bool Terminated() const { return FTerminated; }
  // Not started, or suspended and not resumed since.
  bool Suspended() const { return !FStarted || FSuspendRequested; }
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority Value) { FPriority = Value; }
  bool Finished() const { return FFinished; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  // The object deletes itself once the thread has ended; it cannot be waited for then.
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  int ReturnValue() const { return FReturnValue; }
  // What escaped Execute, kept instead of ending the process.
  std::exception_ptr FatalException() const { return FFatalException; }
  // 0 until the thread runs.
  TThreadID ThreadID() const { return FThreadID; }
  // Runs on the main thread once Execute has returned.
  const std::function<void(TThread*)>& OnTerminate() const { return FOnTerminate; }
  void SetOnTerminate(std::function<void(TThread*)> handler) { FOnTerminate = std::move(handler); }

  // Runs method on the main thread and waits for it; on the main thread it runs at once.
  // An exception from method propagates to the caller.
  static void Synchronize(TThread* thread, TThreadMethod method);
  // Hands method to the main thread without waiting; on the main thread it runs at once.
  // Methods queued for a thread that is destroyed before they ran are dropped.
  static void Queue(TThread* thread, TThreadMethod method);
  // Parks the calling thread while it is a TThread asked to suspend: the wait points call it.
  static void CheckSuspended();

protected:
  virtual void Execute() = 0;
  // Calls OnTerminate through Synchronize.
  virtual void DoTerminate();
  void Synchronize(TThreadMethod method) { Synchronize(this, std::move(method)); }
  void Queue(TThreadMethod method) { Queue(this, std::move(method)); }
  void SetReturnValue(int value) { FReturnValue = value; }

private:
  void Run();
  void WaitUntilDone();
  void ParkWhileSuspended();

  const bool FCreateSuspended;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FStarted{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<bool> FSuspendRequested{false};
  std::atomic<TThreadPriority> FPriority{tpNormal};
  std::mutex FSuspendMutex;
  std::condition_variable FResumed;
  std::atomic<TThreadID> FThreadID{0};
  bool FDone = false;  // the thread procedure has ended; guarded by the synchronisation lock
  int FReturnValue = 0;
  std::exception_ptr FFatalException;
  std::function<void(TThread*)> FOnTerminate;
  std::mutex FMutex;
  std::condition_variable FStarting;
  bool FStartReturned = false;  // Start has left its wait; guarded by FMutex
  std::thread FThread;
};

// A lock the owning thread may take again (as Windows critical sections are).
class TCriticalSection {
public:
  void Enter() { FMutex.lock(); }
  void Leave() { FMutex.unlock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }
  bool TryEnter() { return FMutex.try_lock(); }

private:
  std::recursive_mutex FMutex;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A synchronisation event: manual reset stays signalled until ResetEvent, auto reset lets
// one waiter through and resets itself. By default manual reset, created not signalled.
// (TEvent names the method-pointer template of Events.h here, so the waitable event is
// TSimpleEvent only.)
class TSimpleEvent {
public:
  explicit TSimpleEvent(bool ManualReset = true, bool InitialState = false)
      : FManualReset(ManualReset), FSignaled(InitialState) {}

  void SetEvent();
  void ResetEvent();
  // timeout in milliseconds; 0xFFFFFFFF (INFINITE) waits without limit.
  TWaitResult WaitFor(uint32_t timeout = 0xFFFFFFFF);

private:
  TWaitResult WaitForSignal(uint32_t timeout);

  const bool FManualReset;
  bool FSignaled;
  std::mutex FMutex;
  std::condition_variable FCondition;
};

}  // namespace gui
