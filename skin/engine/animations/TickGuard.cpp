#include "skin/engine/animations/TickGuard.h"

#include "platform/gui/forms/Forms.h"

namespace skin {

namespace {
// Reports of failed ticks being shown now (their modal loops run other timers' ticks).
int ReportsShown = 0;
}  // namespace

void TTickGuard::Run(gui::TObject* Timer, const std::function<void()>& Tick, const std::function<void()>& Stop) {
  if (FFailed) return;
  try {
    Tick();
  } catch (...) {
    FFailed = true;
    Stop();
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
