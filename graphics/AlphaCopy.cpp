// CopyRectAlpha: the alpha copy between 32-bit bitmaps that the picture's blended drawing and
// the image lists use.
#include <algorithm>
#include <array>

#include "graphics/PNGDraw.h"
#include "graphics/PixelBlend.h"
#include "platform/gui/graphics/Bitmap.h"

namespace graphics {

namespace {

// The colour a source pixel blends with: its own, or under a tint its grey
// g = (r + g + b) div 3 with each channel round(g * tint channel / 255).
class TTint {
public:
  explicit TTint(gui::TColor tint) : FOn(tint != gui::clNone) {
    if (!FOn) return;
    const uint32_t pixel = ExchangeRedBlue(uint32_t(tint));
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t t = (pixel >> shift) & 0xFF;
      // g * t / 255 never lies exactly halfway, so rounding up from .5 is exact.
      for (uint32_t g = 0; g < 256; ++g) FTable[g] |= std::min<uint32_t>(255, (2 * g * t + 255) / 510) << shift;
    }
  }

  bool On() const { return FOn; }
  uint32_t operator()(uint32_t s) const {
    if (!FOn) return s;
    return FTable[((s & 0xFF) + ((s >> 8) & 0xFF) + ((s >> 16) & 0xFF)) / 3];
  }

private:
  bool FOn;
  std::array<uint32_t, 256> FTable{};
};

// The fading mirror image below the destination rectangle: destination row bottom + r takes
// source row (source bottom - r - 1), as long as that lies inside the source rectangle.
void Reflect(const TPixelRows& dst, const TPixelRows& src, const TBlock& block, const gui::TRect& DstRect,
             const gui::TRect& SrcRect, const TTint& tint, uint32_t keepPercent) {
  const int64_t half = src.Height / 2;
  const int64_t n = std::min(int64_t(dst.Height) - DstRect.bottom - 1, half - 1);
  if (n < 1) return;
  const int64_t firstSourceRow = std::max(SrcRect.top, 0);
  int64_t fade = 255;
  for (int64_t r = 1; r <= n; ++r, fade -= 255 / half) {
    const int64_t dy = DstRect.bottom + r, sy = int64_t(SrcRect.bottom) - r - 1;
    if (sy < firstSourceRow) break;
    if (dy < 0 || sy >= src.Height) continue;
    uint32_t* d = dst.Row(int(dy)) + block.DstLeft;
    const uint32_t* s = src.Row(int(sy)) + block.SrcLeft;
    for (int i = 0; i < block.Columns; ++i) {
      if (s[i] == KeyPixel) continue;
      const uint32_t w = uint32_t(std::max<int64_t>(0, (s[i] >> 24) * keepPercent / 300 * fade / 255));
      d[i] = (d[i] & AlphaMask) | MixRGB(tint(s[i]), d[i], w);
    }
  }
}

}  // namespace

void CopyRectAlpha(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                   const TCacheInfo& CI, bool UseCache, gui::TColor TintColor, int Transparency, bool Reflected) {
  if (!Src || !Dst || Src->Empty()) return;
  Src->SetPixelFormat(gui::pf32bit);
  TPixelRows dst, src;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !ClipBlock(DstRect, SrcRect, dst, src, block)) return;

  const uint32_t keepPercent = 100 - uint32_t(std::clamp(Transparency, 0, 100));
  const TTint tint(TintColor);
  const bool keys = CI.Ready;
  TPixelRows cache;
  const bool fromCache = keys && UseCache && cache.Bind(CI.Bmp);
  const bool raiseAlpha = keys && !tint.On() && keepPercent == 100;

  ForEachPixel(dst, src, block, [&](uint32_t& d, uint32_t s, int x, int y) {
    if (keys && s == KeyPixel) {
      const uint32_t* background = fromCache ? CachePixel(cache, CI, x, y) : nullptr;
      if (background) d = (d & AlphaMask) | (*background & RGBMask);
      return;
    }
    const uint32_t alpha = raiseAlpha ? std::max(d & AlphaMask, s & AlphaMask) : d & AlphaMask;
    d = alpha | MixRGB(tint(s), d, (s >> 24) * keepPercent / 100);
  });
  if (Reflected) Reflect(dst, src, block, DstRect, SrcRect, tint, keepPercent);
}

}  // namespace graphics
