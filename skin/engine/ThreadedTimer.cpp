/*
 * Runs a periodic timer on a worker thread whose ticks execute on the GUI thread. The worker waits
 * on an event with the interval as time-out: a time-out means a tick, a signal means the end. The
 * setters store their value and leave it to ApplyState to park or resume the worker. StopThread
 * ends the worker and joins it, so the worker's plain pointer to the timer stays valid.
 */
#include "skin/engine/ThreadedTimer.h"

#include "platform/gui/Forms.h"
#include "platform/win/kernel/Sync.h"

namespace skin {

namespace {
bool ApplicationTerminating() { return gui::Application && gui::Application->Terminated(); }
}  // namespace

TacTimerThread::TacTimerThread(TacThreadedTimer* Timer, uint32_t Interval)
    : gui::TThread(true), FTimer(Timer), FInterval(Interval), FEvent(win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr)) {}

TacTimerThread::~TacTimerThread() { win::CloseHandle(FEvent); }

// The event is manual-reset and is never reset, so a signal sent before the worker begins to wait
// is not lost.
void TacTimerThread::Signal() { win::SetEvent(FEvent); }

void TacTimerThread::Execute() {
  while (true) {
    // A suspended thread parks here, before and after its wait.
    gui::TThread::CheckSuspended();
    const win::DWORD result = win::WaitForSingleObject(FEvent, FInterval);
    gui::TThread::CheckSuspended();
    // A timer that is going away may have resumed it only to end it: no tick then.
    if (result != win::WAIT_TIMEOUT || Terminated()) break;
    // Blocks the worker until the tick has run, so ticks cannot overlap or pile up.
    Synchronize([this] { FireTick(); });
    if (Terminated() || FApplicationTerminating) break;
  }
}

void TacTimerThread::FireTick() {
  if (ApplicationTerminating()) {
    FApplicationTerminating = true;
    return;
  }
  FTimer->FireOnTimer();
}

TacThreadedTimer::TacThreadedTimer(gui::TComponent* AOwner) : gui::TComponent(AOwner) {
  // Leaves the defaults: disabled, interval 0 and no thread.
  if (ApplicationTerminating()) return;
  FEnabled = true;
  FInterval = 1000;
  StartThread();
}

TacThreadedTimer::TacThreadedTimer(gui::TComponent* AOwner, bool AssignTick) : TacThreadedTimer(AOwner) {
  // The delegated constructor has already started the thread, so this parks it until the timer is
  // enabled.
  SetEnabled(false);
  FTimerOwner = AOwner;
  if (AssignTick) SetOnTimer(gui::TNotifyEvent::Bind(this, &TacThreadedTimer::TickHandler));
}

TacThreadedTimer::~TacThreadedTimer() { StopThread(); }

void TacThreadedTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  ApplyState();
}

void TacThreadedTimer::SetInterval(uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  if (!FThread) return;
  // Read at the worker's next wait; a wait in progress keeps its old length.
  FThread->SetInterval(Value);
  ApplyState();
}

void TacThreadedTimer::SetOnTimer(const gui::TNotifyEvent& Value) {
  FOnTimer = Value;
  ApplyState();
}

void TacThreadedTimer::SetThreadPriority(gui::TThreadPriority Value) {
  if (Value == FThreadPriority) return;
  FThreadPriority = Value;
  if (FThread) FThread->SetPriority(Value);
  ApplyState();
}

void TacThreadedTimer::FireOnTimer() { FOnTimer(this); }

void TacThreadedTimer::TickHandler(gui::TObject*) { DoTick(); }

void TacThreadedTimer::StartThread() {
  FThread = std::make_unique<TacTimerThread>(this, FInterval);
  FThread->SetPriority(FThreadPriority);
  FThread->SetFreeOnTerminate(false);
  FThread->Resume();
}

void TacThreadedTimer::StopThread() {
  if (!FThread) return;
  // The flag is set before the worker is woken, so a worker leaving its parked state sees it and
  // ends without a tick.
  FThread->Terminate();
  FThread->Signal();
  if (FThread->Suspended()) FThread->Resume();
  // Keeps serving the GUI thread's side, so a tick waiting for it completes.
  FThread->WaitFor();
  FThread.reset();
}

void TacThreadedTimer::ApplyState() {
  if (!FThread) return;
  // Parks first and resumes only if all three conditions hold, so an interval of 0 stops the ticks
  // instead of making the worker spin.
  if (!FThread->Suspended()) FThread->Suspend();
  if (FInterval != 0 && FEnabled && FOnTimer) FThread->Resume();
}

}  // namespace skin
