#pragma once
// Pixel passes over skin images and 32-bit bitmaps: the alpha byte of a rectangle, and the
// runs of hole pixels in a border image's corners that cut rounded corners out of regions.
#include <cstdint>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TsSkinManager;

// Sets the alpha of every pixel of R (cut to the bitmap) to Alpha; with SkipKey the key pixel
// 0x00FF00FF is left as it is.
void SetAlphaChannel(gui::TBitmap* Bitmap, const gui::TRect& R, uint8_t Alpha, bool SkipKey);

// Every pixel of R (right column and bottom row included, cut to the bitmap) keeps Percent of
// itself and takes the rest from Color, rounded per channel; alpha is left.
void BlendColorOverRect(gui::TBitmap* Bitmap, const gui::TRect& R, int Percent, gui::TColor Color);

// Fills the four strips just inside R (cut to R and the bitmap) with Color, opaque: the top strip
// across the full width, the left strip below it, the bottom strip right of the left one and
// the right strip between top and bottom.
void FillFrameStrips32(gui::TBitmap* Bitmap, const gui::TRect& R, int LeftWidth, gui::TColor Color, int BottomWidth,
                       int RightWidth, int TopWidth);

// Appends one-pixel-high runs of key-colour pixels found in the corners of the mask's first
// state image: its top BorderTop rows, or with Bottom its bottom BorderBottom rows; the left
// BorderLeft columns at their own x, the right BorderRight columns moved to a window
// TotalWidth wide. Each run lies at y = OffsetY + row.
void MaskOuterRects(std::vector<gui::TRect>& Rects, int TotalWidth, const graphics::TsMaskData& Mask, bool Bottom,
                    int OffsetY);

// Copies Source pixels into Target where the corner piece of a border image has holes: the
// piece at CornerCode (the hit-test codes 13 top-left, 14 top-right, 16 bottom-left,
// 17 bottom-right; others count as top-left) of the mask's first state image is laid over
// TargetRect, SourceRect's top-left giving the source pixel of TargetRect's top-left; the
// size is the smaller of both rectangles', cut to both bitmaps and to the state image. With
// MaskIndex -1 the target's own key pixels mark the holes; another invalid index copies nothing.
void CopyTransparentCorner(gui::TBitmap* Target, gui::TBitmap* Source, const gui::TRect& TargetRect, int CornerCode,
                           TsSkinManager* Manager, int MaskIndex, const gui::TRect& SourceRect);

}  // namespace skin
