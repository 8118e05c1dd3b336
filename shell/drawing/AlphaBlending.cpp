/*
 * Mixes pixels of 32-bit DIB sections directly in memory. AlphaBlendDC validates its arguments,
 * has RowsOf turn a DC's selected bitmap into addressable rows, clips the rectangle, and hands
 * each remaining row to BlendRun, or to WashRun for the colour mode. The mode decides just how the
 * effective alpha of a pixel is found; the arithmetic in Blend is shared by the three source
 * modes.
 */
#include "shell/drawing/AlphaBlending.h"

#include <algorithm>
#include <cstdint>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"

namespace shell {
using namespace win;

namespace {

// The rows of a 32-bit DIB section, top row first whatever its storage order.
struct DibRows {
  uint8_t* bits = nullptr;
  int width = 0, height = 0;
  ptrdiff_t stride = 0;
  bool bottomUp = false;

  // Rows stored bottom-up are mirrored: with height 10, row 0 is found at storage row 9.
  uint8_t* Row(int y) const { return bits + (bottomUp ? height - 1 - y : y) * stride; }
};

DibRows RowsOf(HDC dc) {
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  gui::Assert(bitmap != nullptr, "Alpha blending DC error: no bitmap available.");
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION just for a DIB section; for a device-dependent bitmap it
  // returns a smaller size, and there are no bits to address.
  const bool dib32 = GetObjectA(bitmap, int(sizeof ds), &ds) == int(sizeof ds) && ds.dsBm.bmBits &&
                     ds.dsBmih.biPlanes == 1 && ds.dsBmih.biBitCount == 32;
  gui::Assert(dib32, "Alpha blending error: bitmap must use 32 bpp.");
  DibRows rows;
  rows.bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  rows.width = ds.dsBmih.biWidth;
  // A negative biHeight marks a top-down bitmap, so its sign gives the order and its magnitude the
  // row count.
  rows.height = ds.dsBmih.biHeight < 0 ? -ds.dsBmih.biHeight : ds.dsBmih.biHeight;
  rows.bottomUp = ds.dsBmih.biHeight > 0;
  rows.stride = ((ptrdiff_t(rows.width) * 32 + 31) & ~31) / 8;
  return rows;
}

// (s·a + d·(256 − a)) >> 8 stays within 16 bits; the bias is added with signed 16-bit
// saturation, and the sum then saturates to a byte.
inline uint8_t Blend(unsigned s, unsigned d, unsigned a, int bias) {
  // With s = 200, d = 100, a = 128 and no bias this gives 38400 >> 8 = 150. At a = 0 the
  // destination is kept exactly, but the bias still applies; at a = 255 it keeps a 1/256 share.
  const int v = int((s * a + d * (256 - a)) >> 8) + bias;
  return uint8_t(std::clamp(v, 0, 255));
}

// One run of `count` pixels; Alpha picks the effective alpha of a source pixel.
template <class Alpha>
void BlendRun(const uint8_t* src, uint8_t* dst, int count, int bias, Alpha alphaOf) {
  for (int i = 0; i < count; ++i, src += 4, dst += 4) {
    // Read once per pixel, before any byte is written. The loop below blends the fourth byte like
    // the colours, so the destination's alpha changes too.
    const unsigned a = alphaOf(src[3]);
    for (int c = 0; c < 4; ++c) dst[c] = Blend(src[c], dst[c], a, bias);
  }
}

void WashRun(uint8_t* dst, int count, const uint8_t color[4], unsigned alpha) {
  for (int i = 0; i < count; ++i, dst += 4)
    for (int c = 0; c < 4; ++c) dst[c] = uint8_t((dst[c] * (256 - alpha) + color[c] * alpha) >> 8);
}

}  // namespace

bool CpuHasMMX() { return true; }

void AlphaBlendDC(HDC SrcDC, HDC DstDC, const RECT& SrcRect, const POINT& DstPoint, int Mode, int Alpha,
                  int BiasOrColor) {
  const int width = SrcRect.right - SrcRect.left, height = SrcRect.bottom - SrcRect.top;
  // Nothing to draw returns before the bitmaps are examined, so no assertion is raised here.
  if (width <= 0 || height <= 0 || Mode < 0 || Mode > 3) return;
  const DibRows dst = RowsOf(DstDC);
  const unsigned alpha = unsigned(std::clamp(Alpha, 0, 255));

  if (Mode == cbmConstantAlphaAndColor) {
    // DIB pixels lie in memory as blue, green, red, while the colour has red lowest: 0x00FF8000
    // becomes FF, 80, 00. The zero fourth byte makes the wash lower the destination's alpha as
    // well.
    const uint8_t color[4] = {uint8_t(BiasOrColor >> 16), uint8_t(BiasOrColor >> 8), uint8_t(BiasOrColor), 0};
    const int x0 = std::max(0, int(SrcRect.left)), x1 = std::min(dst.width, int(SrcRect.right));
    const int y0 = std::max(0, int(SrcRect.top)), y1 = std::min(dst.height, int(SrcRect.bottom));
    for (int y = y0; y < y1 && x0 < x1; ++y) WashRun(dst.Row(y) + ptrdiff_t(x0) * 4, x1 - x0, color, alpha);
    return;
  }

  // Examined after the wash mode has returned, so that mode works without a source bitmap.
  const DibRows src = RowsOf(SrcDC);
  // Takes the low 16 bits as signed: 0xFFF0 is a shift of -16.
  const int bias = int16_t(BiasOrColor);
  // The offsets into the run that lie inside both bitmaps.
  const int sx = SrcRect.left, dx = DstPoint.x;
  // With sx = -2, dx = 5, width 10, source width 20 and destination width 12, first is 2 and last
  // is 7: source columns 0 to 4 go to destination columns 7 to 11.
  const int first = std::max({0, -sx, -dx}), last = std::min({width, src.width - sx, dst.width - dx});
  if (first >= last) return;
  for (int k = 0; k < height; ++k) {
    const int sy = SrcRect.top + k, dy = DstPoint.y + k;
    if (sy < 0 || sy >= src.height || dy < 0 || dy >= dst.height) continue;
    const uint8_t* s = src.Row(sy) + ptrdiff_t(sx + first) * 4;
    uint8_t* d = dst.Row(dy) + ptrdiff_t(dx + first) * 4;
    const int count = last - first;
    switch (Mode) {
      case cbmConstantAlpha: BlendRun(s, d, count, bias, [alpha](unsigned) { return alpha; }); break;
      case cbmPerPixelAlpha: BlendRun(s, d, count, bias, [](unsigned sa) { return sa; }); break;
      // A pixel alpha of 128 scaled by an Alpha of 128 gives 64.
      default: BlendRun(s, d, count, bias, [alpha](unsigned sa) { return (sa * alpha) >> 8; }); break;
    }
  }
}

}  // namespace shell
