#include "skin/engine/animations/ThreadedTimer.h"

#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/Sync.h"

namespace skin {

namespace {
bool ApplicationTerminating() { return gui::Application && gui::Application->Terminated(); }
}  // namespace

TacTimerThread::TacTimerThread(TacThreadedTimer* Timer)
    : gui::TThread(true),
      FTimer(Timer),
      FEvent(win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr)),
      FRestart(win::CreateEventA(nullptr, win::FALSE, win::FALSE, nullptr)) {}

TacTimerThread::~TacTimerThread() {
  win::CloseHandle(FEvent);
  win::CloseHandle(FRestart);
}

void TacTimerThread::Signal() { win::SetEvent(FEvent); }

void TacTimerThread::Restart(uint32_t Interval, bool Armed) {
  {
    win::MutexLock lock(FLock);
    ++FPlan.Generation;
    FPlan.StartUs = win::clock::NowUs();
    FPlan.Interval = Interval;
    FPlan.Armed = Armed;
  }
  win::SetEvent(FRestart);
}

TacTimerThread::TWaitPlan TacTimerThread::Plan() {
  win::MutexLock lock(FLock);
  return FPlan;
}

void TacTimerThread::Execute() {
  const win::HANDLE events[] = {FEvent, FRestart};
  TWaitPlan plan = Plan();
  while (true) {
    // A suspended thread parks here, before and after its wait.
    gui::TThread::CheckSuspended();
    if (Terminated()) break;
    win::DWORD timeout = win::INFINITE;
    if (plan.Armed) {
      // The rest of the interval: the clock may have moved since the plan was made.
      const uint64_t due = plan.StartUs + uint64_t(plan.Interval) * 1000, now = win::clock::NowUs();
      timeout = due > now ? win::DWORD((due - now + 999) / 1000) : 0;
    }
    const win::DWORD result = win::WaitForMultipleObjects(2, events, win::FALSE, timeout);
    gui::TThread::CheckSuspended();
    // A timer that is going away may have resumed it only to end it: no tick then.
    if (Terminated()) break;
    if (result == win::WAIT_OBJECT_0 + 1) {
      plan = Plan();
      continue;
    }
    if (result != win::WAIT_TIMEOUT) break;
    const uint64_t generation = plan.Generation;
    Synchronize([this, generation] { FireTick(generation); });
    if (Terminated() || FApplicationTerminating) break;
    // The next interval counts from the end of the tick, unless the tick changed the plan.
    const TWaitPlan next = Plan();
    if (next.Generation != plan.Generation) {
      plan = next;
    } else {
      plan.StartUs = win::clock::NowUs();
    }
  }
}

void TacTimerThread::FireTick(uint64_t Generation) {
  if (ApplicationTerminating()) {
    FApplicationTerminating = true;
    return;
  }
  // Restarted since the worker's wait ended (disabled, a new interval), or ended by a timer
  // being destroyed, whose wait for the worker runs the tick handed over: that tick is stale.
  if (Terminated() || Plan().Generation != Generation) return;
  // The tick may free the timer: this thread then outlives it (see StopThread).
  FInTick = true;
  FTimer->RunTick();
  FInTick = false;
}

TacThreadedTimer::TacThreadedTimer(gui::TComponent* AOwner) : gui::TComponent(AOwner) {
  if (ApplicationTerminating()) return;
  FEnabled = true;
  FInterval = 1000;
  StartThread();
}

TacThreadedTimer::TacThreadedTimer(gui::TComponent* AOwner, bool AssignTick) : TacThreadedTimer(AOwner) {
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

void TacThreadedTimer::RunTick() {
  FGuard.Run(this, [this] { FireOnTimer(); }, [this] { SetEnabled(false); });
}

void TacThreadedTimer::TickHandler(gui::TObject*) { DoTick(); }

void TacThreadedTimer::StartThread() {
  FThread = std::make_unique<TacTimerThread>(this);
  FThread->SetPriority(FThreadPriority);
  FThread->SetFreeOnTerminate(false);
  // Its ticks would do nothing until OnTimer is assigned, so it waits without time-out.
  FThread->Restart(FInterval, Ticking());
  FThread->Resume();
}

void TacThreadedTimer::StopThread() {
  if (!FThread) return;
  FThread->Terminate();
  FThread->Signal();
  if (FThread->Suspended()) FThread->Resume();
  if (FThread->InTick()) {
    // Freed by its own tick: the worker waits for that tick to return, so it cannot be
    // waited for here; it ends once the tick returns and frees itself.
    FThread->SetFreeOnTerminate(true);
    static_cast<void>(FThread.release());
    return;
  }
  // Keeps serving the GUI thread's side, so a tick waiting for it completes.
  FThread->WaitFor();
  FThread.reset();
}

bool TacThreadedTimer::Ticking() const { return FInterval != 0 && FEnabled && FOnTimer; }

void TacThreadedTimer::ApplyState() {
  if (!FThread) return;
  if (!FThread->Suspended()) FThread->Suspend();
  FThread->Restart(FInterval, Ticking());
  if (Ticking()) FThread->Resume();
}

QUORVEX_PUBLISHED_DEF(TacThreadedTimer,
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Interval).Default(1000),
    QUORVEX_PROPERTY(OnTimer), QUORVEX_PROPERTY(ThreadPriority).Default(gui::tpNormal))

}  // namespace skin
