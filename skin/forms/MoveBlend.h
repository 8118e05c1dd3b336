#pragma once
// Blend on moving: while the user drags a skinned form by its caption the form fades from its
// own alpha to the skin manager's BlendValue, one step every 12 ms, and is opaque again when
// the drag ends.
#include <cstdint>

#include "platform/win/Types.h"
#include "skin/engine/animations/ThreadedTimer.h"

namespace skin {

class TacBorderForm;
class TsSkinProvider;

class TacMoveTimer : public TacThreadedTimer {
  QUORVEX_CLASS(TacMoveTimer, TacThreadedTimer)

public:
  // Owned by AOwner (a provider, or the application for a dialog's drag); starts disabled.
  explicit TacMoveTimer(gui::TComponent* AOwner);

  uint8_t TargetAlpha = 255;
  uint8_t CurrentAlpha = 255;
  uint8_t AlphaStep = 0;
  TsSkinProvider* Provider = nullptr;
  // Set: the border window shows the owner's image at the current alpha; nil: the window
  // itself is made layered and fades.
  TacBorderForm* BorderForm = nullptr;
  win::HWND Wnd = nullptr;

protected:
  // Shows the current alpha, then takes one step towards the target (never below 0).
  void DoTick() override;
};

// Starts the fade, runs the system's move loop until the button is released, and ends with
// StopBlendOnMoving. Nothing while a blend runs or when the manager's BlendOnMoving is off.
void StartBlendOnMoving(TsSkinProvider& Provider);
// Gives the form its own alpha back and frees the timer.
void StopBlendOnMoving(TsSkinProvider& Provider);

}  // namespace skin
