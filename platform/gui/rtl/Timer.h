#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled, through WM_TIMER on a hidden
// window (so the clock that drives window timers drives it).
#include <cstdint>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/Types.h"

namespace gui {

struct TMessage;

class TTimer : public TComponent {
  QUORVEX_CLASS(TTimer, TComponent)

public:
  explicit TTimer(TComponent* AOwner = nullptr);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);

  QUORVEX_PUBLISHED_DECL

protected:
  virtual void Timer() { FOnTimer(this); }

private:
  // The timer runs while it is enabled, has an interval and a handler. EOutOfResources "Not
  // enough timers available" when the system has none left.
  void UpdateTimer();
  void WndProc(TMessage& Message);

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  win::HWND FWindowHandle = nullptr;
};

}  // namespace gui
