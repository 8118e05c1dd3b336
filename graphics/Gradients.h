#pragma once
// Skin gradients: their text form, and painting them into 32-bit bitmaps, plain or mixed with
// a tiled texture.
#include <cstdint>
#include <string_view>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/gdi/GdiTypes.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// GradientFill of msimg32, bound by the module's start-up; null when the library or function is missing
// (four-triangle gradients then paint nothing).
using TGradientFillProc = win::BOOL (*)(win::HDC, const win::TRIVERTEX*, win::ULONG, const void*, win::ULONG,
                                        win::ULONG);
inline TGradientFillProc GradientFillProc = nullptr;

void InitializeGradients();
void FinalizeGradients();

// Numbers separated by ";", five per step: colour 1, colour 2, percent, mode and one not read.
// Words that do not make a whole step are ignored. Colours below 0 become 0, percents are
// limited to 0..100. A word that is not an integer raises EConvertError; Steps is emptied
// first in any case.
void ParseGradientData(std::string_view Text, TsGradArray& Steps);

// Paints the gradient into R (cut to the bitmap) by the first step's mode: 0 rows from top to
// bottom, starting RowOffset rows below R's top; 1 columns from left to right; 2 four
// triangles meeting at the centre. Each step runs from colour 1 to colour 2 over its percent
// of the extent, the last to the end. Pixels get alpha 255. Nothing for an empty R or array,
// for another mode, and (modes 0 and 1) for a bitmap that is not 32-bit.
void PaintGradientRect(gui::TBitmap* Bitmap, const gui::TRect& R, const TsGradArray& Steps, int RowOffset);

// As PaintGradientRect (modes 0 and 1, no row offset), each pixel mixed with the texture tiled
// from the bitmap's origin: c = (Alpha * (t - c) + c * 256) shr 8, t the pixel of TextureRect
// (all of Texture when empty; cut to it) at (x mod width, y mod height). Nothing for an empty
// texture or one that is not 32-bit.
void PaintGradientOverTexture(gui::TBitmap* Bitmap, const gui::TRect& R, const TsGradArray& Steps,
                              gui::TBitmap* Texture, const gui::TRect& TextureRect, uint8_t Alpha);

}  // namespace graphics
