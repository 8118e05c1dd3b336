#pragma once
// Painting skin textures and pictures into rectangles: tiled, stretched, or as a strip along
// one edge. The rectangle is passed by reference and returns what is left to paint
// ((-1, -1, -1, -1) when nothing is).
#include <cstdint>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TCanvas;
class TGraphic;
class TPicture;
}  // namespace gui

namespace graphics {

// Texture drawing modes.
enum TTextureMode : uint8_t {
  tmTile = 0,            // tile all of R
  tmStretch = 1,         // stretch over R
  tmTileTop = 2,         // tile a strip along the top
  tmTileLeft = 3,        // along the left
  tmStretchTop = 4,      // stretch a strip along the top
  tmStretchLeft = 5,     // along the left
  tmTileBottom = 6,      // tile a strip along the bottom
  tmTileRight = 7,       // along the right; unknown modes paint it too and leave R at the strip
  tmTileWholeRows = 10,  // tile without the last partial row
};

// Tiles R with the picture from its origin: a bitmap with block copies (the last column and
// row cut to fit), a JPEG drawn whole at every tile position with the canvas clipped to R.
// Other picture kinds, a missing or empty picture and an empty R draw nothing.
void TilePicture(gui::TCanvas* Canvas, const gui::TRect& R, gui::TPicture* Picture);
// The same for a graphic held without a picture (the skins' background pictures).
void TileGraphic(gui::TCanvas* Canvas, const gui::TRect& R, gui::TGraphic* Graphic);

// With a non-empty Picture: TilePicture and R becomes (-1, -1, -1, -1). Otherwise the texture
// is Mask.SourceRect of Mask.Bitmap, or of the master bitmap of Mask.Manager when the record
// has no bitmap of its own, painted by Mode (see TTextureMode); stretching is nearest
// neighbour. No piece reaches past the texture into its neighbours in the image. Without an
// image, or with an empty texture, nothing is painted and R is kept.
void PaintTextureToCanvas(gui::TCanvas* Canvas, gui::TRect& R, gui::TPicture* Picture, const TsMaskData& Mask,
                          uint8_t Mode);

}  // namespace graphics
