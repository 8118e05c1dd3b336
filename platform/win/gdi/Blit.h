#pragma once
// The one raster pipeline behind BitBlt, StretchBlt, PatBlt, MaskBlt and the DIB
// functions: per destination row it samples the source, converts it into the
// destination's native values and combines source, pattern and destination with the
// ternary raster operation.
#include "platform/win/gdi/DcSurface.h"

namespace win::gdi {

struct BlitSource {
  Pixmap pm;
  COLORREF bkColor = 0xFFFFFF;  // colour pixels equal to it become 1 in a monochrome destination
};

struct BlitRect {
  int x = 0, y = 0, w = 0, h = 0;  // a negative extent mirrors
};

// `dst` is in the canvas' surface coordinates, `src` in the source pixmap's. `mask` (a
// monochrome pixmap, or null) selects rop4's foreground (1) or background (0) code.
bool Blit(const Canvas& canvas, BlitRect dst, const BlitSource* source, BlitRect src, DWORD rop4,
          const Pixmap* mask = nullptr, POINT maskOrigin = {});

// What StretchBlt of `mask` with SRCAND and then of `image` with SRCINVERT draws (an icon
// without alpha: the mask clears, the image inverts), byte for byte, in one pass over each
// destination row. The sources are wSrc x hSrc at (0, maskY) and (0, imageY) of the
// bitmaps. Only where that pass applies: COLORONCOLOR into 24- or 32-bit pixels, nothing
// mirrored, every picked source pixel inside its bitmap; false, drawing nothing, elsewhere.
bool StretchMaskThenImage(HDC dst, int x, int y, int w, int h, HBITMAP mask, int maskY, HBITMAP image, int imageY,
                          int wSrc, int hSrc);

// Sampling index of destination column d of `dstSize` from `srcSize` source columns
// (COLORONCOLOR): the source pixel under the destination pixel's centre.
inline int SampleIndex(int d, int srcSize, int dstSize) {
  return int(((2 * int64_t(d) + 1) * srcSize) / (2 * int64_t(dstSize)));
}

}  // namespace win::gdi
