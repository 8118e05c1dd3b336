#pragma once
// A soft rounded-rectangle shadow painted over what a bitmap already holds.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// Paints a shadow of Color into R of Bitmap: the outermost pixel ring keeps the background,
// the next rings fade towards the colour over the shadow size (at most SizeLimit and half the
// smaller side), and the inside carries the colour at Transparency percent (0..100, clamped).
// Corners are rounded with at most RadiusLimit. Nothing for an empty rectangle.
void PaintRoundShadow(gui::TBitmap* Bitmap, const gui::TRect& R, int Transparency, gui::TColor Color,
                      int SizeLimit, int RadiusLimit);

// Every colour channel p of the 32-bit Bitmap becomes ((p - c) * m + c * 256) shr 8, with c
// the colour's channel and m the same channel of the 32-bit Mask's pixel: 255 keeps the pixel,
// 0 gives the colour. Alpha is kept. Nothing unless both are 32-bit and of one size.
void ShadeByMask(gui::TBitmap* Bitmap, gui::TBitmap* Mask, gui::TColor Color);

}  // namespace graphics
