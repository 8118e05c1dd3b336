#pragma once
// Alpha blending between 32-bit DIB sections, for selection, drag image and hint fading.
// Modes (one byte): 0 constant alpha, 1 per-pixel alpha (the source's fourth byte), 2 master
// alpha (constant times per-pixel, div 256), 3 constant colour (no source). Per channel:
//   modes 0-2: d := clamp(floor((d * 256 + A * (s - d)) / 256) + Bias, 0, 255)
//   mode 3:    d := (Colour_c * A + (256 - A) * d) div 256, with the colour laid out B, G, R, 0
#include <cstdint>
#include <optional>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace vt {

// Whether the processor can blend (the vector extension the blending was written for);
// callers fall back to plain drawing without it. A test may force the answer.
bool ProcessorHasMMX();
void SetProcessorHasMMXOverride(std::optional<bool> Value);

// Blends rectangle R of the bitmap in Source onto the bitmap in Destination at Target (modes
// 0-2), or R of Destination with a colour (mode 3; BiasOrColor is then the colour). Both
// bitmaps must be 32-bit DIB sections; nothing happens for an empty R or a mode above 3.
void BlendBitmapRect(win::HDC Source, win::HDC Destination, const gui::TRect& R, int32_t BiasOrColor,
                     int ConstantAlpha, int Mode, gui::TPoint Target);
// The pixel bits of the bitmap selected into DC, with its size. Fails the assertions
// "Alpha blending DC error: no bitmap available." and "Alpha blending error: bitmap must use
// 32 bpp.".
uint8_t* BitmapBitsOfDC(win::HDC DC, int& Width, int& Height);

}  // namespace vt
