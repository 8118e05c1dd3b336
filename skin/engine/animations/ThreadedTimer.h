#pragma once
// TacThreadedTimer: periodic ticks made by a worker thread instead of window-timer messages,
// each run on the GUI thread (Synchronize). The animation timers derive from it.
//
// A running timer's thread waits one Interval, hands the tick to the GUI thread and waits
// again. Any change of Enabled, Interval, OnTimer or ThreadPriority suspends the thread and
// resumes it only while Interval is not 0, Enabled is set and OnTimer assigned; each change
// also restarts the wait, so the first tick comes one Interval after the timer was enabled or
// its interval set, and a tick the worker had finished waiting for before the change is
// dropped. A thread that may not tick waits without time-out, so in virtual time an idle or
// disabled timer never moves the clock. Suspension is cooperative: the thread parks at its
// next wait. A timer made while the application terminates has no thread and never ticks,
// and a timer being destroyed ticks no more.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Threads.h"
#include "platform/win/Types.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "skin/engine/animations/TickGuard.h"

namespace skin {

class TacThreadedTimer;

class TacTimerThread : public gui::TThread {
public:
  // Made suspended; the timer resumes it. Ticks only once Restart arms it.
  explicit TacTimerThread(TacThreadedTimer* Timer);
  ~TacTimerThread() override;

  // GUI thread. Ends the wait in progress and starts the next one now: Interval long when
  // Armed, without time-out otherwise. A tick already handed over is dropped.
  void Restart(uint32_t Interval, bool Armed);
  // Ends the wait in progress, and with it the thread.
  void Signal();
  // GUI thread: whether its timer's tick runs now.
  bool InTick() const { return FInTick; }

protected:
  void Execute() override;

private:
  // What the worker waits for; changed by Restart.
  struct TWaitPlan {
    uint64_t Generation = 0;
    uint64_t StartUs = 0;
    uint32_t Interval = 0;
    bool Armed = false;
  };
  TWaitPlan Plan();
  void FireTick(uint64_t Generation);

  TacThreadedTimer* FTimer;
  win::Mutex FLock;
  TWaitPlan FPlan QV_GUARDED_BY(FLock);
  // Kernel events, so that time-outs read the program's one clock: FEvent ends the thread,
  // FRestart (auto reset) makes the worker read its plan again.
  win::HANDLE FEvent;
  win::HANDLE FRestart;
  // Seen by a tick on the GUI thread: no further tick goes out.
  std::atomic<bool> FApplicationTerminating{false};
  bool FInTick = false;
};

class TacThreadedTimer : public gui::TComponent {
  QUORVEX_CLASS(TacThreadedTimer, gui::TComponent)

public:
  // Enabled with an interval of 1000 ms and its thread running, unless the application is
  // terminating.
  explicit TacThreadedTimer(gui::TComponent* AOwner = nullptr);
  // Disabled, with AOwner kept as TimerOwner(); AssignTick points OnTimer at DoTick.
  TacThreadedTimer(gui::TComponent* AOwner, bool AssignTick);
  ~TacThreadedTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  const gui::TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const gui::TNotifyEvent& Value);
  gui::TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(gui::TThreadPriority Value);

  // The component given to the owning constructor (the animated provider of a descendant).
  gui::TComponent* TimerOwner() const { return FTimerOwner; }
  // Set by a descendant while its tick runs, to guard against re-entry.
  bool InTick() const { return FInTick; }
  void SetInTick(bool Value) { FInTick = Value; }
  // nil for a timer made while the application terminated.
  const TacTimerThread* Thread() const { return FThread.get(); }

  // Runs OnTimer, when assigned, with the timer as sender.
  virtual void FireOnTimer();
  // The thread's tick: FireOnTimer under the tick guard (a failed tick stops the timer).
  void RunTick();
  // Whether a tick failed: the timer stopped and ticks no more.
  bool TickFailed() const { return FGuard.Failed(); }

  QUORVEX_PUBLISHED_DECL

protected:
  virtual void DoTick() {}
  void TickHandler(gui::TObject* Sender);

private:
  void StartThread();
  void StopThread();
  void ApplyState();
  // Interval not 0, Enabled and OnTimer assigned.
  bool Ticking() const;

  bool FEnabled = false;
  uint32_t FInterval = 0;
  gui::TNotifyEvent FOnTimer;
  std::unique_ptr<TacTimerThread> FThread;
  gui::TThreadPriority FThreadPriority = gui::tpNormal;
  gui::TComponent* FTimerOwner = nullptr;
  bool FInTick = false;
  TTickGuard FGuard;
};

}  // namespace skin
