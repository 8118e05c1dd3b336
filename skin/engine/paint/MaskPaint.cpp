/*
 * Copies state images of a skin mask into a target bitmap. DrawSkinMask picks the frame and the
 * source bitmap, cuts the image into nine pieces and sends each one to a routine for layered or
 * for opaque images. DrawMaskState places one whole state image and mostly relies on
 * CopyMaskedImage, which clips to both bitmaps and blends channel by channel. The frame and bitmap
 * lookups are shared, so both ways of drawing agree on which image a state means.
 */
#include "skin/engine/paint/MaskPaint.h"

#include <algorithm>
#include <memory>

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "graphics/PNGDraw.h"
#include "graphics/PixelBlend.h"
#include "graphics/RectRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BorderSlices.h"
#include "skin/engine/paint/TileWalk.h"

namespace skin {

using graphics::TCacheInfo;
using graphics::TsMaskData;

namespace {

// The border widths of a mask laid over a rectangle of the given size: when the rectangle is
// narrower (lower) than both borders, each gives up half the excess, the right (bottom) one
// the odd pixel.
void FitBorders(int Extent, int& First, int& Second) {
  // Borders of 8 and 7 over an extent of 10 are 5 too wide: the first gives up 2 and becomes 6,
  // the second gives up 3 and becomes 4.
  const int excess = First + Second - Extent;
  if (excess <= 0) return;
  First = std::max(0, First - excess / 2);
  Second = std::max(0, Second - excess / 2 - excess % 2);
}

// Where the nine pieces of one state image lie in its bitmap, and where they go in R.
struct TNineSlice {
  // SX and SY are the state image's origin in the bitmap. WL, WT, WR and WB are the borders after
  // fitting, and CW and CH the size of the source centre left between them.
  int SX = 0, SY = 0, WL = 0, WT = 0, WR = 0, WB = 0, CW = 0, CH = 0;
  gui::TRect R{};

