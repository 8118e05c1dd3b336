// Painting the header band: every visible column's cell in the header's style, then its
// glyph or check box, caption, sort glyph and drop mark, off-screen into the collection's
// 32-bit bitmap and copied to the target in one blit. The application may draw whole cells
// (OnHeaderDraw) or chosen elements of every cell (OnHeaderDrawQueryElements with
// OnAdvancedHeaderDraw).
#include <algorithm>

#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/controls/ImageList.h"
#include "tree/BaseVirtualTree.h"
#include "tree/HeaderPaintInfo.h"
#include "tree/TreeGlobals.h"
#include "tree/core/CellPaintInfo.h"
#include "tree/core/TreeTextDrawing.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// Utility images: drop marks, sort glyphs (themed ones further on) and the hot underline.
constexpr int DropMarkLeftImage = 0, DropMarkRightImage = 1, SortDescendingImage = 2, SortAscendingImage = 3,
              ThemedSortDescendingImage = 4, ThemedSortAscendingImage = 5, UnderlineLeftImage = 6,
              UnderlineMiddleImage = 7, UnderlineRightImage = 8;

// DrawEdge edges and flags of a cell, per look.
struct TCellEdge {
  UINT Edge, Flags;
  bool AddRight;  // BF_RIGHT joins when the cell has a right border
};
struct TStyleEdges {
  TCellEdge Normal, Pressed, Hot;
};
constexpr TStyleEdges StyleEdges[] = {
    // hsThickButtons
    {{EDGE_RAISED, 0x380B, true}, {EDGE_RAISED, 0x780F, false}, {EDGE_RAISED, 0x380B, true}},
    // hsFlatButtons
    {{BDR_RAISEDINNER, 0x280B, true}, {BDR_SUNKENOUTER, 0x280F, false}, {BDR_RAISEDINNER, 0x280B, true}},
    // hsPlates; its hot look needs a clickable column
    {{BDR_RAISEDINNER, 0x380F, false}, {BDR_SUNKENOUTER, 0x280F, false}, {BDR_RAISEDINNER, 0x280B, true}},
};

void DrawCellEdge(HDC DC, TRect Cell, const TCellEdge& Edge, UINT RightBorder) {
  DrawEdge(DC, &Cell, Edge.Edge, Edge.Flags | (Edge.AddRight ? RightBorder : 0));
}

void Line(HDC DC, COLORREF Color, std::initializer_list<TPoint> Points) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ old = SelectObject(DC, pen);
  const TPoint* p = Points.begin();
  MoveToEx(DC, p->x, p->y, nullptr);
  for (++p; p != Points.end(); ++p) LineTo(DC, p->x, p->y);
  SelectObject(DC, old);
  DeleteObject(pen);
}

// A strip of the hot underline: the image's lowest three rows, where the underline is drawn.
void DrawUnderline(HDC DC, int Index, int X, int Y, int Width) {
  TCustomImageList* images = TreeGlobals().UtilityImages;
  IMAGELISTDRAWPARAMS params;
  params.himl = images->Handle();
  params.i = Index;
  params.hdcDst = DC;
  params.x = X;
  params.y = Y;
  params.cx = Width;
  params.cy = 3;
  params.yBitmap = images->Height() - 3;
  params.rgbBk = CLR_NONE;
  params.rgbFg = CLR_NONE;
  ImageList_DrawIndirect(&params);
}

}  // namespace

