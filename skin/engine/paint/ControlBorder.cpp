/*
 * Draws a control's border image into its cache and lets the parent's background show through the
 * key-colour holes. AskParent supplies that background in the control's own coordinates to both
 * painters. PaintBorderToCache does the full drawing, including the strips up to an inner frame,
 * while PaintControlBorder renews just the four corners of an existing cache through
 * FillKeyPixelsFromBg, for when the background beneath has changed.
 */
#include "skin/engine/paint/ControlBorder.h"

#include <algorithm>

#include "graphics/DCFills.h"
#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// The parent's background beneath the control, a bitmap answer moved to the control's origin.
bool AskParent(TsCommonData& Data, TacBgInfo& Info) {
  // A false answer leaves Info as the caller made it, so it must not be used as a background then.
  // For a bitmap answer with offset (5, 5) and a control at (20, 30), the offset becomes (25, 35):
  // cache pixel (0, 0) matches parent pixel (25, 35).
  gui::TControl* control = Data.FControl;
  if (!control || !control->Parent()) return false;
  QueryControlBg(Info, control->Parent(), false);
  if (Info.BgType == btCache) {
    Info.Offset.x += control->Left();
    Info.Offset.y += control->Top();
  } else {
    Info.BgType = btFill;
    Info.Color = int32_t(gui::ColorToRGB(Info.Color));
  }
  return true;
}

}  // namespace

void FillKeyPixelsFromBg(gui::TBitmap* Cache, const gui::TRect& Dst, gui::TBitmap* Image, const gui::TPoint& Src,
                         const TacBgInfo& Background) {
  graphics::TPixelRows cache, image, bg;
  if (!cache.Bind(Cache) || !image.Bind(Image)) return;
  const bool fromBitmap = Background.BgType == btCache && bg.Bind(Background.Bmp);
  // A bitmap answer whose bitmap cannot be bound ends here too, since its type is not btFill.
  // Filling with the key colour would only put the hole back.
  if (!fromBitmap && (Background.BgType != btFill || (uint32_t(Background.Color) & 0xFFFFFF) == 0xFF00FF)) return;
  // GDI colours keep red in the low byte and the 32-bit rows keep blue there, so the two are
  // swapped; the alpha bits are set to make the pixel opaque.
  const uint32_t color = graphics::ExchangeRedBlue(uint32_t(Background.Color)) | graphics::AlphaMask;
  // The 64-bit bounds keep the sums below from overflowing. Cutting Dst does not shift the image:
  // with Dst.left at -3 the loop starts at x = 0 and reads image column Src.x + 3.
  const int64_t left = std::max<int64_t>(Dst.left, 0), right = std::min<int64_t>(Dst.right, cache.Width);
  const int64_t top = std::max<int64_t>(Dst.top, 0), bottom = std::min<int64_t>(Dst.bottom, cache.Height);
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t sy = Src.y + (y - Dst.top), by = y + Background.Offset.y;
    if (!image.Contains(0, sy)) continue;
    for (int64_t x = left; x < right; ++x) {
      const int64_t sx = Src.x + (x - Dst.left), bx = x + Background.Offset.x;
      // Alpha is masked off, so a key-colour pixel counts as a hole whatever its alpha.
      if (!image.Contains(sx, sy) || (image.Row(int(sy))[sx] & graphics::RGBMask) != graphics::KeyPixel) continue;
      uint32_t& d = cache.Row(int(y))[x];
      if (!fromBitmap) d = color;
      else if (bg.Contains(bx, by)) d = bg.Row(int(by))[bx];
    }
  }
}

