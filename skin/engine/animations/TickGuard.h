#pragma once
// How every timer of the skin runs its ticks (fades, animations, glows): a tick that raises
// stops its timer for good, and the failure goes to the application's exception handling once,
// after the timer stopped, so the report's modal loop runs no further tick of it. While such
// a report is up, a failure of another timer stops that timer without a box over the first.
#include <functional>
#include <memory>

#include "platform/gui/rtl/Timer.h"

namespace gui {
class TObject;
}

namespace skin {

class TTickGuard {
public:
  TTickGuard() = default;
  TTickGuard(const TTickGuard&) = delete;
  TTickGuard& operator=(const TTickGuard&) = delete;
  ~TTickGuard() { *FAlive = false; }
  // Runs Tick unless an earlier one failed; a failure runs Stop, then is reported. A tick may
  // free the timer (and this guard with it): its failure is then reported with no sender.
  void Run(gui::TObject* Timer, const std::function<void()>& Tick, const std::function<void()>& Stop);
  bool Failed() const { return FFailed; }

private:
  bool FFailed = false;
  // Outlives the guard in a running tick, which learns from it whether the guard still exists.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// A window-message timer of the skin: its ticks run under a tick guard.
class TacSkinTimer : public gui::TTimer {
  QUORVEX_CLASS(TacSkinTimer, gui::TTimer)

public:
  using gui::TTimer::TTimer;
  // Whether a tick failed: the timer stopped and ticks no more.
  bool TickFailed() const { return FGuard.Failed(); }

protected:
  void Timer() override;

private:
  TTickGuard FGuard;
};

}  // namespace skin
