#pragma once
// The show and hide animations of a skinned form: what the picture is, which window shows it
// and where, around the steps and the hide timer of the skin engine.
#include <cstdint>

#include "skin/engine/AnimEffects.h"

namespace skin {

class TsSkinProvider;

// Fades (aero: grows) the form's picture in over Time ms in a window laid above it, then shows
// the form itself. The form's redraw was switched off by its caller: whatever happens, it is
// on again and the form redrawn when this returns.
void AnimateProviderShow(TsSkinProvider& Provider, int Time, uint8_t FinalAlpha, TacAnimType Mode);
// Hands the picture of a form that has just been hidden, in its cover, to the hide timer.
void AnimateProviderHide(TsSkinProvider& Provider);

}  // namespace skin
