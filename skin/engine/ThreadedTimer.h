#pragma once
// TacThreadedTimer: periodic ticks made by a worker thread instead of window-timer messages,
// each run on the GUI thread (Synchronize). The animation timers derive from it.
//
// A running timer's thread waits one Interval on its event, hands the tick to the GUI thread
// and waits again. Any change of Enabled, Interval, OnTimer or ThreadPriority suspends the
// thread and resumes it only while Interval is not 0, Enabled is set and OnTimer assigned.
// Suspension is cooperative: the thread parks at its next wait. A timer made while the
// application terminates has no thread and never ticks, and a timer being destroyed ticks no
// more, not even for a wait its parked worker had finished.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/gui/Component.h"
#include "platform/gui/Events.h"
#include "platform/gui/Published.h"
#include "platform/gui/Threads.h"
#include "platform/win/Types.h"

namespace skin {

class TacThreadedTimer;

class TacTimerThread : public gui::TThread {
public:
  // Made suspended; the timer resumes it.
  TacTimerThread(TacThreadedTimer* Timer, uint32_t Interval);
  ~TacTimerThread() override;

  void SetInterval(uint32_t Value) { FInterval = Value; }
  // Ends the wait in progress, and with it the thread.
  void Signal();

protected:
  void Execute() override;

private:
  void FireTick();

  TacThreadedTimer* FTimer;
  std::atomic<uint32_t> FInterval;
  // A kernel event, so that its time-outs read the program's one clock.
  win::HANDLE FEvent;
  // Seen by a tick on the GUI thread: no further tick goes out.
  std::atomic<bool> FApplicationTerminating{false};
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

  // Runs OnTimer, when assigned, with the timer as sender; the thread's tick calls it.
  virtual void FireOnTimer();

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Interval).Default(1000),
                    QUORVEX_PROPERTY(OnTimer))

protected:
  virtual void DoTick() {}
  void TickHandler(gui::TObject* Sender);

private:
  void StartThread();
  void StopThread();
  void ApplyState();

  bool FEnabled = false;
  uint32_t FInterval = 0;
  gui::TNotifyEvent FOnTimer;
  std::unique_ptr<TacTimerThread> FThread;
  gui::TThreadPriority FThreadPriority = gui::tpNormal;
  gui::TComponent* FTimerOwner = nullptr;
  bool FInTick = false;
};

}  // namespace skin
