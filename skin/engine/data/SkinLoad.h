#pragma once
// Turning a skin's options text and images into a complete TsSkinArrays: masks, patterns,
// global values and sections, then the common indexes. The arrays are filled in place, so a
// caller loads into a fresh copy and keeps its current skin until the load has succeeded.
#include "skin/engine/data/SkinImages.h"

namespace skin {

// Everything the load builds is charged to Load.Budget. Raises the error of the first value or
// picture that cannot be read, sSkinTooManyParts for a skin of more sections or masks than
// MaxSkinParts, and the budget's refusals.
void LoadSkinArrays(const TsImageLoad& Load, TsSkinArrays& Skin);

}  // namespace skin
