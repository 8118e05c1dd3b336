/*
 * Turns WM_TIMER messages on a hidden window, owned from constructor to destructor, into calls of
 * OnTimer. The setters for state, interval and handler all pass through UpdateTimer, which kills
 * the timer and sets it again, so a change starts a fresh interval.
 */
#include "platform/gui/rtl/Timer.h"

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/UtilWindow.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {
constexpr uintptr_t kTimerId = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { FWindowHandle = AllocateHWnd(Bind(this, &TTimer::WndProc)); }

TTimer::~TTimer() {
  FEnabled = false;
  KillTimer(FWindowHandle, kTimerId);
  DeallocateHWnd(FWindowHandle);
}

void TTimer::UpdateTimer() {
  // Killed first, so that when the condition below fails, for example with an interval of 0, the
  // timer stays stopped.
  KillTimer(FWindowHandle, kTimerId);
  if (FInterval != 0 && FEnabled && FOnTimer)
    if (!SetTimer(FWindowHandle, kTimerId, FInterval, nullptr)) throw EOutOfResources("Not enough timers available");
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProcA(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    Timer();
  } catch (...) {
    // Without an Application object the exception goes on to whoever dispatched the message.
    if (!Application) throw;
    Application->HandleException(this);
  }
}

QUORVEX_PUBLISHED_DEF(TTimer, QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Interval).Default(1000),
                              QUORVEX_PROPERTY(OnTimer))

}  // namespace gui
