#pragma once
// Recolouring a loaded skin by a hue offset and a saturation change: the master bitmap, the
// masks' own bitmaps, every section's colours and gradients and the global shadow and border
// colours. A manager recolours each load anew, so changes never accumulate.
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/SkinData.h"

namespace skin {

// Rotates the hue by Degrees (nothing for 0). With the skin's TitleButtonKeepHue set the close
// buttons (and for 1 every title button) keep their colours: their images in the master
// bitmap are put back after it is rotated, and images with their own bitmap, with the glow
// images of those buttons, are left alone. What the recolouring holds besides the skin (the
// saved images, the recoloured gradients) is charged to Budget, the budget of the load that
// made the skin; past it, it raises the budget's refusal.
void ShiftSkinHue(TsSkinArrays& Skin, int Degrees, TsLoadBudget& Budget);
// Changes the saturation by Amount modulo 101 (nothing for 0), charged as ShiftSkinHue is.
void ChangeSkinSaturation(TsSkinArrays& Skin, int Amount, TsLoadBudget& Budget);

}  // namespace skin
