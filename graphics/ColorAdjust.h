#pragma once
// Hue and saturation changes of single colours and of whole 32-bit bitmaps, and greyscale.
// Pixels are laid out B, G, R, A from the low byte; colour values R, G, B.
#include <cstdint>

#include "platform/gui/graphics/Colors.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// Moves the three low bytes away from (positive Amount) or towards (negative) their average
// by Amount percent of their distance from it; the top byte is kept. Works for both layouts.
uint32_t AdjustSaturation(uint32_t Color, int Amount);
// Rotates the pixel's HSV hue by Degrees (either sign); alpha kept; grey pixels unchanged.
uint32_t RotatePixelHue(int Degrees, uint32_t Pixel);
// The same on a colour value; 0 degrees returns it unchanged.
gui::TColor AdjustHue(int Degrees, gui::TColor Color);

// 32-bit bitmaps only; others (and nullptr) are left alone. The hue and saturation changes
// skip the key pixel 0x00FF00FF and grey pixels.
void GrayscaleBitmap(gui::TBitmap* Bitmap);
void ShiftBitmapHue(gui::TBitmap* Bitmap, int Degrees);
void ChangeBitmapSaturation(gui::TBitmap* Bitmap, int Amount);

}  // namespace graphics
