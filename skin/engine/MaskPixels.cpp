/*
 * Changes and scans the pixels of 32-bit bitmaps directly: it sets alpha, blends in a colour,
 * fills frame strips and collects the transparent corner pixels of a border image as rectangles.
 * The functions share no state. Those that touch rows themselves bind a TPixelRows first and do
 * nothing when that fails, so a bitmap that cannot be bound is left as it was.
 */
#include "skin/engine/MaskPixels.h"

#include <algorithm>

#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "skin/engine/MaskPaint.h"
#include "skin/engine/SkinLookups.h"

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
    // The key test compares the whole pixel, alpha included: 0x00FF00FF is skipped, but 0xFFFF00FF
    // is not and gets the new alpha.
    for (int x = left; x < right; ++x)
      if (!SkipKey || p[x] != graphics::KeyPixel) p[x] = (p[x] & graphics::RGBMask) | alpha;
  }
}

void BlendColorOverRect(gui::TBitmap* Bitmap, const gui::TRect& R, int Percent, gui::TColor Color) {
  graphics::TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  // The clamp keeps both weights from going negative, which would wrap in the unsigned sums below.
  const int keep = std::clamp(Percent, 0, 100);
  // A TColor holds red in its low byte and the pixels hold blue there, so the two are swapped
  // before mixing.
  const uint32_t c = graphics::ExchangeRedBlue(uint32_t(gui::ColorToRGB(Color)));
  // The right and bottom edges count as part of R, hence the + 1, done in 64 bits so that the
  // largest int does not overflow.
  const int left = std::max<int>(R.left, 0), right = std::min<int64_t>(int64_t(R.right) + 1, rows.Width);
  const int top = std::max<int>(R.top, 0), bottom = std::min<int64_t>(int64_t(R.bottom) + 1, rows.Height);
  for (int y = top; y < bottom; ++y) {
    uint32_t* p = rows.Row(y);
    for (int x = left; x < right; ++x) {
      // Starts from the old alpha alone; the loop adds blue, green and red. Adding 50 before the
      // division rounds to nearest: 255 kept at 50 percent over 0 gives 12800 / 100 = 128.
      uint32_t out = p[x] & graphics::AlphaMask;
      for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(((p[x] >> shift & 0xFF) * keep + (c >> shift & 0xFF) * (100 - keep) + 50) / 100) << shift;
      p[x] = out;
    }
  }
}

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
  // The strips meet without overlapping. For R = (0, 0, 100, 50) with left 4, bottom 6, right 5
  // and top 20, they are (0, 0, 100, 20), (0, 20, 4, 50), (4, 44, 100, 50) and (95, 20, 100, 44).
  const int top = R.top + TopWidth, bottom = R.bottom - BottomWidth;
  fill(R.left, R.top, R.right, top);
  fill(R.left, top, R.left + LeftWidth, R.bottom);
  fill(R.left + LeftWidth, bottom, R.right, R.bottom);
  fill(R.right - RightWidth, top, R.right, bottom);
}

void MaskOuterRects(std::vector<gui::TRect>& Rects, int TotalWidth, const graphics::TsMaskData& Mask, bool Bottom,
                    int OffsetY) {
  graphics::TPixelRows source;
  if (Mask.StateCount <= 0 || !source.Bind(MaskSourceBitmap(Mask))) return;
  const int w1 = MaskImageWidth(Mask), h1 = MaskImageHeight(Mask);
  const int rows = Bottom ? Mask.BorderBottom : Mask.BorderTop;
  const int firstRow = Bottom ? h1 - Mask.BorderBottom : 0;
  // Unlike SetAlphaChannel this ignores the alpha byte. Pixels outside the bitmap count as not
  // key, so a mask rectangle reaching past it adds no runs.
  auto isKey = [&](int64_t x, int64_t y) {
    return source.Contains(x, y) && (source.Row(int(y))[x] & graphics::RGBMask) == graphics::KeyPixel;
  };
  // Runs of key pixels among Count columns from image column First, moved by Shift.
  auto collect = [&](int row, int First, int Count, int Shift) {
    const int64_t sy = int64_t(Mask.SourceRect.top) + firstRow + row;
    for (int i = 0; i < Count;) {
      if (!isKey(int64_t(Mask.SourceRect.left) + First + i, sy)) {
        ++i;
        continue;
      }
      // The pixel at start is known to be key, so the loop below moves on by at least one column
      // and the outer loop ends.
      const int start = i;
      while (i < Count && isKey(int64_t(Mask.SourceRect.left) + First + i, sy)) ++i;
      const int y = OffsetY + row;
      Rects.push_back(gui::Rect(First + start + Shift, y, First + i + Shift, y + 1));
    }
  };
  for (int row = 0; row < std::min(rows, h1); ++row) {
    collect(row, 0, std::min<int>(Mask.BorderLeft, w1), 0);
    const int right = std::min<int>(Mask.BorderRight, w1);
    // The shift carries the right corner to the window's right edge: with an image 30 wide, a
    // border of 8 and TotalWidth 200, columns 22 to 29 move by 170 to 192 to 199.
    collect(row, w1 - right, right, TotalWidth - w1);
  }
}

}  // namespace skin
