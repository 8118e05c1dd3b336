/*
 * Works directly on the pixels of 32-bit bitmaps: sets alpha, tints a rectangle, fills frame
 * strips, and finds or fills the holes in a mask's corners. Each routine that touches rows itself
 * binds the bitmap first, does nothing if that fails, and limits its loops or lookups to the
 * bitmap. A hole is a pixel of the key colour. The two corner routines look for holes in the first
 * state image, except that CopyTransparentCorner can test the target instead.
 */
#include "skin/engine/paint/MaskPixels.h"

#include <algorithm>
#include <utility>

#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin {

void SetAlphaChannel(gui::TBitmap* Bitmap, const gui::TRect& R, uint8_t Alpha, bool SkipKey) {
  graphics::TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  // Cut to the bitmap: callers pass control and window rectangles that may reach past it.
  const int left = std::max<int>(R.left, 0), right = std::min<int>(R.right, rows.Width);
  const int top = std::max<int>(R.top, 0), bottom = std::min<int>(R.bottom, rows.Height);
  const uint32_t alpha = uint32_t(Alpha) << 24;
  for (int y = top; y < bottom; ++y) {
    uint32_t* p = rows.Row(y);
    // SkipKey compares the whole pixel, so a key-coloured pixel with an alpha other than the key's
    // is still changed. Colours are kept as they are, not premultiplied.
    for (int x = left; x < right; ++x)
      if (!SkipKey || p[x] != graphics::KeyPixel) p[x] = (p[x] & graphics::RGBMask) | alpha;
  }
}

void BlendColorOverRect(gui::TBitmap* Bitmap, const gui::TRect& R, int Percent, gui::TColor Color) {
  graphics::TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  // Percent is the share the bitmap keeps: 100 leaves it unchanged, 0 gives the plain colour.
  const int keep = std::clamp(Percent, 0, 100);
  const uint32_t c = graphics::ExchangeRedBlue(uint32_t(gui::ColorToRGB(Color)));
  // R includes its right and bottom edges. The added 1 is computed in 64 bits, so the largest int
  // does not wrap round.
  const int left = std::max<int>(R.left, 0), right = std::min<int64_t>(int64_t(R.right) + 1, rows.Width);
  const int top = std::max<int>(R.top, 0), bottom = std::min<int64_t>(int64_t(R.bottom) + 1, rows.Height);
  for (int y = top; y < bottom; ++y) {
    uint32_t* p = rows.Row(y);
    for (int x = left; x < right; ++x) {
      // The alpha byte is carried over; only the three colour channels are mixed. Adding 50 rounds
      // to the nearest value: 10 and 13 at 50 percent give 1200 / 100 = 12.
      uint32_t out = p[x] & graphics::AlphaMask;
      for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(((p[x] >> shift & 0xFF) * keep + (c >> shift & 0xFF) * (100 - keep) + 50) / 100) << shift;
      p[x] = out;
    }
  }
}

// Mind the order of the arguments: left width, colour, then bottom, right and top widths.
void FillFrameStrips32(gui::TBitmap* Bitmap, const gui::TRect& R, int LeftWidth, gui::TColor Color, int BottomWidth,
                       int RightWidth, int TopWidth) {
  const uint32_t color = uint32_t(gui::ColorToRGB(Color));
  // Strips wider than R stay inside it.
  auto fill = [&](int Left, int Top, int Right, int Bottom) {
    graphics::FillBitmapRect32(Bitmap,
                               gui::Rect(std::max<int>(Left, R.left), std::max<int>(Top, R.top),
                                         std::min<int>(Right, R.right), std::min<int>(Bottom, R.bottom)),
                               color);
  };
  const int top = R.top + TopWidth, bottom = R.bottom - BottomWidth;
  // The top strip takes the full width and the left one runs down to the bottom edge. The other
  // two start or stop where these end, so strips that fit into R do not overlap.
  fill(R.left, R.top, R.right, top);
  fill(R.left, top, R.left + LeftWidth, R.bottom);
  fill(R.left + LeftWidth, bottom, R.right, R.bottom);
  fill(R.right - RightWidth, top, R.right, bottom);
}