void TVirtualTreeColumns::DrawFlatHeaderCell(HDC DC, const TRect& R, bool Hot, bool Pressed, bool ShowRightBorder) {
  HBRUSH brush = CreateSolidBrush(Pressed ? 0xD8DFDE : Hot ? 0xF3F8FA : 0xDBEAEB);
  FillRect(DC, &R, brush);
  DeleteObject(brush);
  if (ShowRightBorder && !Pressed && !Hot) {
    Line(DC, 0xB2C5C7, {{R.right - 2, R.top + 3}, {R.right - 2, R.bottom - 5}});
    Line(DC, 0xFFFFFF, {{R.right - 1, R.top + 3}, {R.right - 1, R.bottom - 5}});
  }
  if (Pressed) {
    Line(DC, 0x97A5A5, {{R.left, R.top}, {R.left, R.bottom - 1}, {R.right - 1, R.bottom - 1}, {R.right - 1, R.top - 1}});
    Line(DC, 0xB8C2C1, {{R.left + 1, R.bottom - 2}, {R.left + 1, R.top}, {R.right - 1, R.top}});
    Line(DC, 0xC9D1D0, {{R.left + 2, R.bottom - 2}, {R.left + 2, R.top + 1}, {R.right - 1, R.top + 1}});
  } else if (Hot) {
    const int width = RectWidth(R), y = R.bottom - 3;
    if (width > 32) {
      DrawUnderline(DC, UnderlineLeftImage, R.left, y, 16);
      int x = R.left + 16;
      do {
        DrawUnderline(DC, UnderlineMiddleImage, x, y, 16);
        x += 16;
      } while (x + 16 < R.right);
      DrawUnderline(DC, UnderlineRightImage, R.right - 16, y, 16);
    } else {
      DrawUnderline(DC, UnderlineRightImage, R.right - 16, y, 16);
      DrawUnderline(DC, UnderlineLeftImage, R.left, y, width / 2);
    }
  } else {
    // Three lines shading from the fill towards $B8C7CB.
    for (const auto& [dy, color] : {std::pair{3, 0xCFDEE0u}, {2, 0xC3D2D5u}, {1, 0xB8C7CBu}})
      Line(DC, color, {{R.left, R.bottom - dy}, {R.right, R.bottom - dy}});
  }
}

void TVirtualTreeColumns::DrawCaptionText(HDC DC, std::u16string_view Caption, TRect Bounds, bool Enabled, bool Hot,
                                          UINT DrawFormat, bool WrapCaption) {
  std::u16string text(Caption);
  if (!WrapCaption) {
    SIZE extent{};
    GetTextExtentPoint32W(DC, text.data(), int(text.size()), &extent);
    if (extent.cx > RectWidth(Bounds)) text = ShortenString(DC, text, RectWidth(Bounds));
  }
  SetBkMode(DC, TRANSPARENT);
  if (Enabled) {
    SetTextColor(DC, ColorToRGB(Hot ? Tree()->Colors()->HeaderHotColor() : FHeader->Font()->Color()));
    DrawTextW(DC, text.data(), int(text.size()), &Bounds, DrawFormat);
    return;
  }
  TRect shifted{Bounds.left + 1, Bounds.top + 1, Bounds.right + 1, Bounds.bottom + 1};
  SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawTextW(DC, text.data(), int(text.size()), &shifted, DrawFormat);
  SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
  DrawTextW(DC, text.data(), int(text.size()), &Bounds, DrawFormat);
}