void PaintControlBorder(TsCommonData& Data, int State) {
  const graphics::TsMaskData* border = Data.BorderMaskData();
  gui::TControl* control = Data.FControl;
  TacBgInfo info;
  // AskParent stands last so that the parent is queried only once the other conditions hold.
  if (!border || !Data.Cache() || !control || !AskParent(Data, info)) return;
  // Working on a copy keeps the defaults filled in below out of the skin's own mask data.
  graphics::TsMaskData mask = *border;
  if (mask.Bitmap && mask.StateCount == 0) {
    // An image of its own without states: three state images above their layer.
    mask.StateCount = 3;
    mask.MaskMode = 1;
    mask.SourceRect = gui::Rect(0, 0, mask.Bitmap->Width(), mask.Bitmap->Height());
  }
  const int frame = MaskFrameFor(mask, State);
  gui::TBitmap* image = MaskSourceBitmap(mask);
  if (frame < 0 || !image) return;
  const int w1 = MaskImageWidth(mask), h1 = MaskImageHeight(mask);
  const int WL = mask.BorderLeft, WT = mask.BorderTop, WR = mask.BorderRight, WB = mask.BorderBottom;
  // State images lie side by side. With SourceRect.left 0, an image width of 20, frame 1 and WR 4,
  // x0 is 20 and the right corners start at 36; in a control 100 wide they match cache columns 96
  // to 99.
  const int x0 = mask.SourceRect.left + w1 * frame, y0 = mask.SourceRect.top;
  const int right = x0 + w1 - WR, bottom = y0 + h1 - WB;
  const int W = control->Width(), H = control->Height();
  gui::TBitmap* cache = Data.Cache();
  FillKeyPixelsFromBg(cache, gui::Bounds(0, 0, WL, WT), image, gui::Point(x0, y0), info);
  FillKeyPixelsFromBg(cache, gui::Bounds(0, H - WB, WL, WB), image, gui::Point(x0, bottom), info);
  FillKeyPixelsFromBg(cache, gui::Bounds(W - WR, H - WB, WR, WB), image, gui::Point(right, bottom), info);
  FillKeyPixelsFromBg(cache, gui::Bounds(W - WR, 0, WR, WT), image, gui::Point(right, y0), info);
}

void PaintBorderToCache(win::HDC DC, const gui::TRect& R, int N, gui::TRect& Inner, int State, TsCommonData& Data) {
  // The colour is taken for the state as passed in, before it is limited to what the section has.
  const gui::TColor color = Data.BgColorFor(State, nullptr);
  TacBgInfo info;
  const bool answered = AskParent(Data, info);
  const graphics::TsMaskData* border = Data.BorderMaskData();
  if (!border) {
    if (N > 0) graphics::FillDCFrame(DC, R, N, N, N, N, color);
    return;
  }
  if (const TsGeneralData* section = Data.Section()) State = LimitSectionState(*section, State);
  Data.PrepareCache();
  gui::TBitmap* cache = Data.Cache();
  const int WL = border->BorderLeft, WT = border->BorderTop, WR = border->BorderRight, WB = border->BorderBottom;
  const int w = gui::RectWidth(R), h = gui::RectHeight(R);
  // In this mode a background goes in before the mask is drawn: the parent's pixels over the whole
  // of R, or, without a bitmap answer, the control's colour along the border widths.
  if (border->MaskMode == 1) {
    if (answered && info.BgType == btCache)
      win::BitBlt(cache->Canvas()->Handle(), R.left, R.top, w, h, info.Bmp->Canvas()->Handle(),
                  info.Offset.x + R.left, info.Offset.y + R.top, win::SRCCOPY);
    else
      graphics::FillDCFrame(cache->Canvas()->Handle(), R, WL, WT, WR, WB, color);
  }
  // The answer already stands at the control's origin, where the cache's pixels lie.
  const graphics::TCacheInfo bg = answered ? BgInfoToCacheInfo(info) : graphics::EmptyCacheInfo;
  DrawSkinMask(cache, R, bg, *border, State, true);

  Inner = gui::Rect(R.left + WL, R.top + WT, R.right - WR, R.bottom - WB);
  // N counts from the edge of R, so a strip is as thick as N minus the border on that side: N 5
  // with WL 3 leaves 2, and N 2 leaves 0. The inner min keeps a strip from running into the
  // opposite border.
  if (N > 0) {
    FillFrameStrips32(cache, Inner, std::max(std::min(N, w - WR) - WL, 0), color,
                      std::max(std::min(N, h - WT) - WB, 0), std::max(std::min(N, w - WL) - WR, 0),
                      std::max(std::min(N, h - WB) - WT, 0));
    // The max calls keep Inner from turning inside out: for R from 0 to 8 and N 5, left is 5 and
    // right becomes 5 instead of 3, an empty width.
    Inner = gui::Rect(R.left + N, R.top + N, std::max(R.right - N, R.left + N), std::max(R.bottom - N, R.top + N));
    if (DC != cache->Canvas()->Handle()) graphics::CopyFrameStrips(DC, R.left, R.top, w, h, cache->Canvas()->Handle(),
                                                                   R.left, R.top, N);
  }
}

}  // namespace skin
