#pragma once
// Pieces shared by the blending routines: the block two rectangles share inside two
// bitmaps, per-pixel mixing arithmetic and the background-cache lookup.
#include <cmath>
#include <cstdint>

#include "graphics/Fast32.h"
#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"

namespace graphics {

// Destination pixel (DstLeft + i, DstTop + r) takes source pixel (SrcLeft + i, SrcTop + r)
// for i < Columns, r < Rows; every one of them lies inside both bitmaps.
struct TBlock {
  int DstLeft = 0, DstTop = 0, SrcLeft = 0, SrcTop = 0, Columns = 0, Rows = 0;
};

// The part of a Columns x Rows block at (DstLeft, DstTop) in Dst and (SrcLeft, SrcTop) in Src
// that lies inside both bitmaps. False when it is empty.
bool ClipBlock(int64_t DstLeft, int64_t DstTop, int64_t SrcLeft, int64_t SrcTop, int64_t Columns, int64_t Rows,
               const TPixelRows& Dst, const TPixelRows& Src, TBlock& Block);
// The same for the part two rectangles share (widths and heights below 0 count as 0), their
// top-left corners kept together.
bool ClipBlock(const gui::TRect& DstRect, const gui::TRect& SrcRect, const TPixelRows& Dst, const TPixelRows& Src,
               TBlock& Block);

// An inclusive source rectangle cut to Src and placed at (X, Y) in Dst, then cut to Dst. With
// KeepOffsets every source pixel keeps its offset from (X, Y) as the rectangle was passed;
// otherwise the cut rectangle's top-left corner goes to (X, Y).
bool PlaceInclusive(const gui::TRect& SrcRect, int X, int Y, bool KeepOffsets, const TPixelRows& Dst,
                    const TPixelRows& Src, TBlock& Block);

// Calls op(destination pixel, source pixel, destination x, destination y) over the block,
// row by row from the top.
template <class Op>
void ForEachPixel(const TPixelRows& Dst, const TPixelRows& Src, const TBlock& Block, Op&& op) {
  for (int r = 0; r < Block.Rows; ++r) {
    const int y = Block.DstTop + r;
    uint32_t* d = Dst.Row(y) + Block.DstLeft;
    const uint32_t* s = Src.Row(Block.SrcTop + r) + Block.SrcLeft;
    for (int i = 0; i < Block.Columns; ++i) op(d[i], s[i], Block.DstLeft + i, y);
  }
}

// Red, green and blue of (c * w + d * (256 - w)) div 256 per channel, for w in 0..256; alpha 0.
// Every channel's sum stays below 65536, so two channels share one multiplication.
inline uint32_t MixRGB(uint32_t c, uint32_t d, uint32_t w) {
  const uint32_t rb = (((c & 0xFF00FFu) * w + (d & 0xFF00FFu) * (256 - w)) >> 8) & 0xFF00FFu;
  const uint32_t g = (((c & 0xFF00u) * w + (d & 0xFF00u) * (256 - w)) >> 8) & 0xFF00u;
  return rb | g;
}

// The same with a weight per channel, taken from the matching byte of Weights.
inline uint32_t MixRGBByChannel(uint32_t c, uint32_t d, uint32_t Weights) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t w = (Weights >> shift) & 0xFF, cc = (c >> shift) & 0xFF, dd = (d >> shift) & 0xFF;
    out |= ((cc * w + dd * (256 - w)) >> 8) << shift;
  }
  return out;
}

// The background pixel under destination pixel (x, y): (Info.X + x, Info.Y + y) in Cache,
// or nullptr when that lies outside it.
inline const uint32_t* CachePixel(const TPixelRows& Cache, const TCacheInfo& Info, int x, int y) {
  const int64_t cx = int64_t(Info.X) + x, cy = int64_t(Info.Y) + y;
  return Cache.Contains(cx, cy) ? Cache.Row(int(cy)) + cx : nullptr;
}

// A real channel value rounded to nearest (halves to even) and held to 0..255.
inline uint32_t RoundToByte(double v) {
  v = std::nearbyint(v);
  return v >= 255 ? 255 : v > 0 ? uint32_t(v) : 0;
}

// Blue, green and red of the result of f(channel of a, channel of b); alpha 0.
template <class F>
uint32_t MapRGB(uint32_t a, uint32_t b, F&& f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= f((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
  return out;
}

inline constexpr uint32_t RGBMask = 0x00FFFFFFu, AlphaMask = 0xFF000000u;

}  // namespace graphics
