#include "skin/engine/animations/TickGuard.h"

#include "platform/gui/forms/Forms.h"

namespace skin {

namespace {
// Reports of failed ticks being shown now (their modal loops run other timers' ticks).
int ReportsShown = 0;
}  // namespace

void TTickGuard::Run(gui::TObject* Timer, const std::function<void()>& Tick, const std::function<void()>& Stop) {
  if (FFailed) return;
  const std::shared_ptr<bool> alive = FAlive;
  try {
    Tick();
  } catch (...) {
    // A tick that freed its timer leaves nothing to stop or to name as the sender.
    const bool freed = !*alive;
    if (freed) {
      Timer = nullptr;
    } else {
      FFailed = true;
      Stop();
    }
    if (!gui::Application || ReportsShown > 0) return;
    struct TShown {
      TShown() { ++ReportsShown; }
      ~TShown() { --ReportsShown; }
    } shown;
    gui::Application->HandleException(Timer);
  }
}

void TacSkinTimer::Timer() {
  FGuard.Run(this, [this] { gui::TTimer::Timer(); }, [this] { SetEnabled(false); });
}

}  // namespace skin
