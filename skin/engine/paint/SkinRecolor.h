#pragma once
// Recolouring a loaded skin by a hue offset and a saturation change: the master bitmap, the
// masks' own bitmaps, every section's colours and gradients and the global shadow and border
// colours. A manager recolours each load anew, so changes never accumulate.
#include "skin/engine/data/SkinData.h"

namespace skin {

// Rotates the hue by Degrees (nothing for 0). With the skin's TitleButtonKeepHue set the close
// buttons (and for 1 every title button) keep their colours: their images in the master
// bitmap are put back after it is rotated, and images with their own bitmap, with the glow
// images of those buttons, are left alone.
void ShiftSkinHue(TsSkinArrays& Skin, int Degrees);
// Changes the saturation by Amount modulo 101 (nothing for 0).
void ChangeSkinSaturation(TsSkinArrays& Skin, int Amount);

}  // namespace skin
