/*
 * Fills areas of a canvas with an image, repeated or stretched. PaintTextureToCanvas picks the
 * source: a non-empty picture first, then the mask's own bitmap, then the manager's master bitmap.
 * Its R goes in as the area to paint and comes back as what is still uncovered, so a caller can
 * paint edge strips one after another and then the rest. Bitmap tiling ends in CopyPiece; JPEG
 * images are drawn through the canvas under a clip.
 */
#include "graphics/TexturePaint.h"

#include <algorithm>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

// Handed back in R when the whole area counts as painted.
constexpr gui::TRect Nothing{-1, -1, -1, -1};

// A tw x th block of an image, copied in pieces no larger than itself.
struct TTile {
  // Borrowed from the image's canvas and not released here.
  win::HDC Source;
  int Left, Top, Width, Height;
};

void CopyPiece(win::HDC dst, const TTile& tile, int x, int y, int w, int h) {
  // Capping at the tile's size keeps the copy from reaching into neighbouring images of a master
  // bitmap. A remainder of zero or less copies nothing.
  w = std::min(w, tile.Width);
  h = std::min(h, tile.Height);
  if (w > 0 && h > 0) win::BitBlt(dst, x, y, w, h, tile.Source, tile.Left, tile.Top, win::SRCCOPY);
}

// Whole tiles at x < ColumnLimit and y < RowLimit from R's top-left corner; each column ends
// with a piece down to R's bottom (unless `wholeRows`), and a last column fills up to R's right.
void Tile(win::HDC dst, const gui::TRect& R, const TTile& tile, int columnLimit, int rowLimit, bool wholeRows) {
  // A tile without extent would never move the loops below forward.
  if (tile.Width <= 0 || tile.Height <= 0) return;
  auto column = [&](int x, int w) {
    int y = R.top;
    for (; y < rowLimit; y += tile.Height) CopyPiece(dst, tile, x, y, w, tile.Height);
    if (!wholeRows) CopyPiece(dst, tile, x, y, w, R.bottom - y);
  };
  int x = R.left;
  // With R from 0 to 10, tiles 4 wide and a limit of 6, whole columns go to 0 and 4 and the last
  // one at 8 is 2 wide. If R is exactly 8 wide, the last column is a full tile.
  for (; x < columnLimit; x += tile.Width) column(x, tile.Width);
  column(x, R.right - x);
}

void Stretch(win::HDC dst, int x, int y, int w, int h, const TTile& tile) {
  // COLORONCOLOR drops surplus pixels instead of combining them. The old mode is put back because
  // the context belongs to the canvas.
  const int old = win::SetStretchBltMode(dst, win::COLORONCOLOR);
  win::StretchBlt(dst, x, y, w, h, tile.Source, tile.Left, tile.Top, tile.Width, tile.Height, win::SRCCOPY);
  win::SetStretchBltMode(dst, old);
}

}  // namespace

void TilePicture(gui::TCanvas* Canvas, const gui::TRect& R, gui::TPicture* Picture) {
  TileGraphic(Canvas, R, Picture ? Picture->Graphic() : nullptr);
}

void TileGraphic(gui::TCanvas* Canvas, const gui::TRect& R, gui::TGraphic* graphic) {
  if (!Canvas || !graphic || gui::RectWidth(R) <= 0 || gui::RectHeight(R) <= 0) return;
  const int w = graphic->Width(), h = graphic->Height();
  if (w <= 0 || h <= 0) return;
  // Bitmaps are cut to R piece by piece, JPEG images by clipping; a graphic of another type paints
  // nothing.
  if (auto* bitmap = dynamic_cast<gui::TBitmap*>(graphic)) {
    const TTile tile{bitmap->Canvas()->Handle(), 0, 0, w, h};
    Tile(Canvas->Handle(), R, tile, R.right - w, R.bottom - h, false);
  } else if (auto* jpeg = dynamic_cast<gui::TJPEGImage*>(graphic)) {
    const win::HDC dc = Canvas->Handle();
    const int saved = win::SaveDC(dc);
    // Draw puts out the whole image each time, so the last column and row would run past R without
    // this clip; RestoreDC takes it off again.
    win::IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
    for (int i = 0; i <= gui::RectWidth(R) / w; ++i)
      for (int j = 0; j <= gui::RectHeight(R) / h; ++j) Canvas->Draw(R.left + i * w, R.top + j * h, jpeg);
    win::RestoreDC(dc, saved);
  }
}

void PaintTextureToCanvas(gui::TCanvas* Canvas, gui::TRect& R, gui::TPicture* Picture, const TsMaskData& Mask,
                          uint8_t Mode) {
  if (!Canvas) return;
  // A picture overrides the mask, and Mode is then ignored.
  if (Picture && Picture->Graphic() && !Picture->Graphic()->Empty()) {
    TilePicture(Canvas, R, Picture);
    R = Nothing;
    return;
  }
  gui::TBitmap* image = Mask.Bitmap ? Mask.Bitmap : Mask.Manager ? Mask.Manager->MasterBitmap() : nullptr;
  const gui::TRect& t = Mask.SourceRect;
  const int tw = gui::RectWidth(t), th = gui::RectHeight(t);
  // R stays unchanged here, so the caller still sees the whole area as uncovered.
  if (!image || image->Empty() || tw <= 0 || th <= 0) return;
  const TTile tile{image->Canvas()->Handle(), t.left, t.top, tw, th};
  const win::HDC dc = Canvas->Handle();

  switch (Mode) {
    case tmTile:
      Tile(dc, R, tile, R.right - tw, R.bottom - th, false);
      R = Nothing;
      break;
    case tmStretch:
      Stretch(dc, R.left, R.top, gui::RectWidth(R), gui::RectHeight(R), tile);
      R = Nothing;
      break;
    case tmTileTop:
      // A row limit of R.top leaves out the whole-tile rows, so each column gets a single piece,
      // at most one tile high. tmTileLeft does the same with the column limit.
      Tile(dc, R, tile, R.right - tw, R.top, false);
      R.top += th;
      break;
    case tmTileLeft:
      Tile(dc, R, tile, R.left, R.bottom - th, false);
      R.left += tw;
      break;
    case tmStretchTop:
      // Only the width is stretched; the strip keeps the tile's own height.
      Stretch(dc, R.left, R.top, gui::RectWidth(R), th, tile);
      R.top += th;
      break;
    case tmStretchLeft:
      Stretch(dc, R.left, R.top, tw, gui::RectHeight(R), tile);
      R.left += tw;
      break;
    case tmTileBottom: {
      // The strip is one tile high, so its row limit equals its top and one row of pieces is
      // painted.
      const gui::TRect strip{R.left, R.bottom - th, R.right, R.bottom};
      Tile(dc, strip, tile, strip.right - tw, strip.bottom - th, false);
      R.bottom -= th;
      break;
    }
    case tmTileWholeRows:
      Tile(dc, R, tile, R.right - tw, R.bottom - th, true);
      R = Nothing;
      break;
    default: {  // tmTileRight; unknown modes paint the same strip but return it as what is left
      const gui::TRect strip{R.right - tw, R.top, R.right, R.bottom};
      Tile(dc, strip, tile, strip.right - tw, strip.bottom - th, false);
      if (Mode == tmTileRight) R.right -= tw;
      else R.left = strip.left;
      break;
    }
  }
}

}  // namespace graphics
