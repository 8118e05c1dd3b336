#pragma once
// The fade of a skinned form from its old look to the new skin, run when a skin change is
// applied with the fade flag. With layered windows the new picture fades in above the form in
// an animation window; without them the output window mixes the screen under the form with
// the new picture. The form's redraw was switched off by the skin change: it is on again, the
// form redrawn and AnimationRunning clear when this returns, whichever way.
#include <cstdint>

#include "skin/engine/animations/AnimEffects.h"

namespace skin {

class TsSkinProvider;

void AnimateSkinChange(TsSkinProvider& Provider, int Time, uint8_t FinalAlpha, TacAnimType Mode);

}  // namespace skin
