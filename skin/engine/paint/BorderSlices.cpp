/*
 * Draws a frame from slices of a source picture: corners are copied at their own size, while the
 * sides and, on request, the centre are tiled or stretched to fill the space between them. The
 * corners go first and every other piece passes through one routine that picks the filling by
 * mode. Drawing goes directly to the target's canvas.
 */
#include "skin/engine/paint/BorderSlices.h"

#include <algorithm>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/paint/TileWalk.h"

namespace skin {

namespace {

// Sizes of zero or less are dropped here, so the corner code can pass its differences unchecked.
void Blit(win::HDC Dst, int X, int Y, int W, int H, win::HDC Src, int SX, int SY) {
  if (W > 0 && H > 0) win::BitBlt(Dst, X, Y, W, H, Src, SX, SY, win::SRCCOPY);
}

}  // namespace

// Fills D from S: mode 0 repeats the slice, mode 1 stretches it, and with any other mode the piece
// is not drawn. Visible matters to tiling only.
void CopyPiece(win::HDC Dst, win::HDC Src, const gui::TRect& Visible, const gui::TRect& D, const gui::TRect& S,
               int Mode) {
  const int sw = gui::RectWidth(S), sh = gui::RectHeight(S);
  // An empty slice or an empty destination ends here, before tiling would have to step by a width
  // of 0.
  if (sw <= 0 || sh <= 0 || gui::RectWidth(D) <= 0 || gui::RectHeight(D) <= 0) return;
  if (Mode == 0) {
    ForEachTile(D, Visible, S.left, S.top, sw, sh, [&](const gui::TRect& d, const gui::TRect& s) {
      Blit(Dst, d.left, d.top, gui::RectWidth(d), gui::RectHeight(d), Src, s.left, s.top);
    });
  } else if (Mode == 1) {
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of mixing them, so source
    // colours stay exact.
    win::SetStretchBltMode(Dst, win::COLORONCOLOR);
    win::StretchBlt(Dst, D.left, D.top, gui::RectWidth(D), gui::RectHeight(D), Src, S.left, S.top, sw, sh,
                    win::SRCCOPY);
  }
}

// SideModes, WidthsA and WidthsB are not places: their four fields hold one mode or one width for
// each side. B sets where the source is cut, and A can only narrow the corners.
void CopyBorderParts(gui::TBitmap* Target, gui::TBitmap* Source, const gui::TRect& DstRect, bool PaintCentre,
                     int CentreMode, const gui::TRect& SideModes, const gui::TRect& WidthsA,
                     const gui::TRect& WidthsB, const gui::TRect& SrcRect) {
  if (!Target || !Source || Target->Empty() || Source->Empty()) return;
  const win::HDC dst = Target->Canvas()->Handle(), src = Source->Canvas()->Handle();
  const gui::TRect& D = DstRect;
  const gui::TRect& S = SrcRect;
  const gui::TRect& B = WidthsB;
  // The smaller widths make each corner an L. With B 10 by 10 and A 4 wide and 3 high, the top
  // left corner is a strip of 10 by 3 and below it one of 4 by 7; the inner 6 by 7 pixels stay
  // undrawn.
  const int left = std::min(WidthsA.left, B.left), right = std::min(WidthsA.right, B.right);
  const int top = std::min(WidthsA.top, B.top), bottom = std::min(WidthsA.bottom, B.bottom);

  // Corners: the part A allows, then the rest of the slice below (above) it, as narrow as A.
  Blit(dst, D.left, D.top, B.left, top, src, S.left, S.top);
  if (top != B.top) Blit(dst, D.left, D.top + top, left, B.top - top, src, S.left, S.top + top);
  // At the bottom the L is turned over: the wide strip lies along the outer edge and the narrow
  // one above it.
  Blit(dst, D.left, D.bottom - bottom, B.left, bottom, src, S.left, S.bottom - bottom);
  if (bottom != B.bottom)
    Blit(dst, D.left, D.bottom - B.bottom, left, B.bottom - bottom, src, S.left, S.bottom - B.bottom);
  Blit(dst, D.right - B.right, D.top, B.right, top, src, S.right - B.right, S.top);
  if (top != B.top) Blit(dst, D.right - right, D.top + top, right, B.top - top, src, S.right - right, S.top + top);
  Blit(dst, D.right - B.right, D.bottom - bottom, B.right, bottom, src, S.right - B.right, S.bottom - bottom);
  if (bottom != B.bottom)
    Blit(dst, D.right - right, D.bottom - B.bottom, right, B.bottom - bottom, src, S.right - right, S.bottom - B.bottom);

  // What the slices leave of the source: 30 wide with 10 on each side gives 10. When they take
  // more than the picture has, the size becomes 0 and CopyPiece skips those pieces.
  const int cw = std::max(0, gui::RectWidth(S) - B.left - B.right);
  const int ch = std::max(0, gui::RectHeight(S) - B.top - B.bottom);
  const gui::TRect visible = gui::Rect(0, 0, Target->Width(), Target->Height());
  // The sides span the gap between corners of B's full size, even where A narrowed the corner. A
  // target too small for both corners gives an empty or negative span, which is not drawn.
  CopyPiece(dst, src, visible, gui::Rect(D.left, D.top + B.top, D.left + B.left, D.bottom - B.bottom),
            gui::Bounds(S.left, S.top + B.top, B.left, ch), SideModes.left);
  CopyPiece(dst, src, visible, gui::Rect(D.left + B.left, D.top, D.right - B.right, D.top + B.top),
            gui::Bounds(S.left + B.left, S.top, cw, B.top), SideModes.top);
  CopyPiece(dst, src, visible, gui::Rect(D.right - B.right, D.top + B.top, D.right, D.bottom - B.bottom),
            gui::Bounds(S.right - B.right, S.top + B.top, B.right, ch), SideModes.right);
  CopyPiece(dst, src, visible, gui::Rect(D.left + B.left, D.bottom - B.bottom, D.right - B.right, D.bottom),
            gui::Bounds(S.left + B.left, S.bottom - B.bottom, cw, B.bottom), SideModes.bottom);
  if (PaintCentre)
    CopyPiece(dst, src, visible, gui::Rect(D.left + B.left, D.top + B.top, D.right - B.right, D.bottom - B.bottom),
              gui::Bounds(S.left + B.left, S.top + B.top, cw, ch), CentreMode);
}

}  // namespace skin