void TVirtualTreeColumns::PaintHeaderBand(HDC DC, const TRect& R, int HOffset) {
  TBaseVirtualTree* tree = Tree();
  const TRect headerRect = tree->HeaderRect();
  const int bitmapWidth = std::max(headerRect.right, RectWidth(R));
  if (bitmapWidth <= 0 || headerRect.bottom <= 0) return;
  try {
    FHeaderBitmap->SetSize(bitmapWidth, headerRect.bottom);
  } catch (const EOutOfResources&) {
    // A band too large for a bitmap is left unpainted rather than failing every paint.
    return;
  }
  TCanvas* canvas = FHeaderBitmap->Canvas();

  const TVTHeaderOptions options = FHeader->Options();
  const bool designing = tree->ComponentState().Contains(csDesigning);
  const bool advanced = options.Contains(hoOwnerDraw) && tree->OnAdvancedHeaderDraw &&
                        tree->OnHeaderDrawQueryElements && !designing;
  const bool ownerDraw = !advanced && options.Contains(hoOwnerDraw) && tree->OnHeaderDraw && !designing;
  const bool themed = tree->TreeStates().Contains(tsUseThemes);
  const TVTHeaderStyle style = FHeader->Style();

  THeaderPaintInfo info;
  info.TargetCanvas = canvas;
  canvas->SetFont(FHeader->Font());

  // The band where no column is.
  THeaderPaintElements elements;
  if (advanced) {
    info.PaintRectangle = R;
    tree->DoHeaderDrawQueryElements(info, elements);
  }
  if (elements.Contains(hpeBackground)) {
    tree->DoAdvancedHeaderDraw(info, {hpeBackground});
  } else if (style == hsXPStyle) {
    DrawFlatHeaderCell(canvas->Handle(), headerRect, false, false, false);
  } else {
    canvas->Brush()->SetColor(FHeader->Background());
    canvas->FillRect(R);
  }

  const bool showRightBorder =
      style == hsThickButtons || !options.Contains(hoAutoResize) || tree->BevelKind() == bkNone;
  const bool rightToLeft = tree->UseRightToLeftAlignment();
  int x = R.left + (rightToLeft ? tree->ComputeRTLOffset(false) : 0);
  TRect clip{headerRect.left, R.top, x, R.bottom};
  TCustomImageList* images = FHeader->Images();
  const int lastPosition = int(FPositionToIndex.size()) - 1;

  for (int position = 0; position <= lastPosition; ++position) {
    TVirtualTreeColumn* column = ItemAt(FPositionToIndex[size_t(position)]);
    const TVTColumnOptions columnOptions = column->FOptions;
    if (!columnOptions.Contains(coVisible)) continue;
    // Fixed columns come first and do not scroll; the offset applies once, to the rest.
    if (!columnOptions.Contains(coFixed)) {
      x += HOffset;
      HOffset = 0;
    }
    clip = {clip.right, R.top, std::max(clip.right, x + column->FWidth), R.bottom};
    const TRect cell{x, R.top, x + column->FWidth, R.bottom};
    x += column->FWidth;
    if (cell.right <= R.left || cell.right <= clip.left) continue;  // left of R, or under the fixed area
    if (cell.left > R.right) break;
    TRect visible{};
    IntersectRect(&visible, &clip, &R);
    HRGN region = CreateRectRgn(visible.left, visible.top, visible.right, visible.bottom);
    SelectClipRgn(canvas->Handle(), region);
    DeleteObject(region);

    const TColumnIndex index = column->ColumnIndex();
    const bool enabled = columnOptions.Contains(coEnabled);
    info.Column = column;
    info.IsHoverIndex = index == FHoverIndex && options.Contains(hoHotTrack) && enabled;
    info.IsDownIndex = index == FDownIndex;
    info.DropMark = dmmNone;
    if (columnOptions.Contains(coShowDropMark) && index == FDropTarget && index != FDragIndex)
      info.DropMark = FDropBefore ? dmmLeft : dmmRight;
    info.IsEnabled = enabled && tree->Enabled();
    info.ShowHeaderGlyph = options.Contains(hoShowImages) && images && column->FImageIndex > -1;
    info.ShowSortGlyph = index == FHeader->SortColumn() && options.Contains(hoShowSortGlyphs);
    info.ShowRightBorder = showRightBorder;
    info.PaintRectangle = cell;
    const bool wrapCaption = columnOptions.Contains(coWrapCaption);
    const bool ownerDrawn = ownerDraw && column->FStyle == vsOwnerDraw;

    elements = {};
    if (!ownerDrawn) {
      if (advanced) tree->DoHeaderDrawQueryElements(info, elements);
      const UINT rightBorder = showRightBorder || position != lastPosition ? BF_RIGHT : 0;
      if (elements.Contains(hpeBackground)) {
        tree->DoAdvancedHeaderDraw(info, {hpeBackground});
      } else if (style == hsXPStyle) {
        DrawFlatHeaderCell(canvas->Handle(), cell, info.IsHoverIndex, info.IsDownIndex, rightBorder != 0);
      } else {
        const TStyleEdges& edges = StyleEdges[style];
        const bool hotLook = info.IsHoverIndex && (style != hsPlates || (columnOptions.Contains(coAllowClick) && enabled));
        DrawCellEdge(canvas->Handle(), cell,
                     info.IsDownIndex ? edges.Pressed : hotLook ? edges.Hot : edges.Normal, rightBorder);
      }
    }

    info.PaintRectangle = cell;
    if (ownerDrawn) {
      tree->DoHeaderDraw(canvas, column, cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
    } else {
      info.PaintRectangle = {cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
      UINT drawFormat = DT_NOPREFIX;
      if (column->CaptionAlignment() == taRightJustify) drawFormat |= DT_RIGHT;
      else if (column->CaptionAlignment() == taCenter) drawFormat |= DT_CENTER;
      if (column->RightToLeftCaption()) drawFormat |= DT_RTLREADING;
      column->LayoutHeaderCell(canvas->Handle(), info.PaintRectangle, info.ShowHeaderGlyph, info.ShowSortGlyph,
                               info.GlyphPos, info.SortGlyphPos, info.TextRectangle, drawFormat);
      if (info.IsDownIndex) {
        info.TextRectangle = {info.TextRectangle.left + 1, info.TextRectangle.top + 1, info.TextRectangle.right + 1,
                              info.TextRectangle.bottom + 1};
        info.GlyphPos = {info.GlyphPos.x + 1, info.GlyphPos.y + 1};
        info.SortGlyphPos = {info.SortGlyphPos.x + 1, info.SortGlyphPos.y + 1};
      }
      const THeaderPaintElements requested = elements * THeaderPaintElements{hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText};
      column->SetPaintedImage(false, column->FImageRect);

      // The glyph gives way to a sort glyph it would run into.
      if (!requested.Contains(hpeHeaderGlyph) && info.ShowHeaderGlyph &&
          (!info.ShowSortGlyph || column->RightToLeftCaption() ||
           info.GlyphPos.x + images->Width() <= info.SortGlyphPos.x)) {
        TCustomImageList* glyphs = images;
        int glyph = column->FImageIndex;
        if (column->FCheckBox) {
          glyphs = tree->GetCheckImageListFor(tree->CheckImageKind());
          glyph = tree->GetCheckImage(nullptr, column->FCheckType, column->FCheckState, info.IsEnabled);
        }
        if (glyphs) {
          glyphs->Draw(canvas, info.GlyphPos.x, info.GlyphPos.y, glyph, info.IsEnabled);
          column->SetPaintedImage(true, {info.GlyphPos.x, info.GlyphPos.y, info.GlyphPos.x + glyphs->Width(),
                                         info.GlyphPos.y + glyphs->Height()});
        }
      }
      if (!requested.Contains(hpeText) && !column->FText.empty())
        DrawCaptionText(canvas->Handle(), wrapCaption ? column->FCaptionText : column->FText, info.TextRectangle,
                        info.IsEnabled, info.IsHoverIndex && options.Contains(hoHotTrack) && !themed, drawFormat,
                        wrapCaption);
      TCustomImageList* utility = TreeGlobals().UtilityImages;
      if (!requested.Contains(hpeSortGlyph) && info.ShowSortGlyph) {
        const bool ascending = FHeader->SortDirection() == sdAscending;
        const int glyph = themed ? (ascending ? ThemedSortAscendingImage : ThemedSortDescendingImage)
                                 : (ascending ? SortAscendingImage : SortDescendingImage);
        utility->Draw(canvas, info.SortGlyphPos.x, info.SortGlyphPos.y, glyph);
      }
      if (!requested.Contains(hpeDropMark) && info.DropMark != dmmNone) {
        const TRect& r = info.PaintRectangle;
        const int y = (r.top + r.bottom - utility->Height()) / 2;
        if (info.DropMark == dmmLeft) utility->Draw(canvas, r.left, y, DropMarkLeftImage);
        else utility->Draw(canvas, r.right - 16, y, DropMarkRightImage);
      }
      if (!requested.Empty()) {
        const int saved = SaveDC(canvas->Handle());
        tree->DoAdvancedHeaderDraw(info, requested);
        RestoreDC(canvas->Handle(), saved);
        canvas->Refresh();  // the handler's tools are gone from the DC: select them anew
      }
    }
    SelectClipRgn(canvas->Handle(), nullptr);
  }

  BitBlt(DC, R.left, R.top, RectWidth(R), R.bottom - R.top, canvas->Handle(), R.left, R.top, SRCCOPY);
}

}  // namespace vt
