#pragma once
// Alpha blending between 32-bit DIB sections, four bytes of a pixel at a time in 16-bit
// arithmetic, as the list view's painters expect it. Portable code: CpuHasMMX answers true
// so that callers take this path.
#include "platform/win/Types.h"

namespace shell {

// Modes: 0 a constant Alpha, 1 the source pixel's alpha, 2 the source alpha scaled by
// Alpha, all with BiasOrColor a signed brightness shift; 3 washes the destination rectangle
// SrcRect toward the colour BiasOrColor (0x00BBGGRR) by Alpha.
inline constexpr int cbmConstantAlpha = 0, cbmPerPixelAlpha = 1, cbmPerPixelAlphaScaled = 2, cbmConstantAlphaAndColor = 3;

bool CpuHasMMX();

// Blends the SrcRect of the bitmap in SrcDC onto the bitmap in DstDC at DstPoint. Runs are
// clipped to both bitmaps. Raises EAssertionFailed "Alpha blending DC error: no bitmap
// available." for a DC without a bitmap, "Alpha blending error: bitmap must use 32 bpp." for
// one whose bitmap is not a 32-bit DIB section.
void AlphaBlendDC(win::HDC SrcDC, win::HDC DstDC, const win::RECT& SrcRect, const win::POINT& DstPoint, int Mode,
                  int Alpha, int BiasOrColor);

}  // namespace shell
