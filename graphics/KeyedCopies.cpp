// The copies that treat a key colour as a hole: left alone, filled from the background cache
// or with the cache record's fill colour.
#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "platform/gui/graphics/Bitmap.h"

namespace graphics {

namespace {

// The colour of the background under destination pixel (x, y), with alpha 255; the pixel is
// left when that position lies outside the background.
void FillFromBackground(uint32_t& d, const TPixelRows& background, const TCacheInfo& CI, int x, int y) {
  if (const uint32_t* b = CachePixel(background, CI, x, y)) d = (*b & RGBMask) | AlphaMask;
}

// The cache record's fill colour as a pixel; its top byte is the alpha.
uint32_t FillPixel(const TCacheInfo& CI) { return ExchangeRedBlue(uint32_t(CI.FillColor)); }

// s over d by the source alpha; the destination alpha accumulates da + sa * (255 - da) div 255.
uint32_t OverByAlpha(uint32_t s, uint32_t d) {
  const uint32_t sa = s >> 24, da = d >> 24;
  const uint32_t alpha = sa > 0 ? da + sa * (255 - da) / 255 : da;
  return alpha << 24 | MixRGB(s, d, sa);
}

}  // namespace

void CopyTransparentRect(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                         const TCacheInfo& CI, bool UseCache) {
  TPixelRows dst, src, background;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !ClipBlock(DstRect, SrcRect, dst, src, block)) return;
  const bool keys = CI.Ready, fill = keys && UseCache && background.Bind(CI.Bmp);
  ForEachPixel(dst, src, block, [&](uint32_t& d, uint32_t s, int x, int y) {
    if (keys && s == KeyPixel) {
      if (fill) FillFromBackground(d, background, CI, x, y);
      return;
    }
    d = OverByAlpha(s, d);
  });
}

void CopyMaskPart(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Dst, gui::TBitmap* Src,
                  const TCacheInfo& CI, bool UseCache, const TsMaskData& Mask) {
  TPixelRows dst, src;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !ClipBlock(DstRect, SrcRect, dst, src, block)) return;
  // The first layer lies one image height below the image: the rectangle holds the image and
  // MaskMode layers. Its rows are moved up where they would pass the bitmap's end.
  const int64_t imageHeight =
      (int64_t(Mask.SourceRect.bottom) - Mask.SourceRect.top) / (std::max<int64_t>(Mask.MaskMode, 1) + 1);
  const int maskTop = int(std::clamp<int64_t>(block.SrcTop + imageHeight, 0, src.Height - block.Rows));

  TacFast32 background;
  const bool fromBackground = CI.Ready && UseCache;
  if (fromBackground && !background.Attach(CI.Bmp)) return;
  const bool keys = !CI.Ready || UseCache;  // a ready record without UseCache blends key pixels too
  const uint32_t fillPixel = FillPixel(CI);
  for (int r = 0; r < block.Rows; ++r) {
    const int y = block.DstTop + r;
    uint32_t* d = dst.Row(y) + block.DstLeft;
    const uint32_t* s = src.Row(block.SrcTop + r) + block.SrcLeft;
    const uint32_t* m = src.Row(maskTop + r) + block.SrcLeft;
    for (int i = 0; i < block.Columns; ++i) {
      if (fromBackground) d[i] |= AlphaMask;
      if (!keys || s[i] != KeyPixel) {
        d[i] = (d[i] & AlphaMask) | MixRGBByChannel(d[i], s[i], m[i]);
      } else if (fromBackground) {
        FillFromBackground(d[i], background.Rows(), CI, block.DstLeft + i, y);
      } else if (UseCache) {
        d[i] = fillPixel;
      }
    }
  }
}

void PasteSkippingKey(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, gui::TColor KeyColor) {
  TPixelRows dst;
  if (!Src || Src->Empty() || !dst.Bind(Dst)) return;
  const uint32_t key = ExchangeRedBlue(uint32_t(KeyColor));
  TPixelRows src;
  TBlock block;
  if (src.Bind(Src) && Src->PixelFormat() == gui::pf32bit) {
    if (!ClipBlock(X, Y, 0, 0, src.Width, src.Height, dst, src, block)) return;
    ForEachPixel(dst, src, block, [key](uint32_t& d, uint32_t s, int, int) {
      if (s != key) d = s | AlphaMask;
    });
    return;
  }
  // Other formats are read as 24 bits, from a copy so that the caller's bitmap keeps its format.
  gui::TBitmap copy;
  gui::TBitmap* source = Src;
  if (Src->PixelFormat() != gui::pf24bit) {
    copy.Assign(Src);
    copy.SetPixelFormat(gui::pf24bit);
    source = &copy;
  }
  TPixelRows shape;
  shape.Width = source->Width();
  shape.Height = source->Height();
  if (!ClipBlock(X, Y, 0, 0, shape.Width, shape.Height, dst, shape, block)) return;
  const uint32_t key24 = key & RGBMask;
  for (int r = 0; r < block.Rows; ++r) {
    uint32_t* d = dst.Row(block.DstTop + r) + block.DstLeft;
    const auto* s = static_cast<const uint8_t*>(source->ScanLine(block.SrcTop + r)) + 3 * block.SrcLeft;
    for (int i = 0; i < block.Columns; ++i, s += 3) {
      const uint32_t p = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16;
      if (p != key24) d[i] = p | AlphaMask;
    }
  }
}

void CopyRectWithBackground(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, const gui::TRect& SrcRect,
                            uint32_t Key, const TCacheInfo& CI, bool UseCache) {
  TPixelRows dst, src;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !PlaceInclusive(SrcRect, X, Y, false, dst, src, block)) return;
  if (UseCache && CI.Ready && CI.Bmp) {
    TacFast32 background;
    if (!background.Attach(CI.Bmp)) return;
    const bool ontoBackground = Dst == CI.Bmp;
    ForEachPixel(dst, src, block, [&](uint32_t& d, uint32_t s, int x, int y) {
      if (s != Key) {
        d = s | AlphaMask;
      } else if (!ontoBackground) {
        FillFromBackground(d, background.Rows(), CI, x, y);
      }
    });
  } else if (CI.Ready) {
    ForEachPixel(dst, src, block, [Key](uint32_t& d, uint32_t s, int, int) {
      if (s != Key) d = s;
    });
  } else {
    const uint32_t fill = FillPixel(CI) | AlphaMask;
    ForEachPixel(dst, src, block, [Key, fill](uint32_t& d, uint32_t s, int, int) { d = s != Key ? s : fill; });
  }
}

void CopyRectExceptKey(gui::TBitmap* Dst, gui::TBitmap* Src, int X, int Y, const gui::TRect& SrcRect,
                       gui::TColor KeyColor, const TCacheInfo&) {
  TPixelRows dst, src;
  TBlock block;
  if (!dst.Bind(Dst) || !src.Bind(Src) || !PlaceInclusive(SrcRect, X, Y, false, dst, src, block)) return;
  const uint32_t key = ExchangeRedBlue(uint32_t(KeyColor)) & RGBMask;
  ForEachPixel(dst, src, block, [key](uint32_t& d, uint32_t s, int, int) {
    if (s != key) d = s;
  });
}

}  // namespace graphics
