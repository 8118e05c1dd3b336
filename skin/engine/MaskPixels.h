#pragma once
// Pixel passes over skin images and 32-bit bitmaps: the alpha byte of a rectangle, and the
// runs of hole pixels in a border image's corners that cut rounded corners out of regions.
#include <cstdint>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Rect.h"

namespace gui {
class TBitmap;
}

namespace skin {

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

}  // namespace skin
