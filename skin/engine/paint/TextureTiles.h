#pragma once
// Textures of a skin tiled over an area. A texture lies in the master bitmap with its
// transparency layer below it; key-colour pixels show the background.
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

// Draw mode 0 tiles the whole of R, cutting the last column and row; mode 10 places only the
// tiles that end before R's right and bottom edges and gives the strips right of and below
// them the background (its bitmap when ready, else its fill colour). Both set R to
// (-1, -1, -1, -1), nothing left to paint. Other modes, a mask without a manager or a tile of
// size 0 draw nothing and leave R.
void PaintTextureToBitmap(gui::TBitmap* Target, gui::TRect& R, const graphics::TCacheInfo& Background, int DrawMode,
                          const graphics::TsMaskData& Mask);

// One texture tile: SrcRect of the master bitmap onto DstRect, each channel blended through
// the layer half the texture's height below it; key pixels take the background.
void CopyMasterRect(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Target,
                    const graphics::TsMaskData& Mask, const graphics::TCacheInfo& Background);

}  // namespace skin
