// The weighted blends: by a factor, a constant weight or a weight bitmap, and colour mixing.
#include "graphics/Blending.h"

#include <algorithm>
#include <array>

#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "platform/gui/graphics/Bitmap.h"

namespace graphics {

void BlendTransparentRect(gui::TBitmap* Dst, int X, int Y, gui::TBitmap* Src, const gui::TRect& SrcRect, double Factor,
                          uint32_t Key) {
  TPixelRows dst, src;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !PlaceInclusive(SrcRect, X, Y, true, dst, src, block)) return;
  ForEachPixel(dst, src, block, [&](uint32_t& d, uint32_t s, int, int) {
    if (s == Key) return;
    d = (d & AlphaMask) | MapRGB(s, d, [&](uint32_t sc, uint32_t dc) {
          return RoundToByte(double(sc) - (double(sc) - double(dc)) * Factor);
        });
  });
}

void TintBitmap(gui::TBitmap* Bitmap, gui::TColor Color, double Factor) {
  TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  // Each channel's result depends only on its own value: one table per channel.
  const uint32_t c = ExchangeRedBlue(uint32_t(Color));
  // Entries are stored already shifted to their channel's position, so three lookups ORed together
  // give the new colour.
  std::array<std::array<uint32_t, 256>, 3> table;
  for (int ch = 0; ch < 3; ++ch)
    for (uint32_t p = 0; p < 256; ++p) {
      const double cc = double((c >> (8 * ch)) & 0xFF);
      // Factor 1 keeps the pixel and 0 gives Color: with p = 100, cc = 200 and Factor 0.25 the
      // entry is 0.25 * -100 + 200 = 175.
      table[ch][p] = RoundToByte(Factor * (double(p) - cc) + cc) << (8 * ch);
    }
  for (int y = 0; y < rows.Height; ++y) {
    uint32_t* p = rows.Row(y);
    for (int x = 0; x < rows.Width; ++x) {
      const uint32_t v = p[x];
      // The key has to stay bit for bit the same, or the routines that compare with KeyPixel would
      // take the hole for a colour.
      if (v == KeyPixel) continue;
      p[x] = (v & AlphaMask) | table[0][v & 0xFF] | table[1][(v >> 8) & 0xFF] | table[2][(v >> 16) & 0xFF];
    }
  }
}

void BlendRectAt(gui::TBitmap* Dst, gui::TBitmap* Src, uint8_t KeepWeight, const gui::TRect& SrcRect,
                 const gui::TPoint& DstPoint) {
  if (!Dst || !Src) return;
  // A point left of or above the destination cuts the rectangle; a rectangle left of or above
  // the source moves the point.
  int64_t x = DstPoint.x, y = DstPoint.y;
  // Held in 64 bits so that the sums and differences below cannot overflow, even for extreme int
  // coordinates.
  int64_t left = SrcRect.left, top = SrcRect.top, right = SrcRect.right, bottom = SrcRect.bottom;
  // With x = -3 and left = 0 the first three source columns are dropped: left becomes 3 and x
  // becomes 0. With left = -2 and x = 5, x moves to 7 instead.
  if (x < 0) left -= std::exchange(x, 0);
  if (y < 0) top -= std::exchange(y, 0);
  if (left < 0) x -= std::exchange(left, 0);
  if (top < 0) y -= std::exchange(top, 0);
  // Both starting corners must lie inside their bitmaps before the far edges are cut; the cut then
  // leaves at least one column and one row.
  if (right <= left || bottom <= top || x >= Dst->Width() || y >= Dst->Height() || left >= Src->Width() ||
      top >= Src->Height())
    return;
  // The last term is the room left in the destination: with left = 10, x = 90 and a destination
  // 100 wide, right is at most 20.
  right = std::min({right, int64_t(Src->Width()), left + Dst->Width() - x});
  bottom = std::min({bottom, int64_t(Src->Height()), top + Dst->Height() - y});
  TacFastSum32 sum;
  if (!sum.Attach(Src, Dst)) return;
  sum.KeepWeight = KeepWeight;
  sum.DstRect = gui::Rect(int(x), int(y), int(x + right - left), int(y + bottom - top));
  sum.SrcRect = gui::Rect(int(left), int(top), int(right), int(bottom));
  sum.BlendRect();
}

void MixBitmaps(gui::TBitmap* Dst, gui::TBitmap* A, gui::TBitmap* B, gui::TBitmap* Weights, int Weight) {
  TPixelRows d, a, b, w;
  if (!d.Bind(Dst) || !a.Bind(A) || !b.Bind(B) || a.Width != b.Width || a.Height != b.Height) return;
  if (Weights && !w.Bind(Weights)) return;
  int width = std::min(a.Width, d.Width), height = std::min(a.Height, d.Height);
  if (Weights) {
    width = std::min(width, w.Width);
    height = std::min(height, w.Height);
  }
  // 256 stands for A alone and 0 for B alone; 64 with a = 200 and b = 100 gives (12800 + 19200) /
  // 256 = 125.
  const uint32_t weight = uint32_t(std::clamp(Weight, 0, 256));
  for (int y = 0; y < height; ++y) {
    uint32_t* pd = d.Row(y);
    const uint32_t *pa = a.Row(y), *pb = b.Row(y);
    if (Weights) {
      const uint32_t* pw = w.Row(y);
      for (int x = 0; x < width; ++x) pd[x] = (pd[x] & AlphaMask) | MixRGBByChannel(pa[x], pb[x], pw[x]);
    } else {
      for (int x = 0; x < width; ++x) pd[x] = (pd[x] & AlphaMask) | MixRGB(pa[x], pb[x], weight);
    }
  }
}

gui::TColor MixColors(gui::TColor Color1, gui::TColor Color2, double K) {
  const uint32_t first = uint32_t(Color1), second = uint32_t(Color2);
  // Both colours share one channel order, so red and blue need no exchange here. K = 0.25 with 200
  // and 100 gives 50 + 75 = 125.
  const uint32_t rgb = MapRGB(first, second, [K](uint32_t c1, uint32_t c2) {
    return RoundToByte(K * double(c1) + (1 - K) * double(c2));
  });
  return gui::TColor((first & AlphaMask) | rgb);
}

}  // namespace graphics