  // Takes x and y relative to the state image, so the callers need not know which frame is drawn.
  gui::TRect Src(int x, int y, int w, int h) const { return gui::Bounds(SX + x, SY + y, w, h); }
  // The four side strips and the centre of the destination.
  gui::TRect Left() const { return {R.left, R.top + WT, R.left + WL, R.bottom - WB}; }
  gui::TRect Top() const { return {R.left + WL, R.top, R.right - WR, R.top + WT}; }
  gui::TRect Right() const { return {R.right - WR, R.top + WT, R.right, R.bottom - WB}; }
  gui::TRect Bottom() const { return {R.left + WL, R.bottom - WB, R.right - WR, R.bottom}; }
  gui::TRect Centre() const { return {R.left + WL, R.top + WT, R.right - WR, R.bottom - WB}; }
};

// The pieces in drawing order: corner or side/centre, destination, source.
struct TPiece {
  bool Corner;  // copied once; sides and centre are tiled or stretched
  gui::TRect Dst, Src;
};

// Bottom and right pieces are measured from the far edges of the image, so a border that had to
// shrink keeps its outermost pixels: with h1 30 and WB cut from 8 to 5, the bottom pieces start at
// row 25. The source corners shrink along with the destination corners, which is why a corner
// never needs scaling.
void ForEachPiece(const TNineSlice& n, int h1, bool Centre, auto&& Draw) {
  const int bottomY = h1 - n.WB, rightX = n.WL + n.CW;
  const gui::TRect& R = n.R;
  const TPiece pieces[] = {
      {true, gui::Bounds(R.left, R.top, n.WL, n.WT), n.Src(0, 0, n.WL, n.WT)},
      {false, n.Left(), n.Src(0, n.WT, n.WL, n.CH)},
      {false, n.Top(), n.Src(n.WL, 0, n.CW, n.WT)},
      {true, gui::Bounds(R.left, R.bottom - n.WB, n.WL, n.WB), n.Src(0, bottomY, n.WL, n.WB)},
      {false, n.Bottom(), n.Src(n.WL, bottomY, n.CW, n.WB)},
      {true, gui::Bounds(R.right - n.WR, R.bottom - n.WB, n.WR, n.WB), n.Src(rightX, bottomY, n.WR, n.WB)},
      {true, gui::Bounds(R.right - n.WR, R.top, n.WR, n.WT), n.Src(rightX, 0, n.WR, n.WT)},
      {false, n.Right(), n.Src(rightX, n.WT, n.WR, n.CH)},
  };
  for (const TPiece& p : pieces) Draw(p);
  if (Centre) Draw(TPiece{false, n.Centre(), n.Src(n.WL, n.WT, n.CW, n.CH)});
}

// Source rectangles of the blending routines include their right and bottom edges.
gui::TRect Inclusive(const gui::TRect& R) { return {R.left, R.top, R.right - 1, R.bottom - 1}; }

gui::TRect BitmapBounds(gui::TBitmap* Bitmap) { return gui::Rect(0, 0, Bitmap->Width(), Bitmap->Height()); }

// A corner of an opaque image: its key-colour pixels are holes. A 32-bit image file may store
// the key colour opaque (PNG files keep their alpha as read), so such a corner is first copied
// with its holes marked as the copy knows them; otherwise they would come out opaque magenta.
void CopyCorner(gui::TBitmap* Target, gui::TBitmap* Source, const gui::TRect& Dst, const gui::TRect& Src,
                const TCacheInfo& Background, bool CornerHoles) {
  gui::TRect src = Src;
  gui::TBitmap* from = Source;
  std::unique_ptr<gui::TBitmap> keyed;
  graphics::TPixelRows rows;
  // Only the right and bottom edges are cut here. A piece that starts left of or above the bitmap
  // fails the next test and goes to the copy without a search for opaque key pixels.
  src.right = std::min(src.right, Source->Width());
  src.bottom = std::min(src.bottom, Source->Height());
  if (src.left >= 0 && src.top >= 0 && src.right > src.left && src.bottom > src.top && rows.Bind(Source)) {
    // KeyPixel has alpha 0, so this matches a key-coloured pixel with any other alpha.
    const auto opaqueKey = [](uint32_t p) { return (p & graphics::RGBMask) == graphics::KeyPixel && p != graphics::KeyPixel; };
    bool found = false;
    // Searching first means that a temporary bitmap is made only for a corner that needs one.
    for (int y = src.top; y < src.bottom && !found; ++y)
      found = std::any_of(rows.Row(y) + src.left, rows.Row(y) + src.right, opaqueKey);
    if (found) {
      keyed = graphics::MakeBitmap32(gui::RectWidth(src), gui::RectHeight(src));
      graphics::TPixelRows out;
      out.Bind(keyed.get());
      for (int y = src.top; y < src.bottom; ++y) {
        const uint32_t* in = rows.Row(y) + src.left;
        uint32_t* o = out.Row(y - src.top);
        for (int x = 0; x < gui::RectWidth(src); ++x) o[x] = opaqueKey(in[x]) ? graphics::KeyPixel : in[x];
      }
      from = keyed.get();
      // The copy holds just this corner, so the source rectangle moves to its origin. keyed must
      // outlive the final copy, since from points into it.
      src = gui::Rect(0, 0, gui::RectWidth(src), gui::RectHeight(src));
    }
  }
  graphics::CopyRectWithBackground(Target, from, Dst.left, Dst.top, Inclusive(src), graphics::KeyPixel, Background,
                                   CornerHoles);
}

}  // namespace

int MaskFrameFor(const TsMaskData& Mask, int State) {
  // Tested first, because a count of 0 has no frame to clamp to. With 4 states, state 7 gives
  // frame 3 and state -2 gives frame 0.
  if (Mask.StateCount == 0) return -1;
  return std::clamp(State, 0, MaskStates(Mask) - 1);
}

gui::TBitmap* MaskSourceBitmap(const TsMaskData& Mask) {
  // The pointer is borrowed in both cases; the callers here use it without freeing it.
  if (Mask.Bitmap) return Mask.Bitmap;
  return Mask.Manager ? Mask.Manager->MasterBitmap() : nullptr;
}

void DrawSkinMask(gui::TBitmap* Target, const gui::TRect& R, const TCacheInfo& Background, const TsMaskData& Mask,
                  int State, bool CornerHoles) {
  // Tests the state as passed, not the clamped frame: state -1 still draws the first image.
  if (State == 0 && (Mask.Options & 2)) return;
  if (gui::RectWidth(R) < 2 || gui::RectHeight(R) < 2 || !Mask.Manager || !Target) return;
  const int frame = MaskFrameFor(Mask, State);
  gui::TBitmap* source = MaskSourceBitmap(Mask);
  if (frame < 0 || !source) return;

  TNineSlice n;
  n.R = R;
  // A border narrower than nothing (a hostile skin's) is none: the pieces stay inside R.
  n.WL = std::max<int>(Mask.BorderLeft, 0), n.WR = std::max<int>(Mask.BorderRight, 0);
  n.WT = std::max<int>(Mask.BorderTop, 0), n.WB = std::max<int>(Mask.BorderBottom, 0);
  // The borders must be fitted before CW and CH are worked out, since the source pieces are cut
  // with the fitted widths.
  FitBorders(gui::RectWidth(R), n.WL, n.WR);
  FitBorders(gui::RectHeight(R), n.WT, n.WB);
  const int w1 = MaskImageWidth(Mask), h1 = MaskImageHeight(Mask);
  n.CW = w1 - n.WL - n.WR;
  n.CH = h1 - n.WT - n.WB;
  // Here the image itself is smaller than its borders: fitted borders of 12 and 12 in a 20 pixel
  // image would leave a centre of -4, so nothing is drawn.
  if (n.CW < 0 || n.CH < 0) return;
  // State images lie side by side: with a left edge of 5 and a width of 20, frame 2 starts at
  // column 45.
  n.SX = Mask.SourceRect.left + w1 * frame;
  n.SY = Mask.SourceRect.top;
  const gui::TRect visible = BitmapBounds(Target);
  const bool centre = Mask.Options & 4;

  // Layered images tile their sides and centre whatever the stretch option says.
  if (Mask.MaskMode > 0) {
    ForEachPiece(n, h1, centre, [&](const TPiece& p) {
      auto copy = [&](const gui::TRect& d, const gui::TRect& s) {
        if (p.Corner)
          graphics::CopyMaskPart(d, s, Target, source, Background, CornerHoles, Mask);
        else
          graphics::CopyMaskPart(d, s, Target, source, graphics::EmptyCacheInfo, false, Mask);
      };
      if (p.Corner)
        copy(p.Dst, p.Src);
      else
        ForEachTile(p.Dst, visible, p.Src.left, p.Src.top, gui::RectWidth(p.Src), gui::RectHeight(p.Src), copy);
    });
    return;
  }

  const win::HDC dst = Target->Canvas()->Handle(), src = source->Canvas()->Handle();
  const bool stretch = Mask.Options & 1;
  ForEachPiece(n, h1, centre, [&](const TPiece& p) {
    if (p.Corner) {
      // A border of width 0 makes an empty corner, which has nothing to copy.
      if (gui::RectWidth(p.Src) > 0 && gui::RectHeight(p.Src) > 0)
        CopyCorner(Target, source, p.Dst, p.Src, Background, CornerHoles);
    } else {
      CopyPiece(dst, src, visible, p.Dst, p.Src, stretch ? 1 : 0);
    }
  });
}

void DrawMaskState(gui::TBitmap* Target, const gui::TPoint& At, int State, const TCacheInfo& Background,
                   const TsMaskData& Mask, int Mode) {
  const int frame = MaskFrameFor(Mask, State);
  if (!Target || frame < 0) return;
  const int w1 = MaskImageWidth(Mask), h1 = MaskImageHeight(Mask);
  // The part of the image left of or above the target is skipped.
  const int skipX = std::max(0, -At.x), skipY = std::max(0, -At.y);
  // At.x of -6 with a 20 pixel image skips 6 source columns and fills target columns 0 to 13.
  // Source and destination lose the same amount, so the picture is cut and not shifted.
  const gui::TRect src = gui::Rect(Mask.SourceRect.left + w1 * frame + skipX, Mask.SourceRect.top + skipY,
                                   Mask.SourceRect.left + w1 * (frame + 1), Mask.SourceRect.top + h1);
  const gui::TRect dst = gui::Rect(At.x + skipX, At.y + skipY, At.x + w1, At.y + h1);
  if (gui::RectWidth(src) <= 0 || gui::RectHeight(src) <= 0) return;

  if (Mask.Bitmap) {
    const gui::TRect own = BitmapBounds(Mask.Bitmap);
    const gui::TRect& s = Mask.SourceRect;
    // The mask's own bitmap must hold the whole source rectangle. If it does not, nothing is drawn
    // and the master bitmap is not tried instead.
    if (s.left >= 0 && s.top >= 0 && s.right <= own.right && s.bottom <= own.bottom)
      CopyMaskedImage(dst, src, Target, Mask, Mode, graphics::SkinKeyColor, Mask.Bitmap);
    return;
  }
  gui::TBitmap* master = MaskSourceBitmap(Mask);
  if (!master) return;
  if (Mask.MaskMode > 0)
    CopyMaskedImage(dst, src, Target, Mask, Mode, graphics::SkinKeyColor, master);
  else if (Mode == 1)
    graphics::CopyRectWithBackground(Target, master, dst.left, dst.top, Inclusive(src), graphics::KeyPixel, Background,
                                     true);
  else
    graphics::BlendTransparentRect(Target, dst.left, dst.top, master, Inclusive(src), 0.5, graphics::KeyPixel);
}

void CopyMaskedImage(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Target,
                     const TsMaskData& Mask, int Mode, gui::TColor KeyColor, gui::TBitmap* Source) {
  // The copy does not scale: the smaller width and the smaller height win, counted from the
  // top-left corners.
  const gui::TRect dst = gui::Bounds(DstRect.left, DstRect.top, std::min(gui::RectWidth(DstRect), gui::RectWidth(SrcRect)),
                                     std::min(gui::RectHeight(DstRect), gui::RectHeight(SrcRect)));
  if (gui::RectWidth(dst) <= 0 || gui::RectHeight(dst) <= 0) return;
  if (Mask.MaskMode <= 0) {
    graphics::CopyRectExceptKey(Target, Source, dst.left, dst.top,
                                Inclusive(gui::Bounds(SrcRect.left, SrcRect.top, gui::RectWidth(dst), gui::RectHeight(dst))),
                                KeyColor, graphics::EmptyCacheInfo);
    return;
  }
  graphics::TPixelRows target, source;
  graphics::TBlock block;
  if (!target.Bind(Target) || !source.Bind(Source) || !graphics::ClipBlock(dst, SrcRect, target, source, block)) return;
  // Each picture row has its layer row one image height further down: row 3 of a 20 pixel high
  // image is paired with row 23. The sum is taken in 64 bits so that it cannot overflow.
  const int layerOffset = MaskImageHeight(Mask);
  // KeyColor arrives in TColor order and is swapped once here to compare with row pixels.
  const uint32_t key = graphics::ExchangeRedBlue(uint32_t(KeyColor)) & graphics::RGBMask;
  for (int r = 0; r < block.Rows; ++r) {
    const int64_t layerRow = int64_t(block.SrcTop) + r + layerOffset;
    if (layerRow >= source.Height) break;  // the layers of the remaining rows lie past the bitmap
    uint32_t* d = target.Row(block.DstTop + r) + block.DstLeft;
    const uint32_t* s = source.Row(block.SrcTop + r) + block.SrcLeft;
    const uint32_t* m = source.Row(int(layerRow)) + block.SrcLeft;
    for (int i = 0; i < block.Columns; ++i) {
      // The layer's red channel stands for the whole pixel: at 255 the pixel is skipped, whatever
      // green and blue hold.
      const uint32_t layerRed = (m[i] >> 16) & 0xFF;
      if ((s[i] & graphics::RGBMask) == key || layerRed == 255) continue;
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int sc = int(s[i] >> shift) & 0xFF, dc = int(d[i] >> shift) & 0xFF;
        int mc = int(m[i] >> shift) & 0xFF;
        // The faded look raises the destination's share: a layer value of 0 becomes 100, and 200
        // is capped at 255.
        if (Mode != 1) mc = std::min(mc + 100, 255);
        // Fixed-point mix in 256ths: source 200, destination 100 and layer 128 give (-100 * 128 +
        // 200 * 256) >> 8 = 150. A layer of 0 gives exactly the source value.
        out |= uint32_t(graphics::ClampByte(((dc - sc) * mc + sc * 256) >> 8)) << shift;
      }
      const uint32_t a = d[i] >> 24;
      // Covers part of what the target's alpha still lacks: alpha 55 with layer red 102 gives 55 +
      // 200 * 153 / 255 = 175. It uses the layer as stored, so fading changes the colours but not
      // the alpha.
      d[i] = out | (a + (255 - a) * (255 - layerRed) / 255) << 24;
    }
  }
}

}  // namespace skin
