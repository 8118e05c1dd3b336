/*
 * Lays a skin texture over part of a 32-bit bitmap. PaintTextureToBitmap derives the tile size
 * from the mask and lets ForEachTile walk the area; each tile goes to CopyMasterRect, which blends
 * its pixels or puts the background in place of key pixels. In mode 10 ShowBackground then covers
 * the strips that the tiles leave free.
 */
#include "skin/engine/paint/TextureTiles.h"

#include <algorithm>

#include "graphics/Fast32.h"
#include "graphics/PixelBlend.h"
#include "graphics/RectRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/TileWalk.h"

namespace skin {

using graphics::TCacheInfo;
using graphics::TsMaskData;

namespace {

// Gives the part of Strip inside the target the background: its bitmap's pixels at the same
// place plus the offsets when ready, else a fill with its fill colour.
void ShowBackground(gui::TBitmap* Target, const gui::TRect& Strip, const TCacheInfo& Background) {
  // The strip below the tiles has no width when not one whole column fits into the area.
  if (gui::RectWidth(Strip) <= 0 || gui::RectHeight(Strip) <= 0) return;
  graphics::TPixelRows target, back;
  if (!Background.Ready || !back.Bind(Background.Bmp)) {
    graphics::FillBitmapRect32(Target, Strip, uint32_t(Background.FillColor));
    return;
  }
  graphics::TBlock block;
  if (!target.Bind(Target) || !graphics::ClipBlock(Strip.left, Strip.top, int64_t(Strip.left) + Background.X,
                                                   int64_t(Strip.top) + Background.Y, gui::RectWidth(Strip),
                                                   gui::RectHeight(Strip), target, back, block))
    return;
  graphics::ForEachPixel(target, back, block, [](uint32_t& d, uint32_t s, int, int) { d = s; });
}

}  // namespace

void CopyMasterRect(const gui::TRect& DstRect, const gui::TRect& SrcRect, gui::TBitmap* Target, const TsMaskData& Mask,
                    const TCacheInfo& Background) {
  graphics::TPixelRows target, master, back;
  graphics::TBlock block;
  if (!Mask.Manager || !master.Bind(Mask.Manager->MasterBitmap()) || !target.Bind(Target) ||
      !graphics::ClipBlock(DstRect, SrcRect, target, master, block))
    return;
  const bool fromBack = Background.Ready && back.Bind(Background.Bmp);
  // A fill colour equal to the key colour counts as none: key pixels without a background pixel
  // then leave the target as it is.
  const bool fill = uint32_t(Background.FillColor) != uint32_t(graphics::SkinKeyColor);
  const uint32_t fillPixel = graphics::ExchangeRedBlue(uint32_t(Background.FillColor));
  const int layerOffset = (Mask.SourceRect.bottom - Mask.SourceRect.top) / 2;
  for (int r = 0; r < block.Rows; ++r) {
    const int y = block.DstTop + r;
    // The layer row can lie past the bitmap's end although the source row is inside, as clipping
    // covers the picture rows only. With a source rectangle 40 high the offset is 20, so row 5
    // takes its weights from row 25.
    const int64_t layerRow = int64_t(block.SrcTop) + r + layerOffset;
    uint32_t* d = target.Row(y) + block.DstLeft;
    const uint32_t* s = master.Row(block.SrcTop + r) + block.SrcLeft;
    const uint32_t* m = layerRow < master.Height ? master.Row(int(layerRow)) + block.SrcLeft : nullptr;
    for (int i = 0; i < block.Columns; ++i) {
      if ((s[i] & graphics::RGBMask) == graphics::KeyPixel) {
        const uint32_t* b = fromBack ? graphics::CachePixel(back, Background, block.DstLeft + i, y) : nullptr;
        if (b)
          d[i] = *b;
        else if (fill)
          d[i] = fillPixel;
        continue;
      }
      if (!m) continue;  // no layer below this row: nothing known to blend with
      // The target keeps its own alpha byte; only the three colour bytes are blended.
      uint32_t out = d[i] & graphics::AlphaMask;
      // The layer byte is the weight of the target: 0 gives the texture's value exactly, and 128
      // with target 200 and texture 100 gives (100 * 128 + 100 * 256) >> 8 = 150.
      for (int shift = 0; shift < 24; shift += 8) {
        const int sc = int(s[i] >> shift) & 0xFF, dc = int(d[i] >> shift) & 0xFF, mc = int(m[i] >> shift) & 0xFF;
        out |= uint32_t(graphics::ClampByte(((dc - sc) * mc + sc * 256) >> 8)) << shift;
      }
      d[i] = out;
    }
  }
}

void PaintTextureToBitmap(gui::TBitmap* Target, gui::TRect& R, const TCacheInfo& Background, int DrawMode,
                          const TsMaskData& Mask) {
  if (!Mask.Manager || Mask.StateCount == 0 || (DrawMode != 0 && DrawMode != 10)) return;
  const int tw = MaskImageWidth(Mask);
  // The rectangle holds the picture above and the layer below, so a tile is only half its height.
  const int th = (Mask.SourceRect.bottom - Mask.SourceRect.top) / 2;
  if (tw <= 0 || th <= 0 || !Target) return;
  auto tile = [&](const gui::TRect& d, const gui::TRect& s) { CopyMasterRect(d, s, Target, Mask, Background); };
  const gui::TRect visible = gui::Rect(0, 0, Target->Width(), Target->Height());
  if (DrawMode == 0) {
    ForEachTile(R, visible, Mask.SourceRect.left, Mask.SourceRect.top, tw, th, tile);
  } else {
    // Only tiles that end before R's right and bottom edges; the strips right of and below
    // them show the background.
    auto whole = [](int64_t extent, int size) { return extent > size ? (extent - 1) / size * size : 0; };
    // An extent of 100 with tiles of 30 gives 90, but with tiles of 25 only 75, because a tile
    // ending exactly on the edge is left out.
    const gui::TRect tiled = gui::Rect(R.left, R.top, int(R.left + whole(int64_t(R.right) - R.left, tw)),
                                       int(R.top + whole(int64_t(R.bottom) - R.top, th)));
    ForEachTile(tiled, visible, Mask.SourceRect.left, Mask.SourceRect.top, tw, th, tile);
    // This strip runs the full height and takes the corner; the one below stops at the tiles'
    // right edge, so no pixel is painted twice.
    ShowBackground(Target, gui::Rect(tiled.right, R.top, R.right, R.bottom), Background);
    ShowBackground(Target, gui::Rect(R.left, tiled.bottom, tiled.right, R.bottom), Background);
  }
  R = gui::Rect(-1, -1, -1, -1);
}

}  // namespace skin
