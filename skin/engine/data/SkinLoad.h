#pragma once
// Turning a skin's options text and images into a complete TsSkinArrays: masks, patterns,
// global values and sections, then the common indexes. The arrays are filled in place, so a
// caller loads into a fresh copy and keeps its current skin until the load has succeeded.
#include "skin/engine/data/SkinImages.h"

namespace skin {

// Raises the error of the first value or picture that cannot be read, and sSkinTooManyParts
// for a skin of more sections or masks than MaxSkinParts.
void LoadSkinArrays(const TsImageLoad& Load, TsSkinArrays& Skin);

}  // namespace skin