// Appends one-pixel-high rectangles to Rects without clearing it, so one list can gather the top
// and the bottom edge in two calls.
void MaskOuterRects(std::vector<gui::TRect>& Rects, int TotalWidth, const graphics::TsMaskData& Mask, bool Bottom,
                    int OffsetY) {
  graphics::TPixelRows source;
  if (Mask.StateCount == 0 || !source.Bind(MaskSourceBitmap(Mask))) return;
  const int w1 = MaskImageWidth(Mask), h1 = MaskImageHeight(Mask);
  const int rows = Bottom ? Mask.BorderBottom : Mask.BorderTop;
  const int firstRow = Bottom ? h1 - Mask.BorderBottom : 0;
  auto isKey = [&](int64_t x, int64_t y) {
    // Positions outside the bitmap count as not key, which also ends a run there. Alpha is
    // ignored.
    return source.Contains(x, y) && (source.Row(int(y))[x] & graphics::RGBMask) == graphics::KeyPixel;
  };
  // Runs of key pixels among Count columns from image column First, moved by Shift.
  auto collect = [&](int row, int First, int Count, int Shift) {
    const int64_t sy = int64_t(Mask.SourceRect.top) + firstRow + row;
    // The loop steps by whole runs: key pixels in columns 0 to 3 and in column 6 give two
    // rectangles, 0 to 4 and 6 to 7, with the right edge excluded.
    for (int i = 0; i < Count;) {
      if (!isKey(int64_t(Mask.SourceRect.left) + First + i, sy)) {
        ++i;
        continue;
      }
      const int start = i;
      while (i < Count && isKey(int64_t(Mask.SourceRect.left) + First + i, sy)) ++i;
      const int y = OffsetY + row;
      Rects.push_back(gui::Rect(First + start + Shift, y, First + i + Shift, y + 1));
    }
  };
  for (int row = 0; row < std::min(rows, h1); ++row) {
    collect(row, 0, std::min<int>(Mask.BorderLeft, w1), 0);
    const int right = std::min<int>(Mask.BorderRight, w1);
    // The right corner moves out to the end of the total width: with a 20 pixel image, a border of
    // 5 and a total of 100, columns 15 to 19 land on 95 to 99.
    collect(row, w1 - right, right, TotalWidth - w1);
  }
}

// Puts pixels of Source where a corner has holes. With MaskIndex -1 the target's own key pixels
// are the holes; otherwise the mask's image decides and the target's old content does not matter.
void CopyTransparentCorner(gui::TBitmap* Target, gui::TBitmap* Source, const gui::TRect& TargetRect, int CornerCode,
                           TsSkinManager* Manager, int MaskIndex, const gui::TRect& SourceRect) {
  graphics::TPixelRows target, source, image;
  if (!target.Bind(Target) || !source.Bind(Source)) return;
  const graphics::TsMaskData* mask = nullptr;
  int ox = 0, oy = 0, w1 = 0, h1 = 0;
  if (MaskIndex != -1) {
    Manager = PaintManager(Manager);
    if (!Manager || !MaskIndexValid(&Manager->Skin(), MaskIndex)) return;
    mask = &Manager->Skin().Masks[MaskIndex];
    if (!image.Bind(MaskSourceBitmap(*mask))) return;
    w1 = MaskImageWidth(*mask);
    h1 = MaskImageHeight(*mask);
    // Codes 14 and 17 take the piece at the image's right edge, 16 and 17 the one at its bottom
    // edge. Any other code starts at the top-left.
    if (CornerCode == 14 || CornerCode == 17) ox = w1 - mask->BorderRight;
    if (CornerCode == 16 || CornerCode == 17) oy = h1 - mask->BorderBottom;
  }
  // The offsets (i, j) of the piece that lie inside both bitmaps; hostile rectangles cost no
  // more than the bitmaps' size.
  auto span = [](int64_t tStart, int64_t tEnd, int64_t sStart, int64_t sEnd, int tSize, int sSize) {
    // A 10 pixel piece at target position -3, with a target of 5 and a source of 20 read from 0,
    // gives offsets 3 up to but not including 8, which are target pixels 0 to 4.
    const int64_t size = std::min(tEnd - tStart, sEnd - sStart);
    return std::pair<int64_t, int64_t>{std::max<int64_t>({0, -tStart, -sStart}),
                                       std::min<int64_t>({size, tSize - tStart, sSize - sStart})};
  };
  const auto [i0, i1] = span(TargetRect.left, TargetRect.right, SourceRect.left, SourceRect.right, target.Width,
                             source.Width);
  const auto [j0, j1] = span(TargetRect.top, TargetRect.bottom, SourceRect.top, SourceRect.bottom, target.Height,
                             source.Height);
  for (int64_t j = j0; j < j1; ++j) {
    const int64_t ty = TargetRect.top + j, sy = SourceRect.top + j;
    for (int64_t i = i0; i < i1; ++i) {
      const int64_t tx = TargetRect.left + i, sx = SourceRect.left + i;
      uint32_t& d = target.Row(int(ty))[tx];
      uint32_t test = d;
      if (mask) {
        // Only the piece inside the first state image decides; past it nothing is a hole.
        const int64_t px = int64_t(ox) + i, py = int64_t(oy) + j;
        const int64_t mx = mask->SourceRect.left + px, my = mask->SourceRect.top + py;
        if (px < 0 || py < 0 || px >= w1 || py >= h1 || !image.Contains(mx, my)) continue;
        test = image.Row(int(my))[mx];
      }
      // Only the colour is tested, but the source pixel is copied whole, alpha included.
      if ((test & graphics::RGBMask) == graphics::KeyPixel) d = source.Row(int(sy))[sx];
    }
  }
}

}  // namespace skin
