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
// Indexed by the header style's value, so the order must match the enumeration. hsXPStyle has no
// entry; PaintCellFace draws it before it gets to the table.
constexpr TStyleEdges StyleEdges[] = {
    // hsThickButtons
    {{EDGE_RAISED, 0x380B, true}, {EDGE_RAISED, 0x780F, false}, {EDGE_RAISED, 0x380B, true}},
    // hsFlatButtons
    {{BDR_RAISEDINNER, 0x280B, true}, {BDR_SUNKENOUTER, 0x280F, false}, {BDR_RAISEDINNER, 0x280B, true}},
    // hsPlates; its hot look needs a clickable column
    {{BDR_RAISEDINNER, 0x380F, false}, {BDR_SUNKENOUTER, 0x280F, false}, {BDR_RAISEDINNER, 0x280B, true}},
};

// The cell is taken by value, because DrawEdge gets a writable rectangle and may shrink it.
void DrawCellEdge(HDC DC, TRect Cell, const TCellEdge& Edge, UINT RightBorder) {
  DrawEdge(DC, &Cell, Edge.Edge, Edge.Flags | (Edge.AddRight ? RightBorder : 0));
}

// LineTo leaves out the last point, so callers let a line end one pixel beyond the last one they
// want. At least one point is required. The old pen goes back into the DC before the new one is
// deleted, as a selected pen must not be deleted.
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
  // Pressed takes precedence over hot, here and in the edges below. The colours are COLORREF
  // values, with blue in the highest of the three bytes.
  HBRUSH brush = CreateSolidBrush(Pressed ? 0xD8DFDE : Hot ? 0xF3F8FA : 0xDBEAEB);
  FillRect(DC, &R, brush);
  DeleteObject(brush);
  if (ShowRightBorder && !Pressed && !Hot) {
    // For a cell from 0 to 20 this covers rows 3 to 14. The white line beside the darker one gives
    // the separator its grooved look.
    Line(DC, 0xB2C5C7, {{R.right - 2, R.top + 3}, {R.right - 2, R.bottom - 5}});
    Line(DC, 0xFFFFFF, {{R.right - 1, R.top + 3}, {R.right - 1, R.bottom - 5}});
  }
  if (Pressed) {
    // One stroke runs down the left side, along the bottom and up the right side. It ends one
    // above the top so that the topmost pixel is still drawn.
    Line(DC, 0x97A5A5, {{R.left, R.top}, {R.left, R.bottom - 1}, {R.right - 1, R.bottom - 1}, {R.right - 1, R.top - 1}});
    Line(DC, 0xB8C2C1, {{R.left + 1, R.bottom - 2}, {R.left + 1, R.top}, {R.right - 1, R.top}});
    Line(DC, 0xC9D1D0, {{R.left + 2, R.bottom - 2}, {R.left + 2, R.top + 1}, {R.right - 1, R.top + 1}});
  } else if (Hot) {
    const int width = RectWidth(R), y = R.bottom - 3;
    // Wide cells get a left piece, repeated middle pieces and a right piece that overlaps the last
    // middle one. For a cell from 0 to 70 the middle pieces start at 16, 32 and 48 and the right
    // one at 54, so no gap remains whatever the width.
    if (width > 32) {
      DrawUnderline(DC, UnderlineLeftImage, R.left, y, 16);
      int x = R.left + 16;
      do {
        DrawUnderline(DC, UnderlineMiddleImage, x, y, 16);
        x += 16;
      } while (x + 16 < R.right);
      DrawUnderline(DC, UnderlineRightImage, R.right - 16, y, 16);
    } else {
      // In a narrow cell the two end pieces overlap, and the left one is drawn second over the
      // left half. At width 20 the right piece covers 4 to 20 and the left one 0 to 10.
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
  // A wrapped caption was already broken to fit by LayoutHeaderCell; a single line is shortened
  // here if it is wider than its bounds.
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
  // A disabled caption looks engraved: a highlight copy one pixel right and down, then the shadow
  // copy over it. The reverse order would let the highlight cover the text.
  TRect shifted{Bounds.left + 1, Bounds.top + 1, Bounds.right + 1, Bounds.bottom + 1};
  SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawTextW(DC, text.data(), int(text.size()), &shifted, DrawFormat);
  SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
  DrawTextW(DC, text.data(), int(text.size()), &Bounds, DrawFormat);
}

// What one paint of the band keeps from step to step.
struct TVirtualTreeColumns::THeaderBandPaint {
  TRect Area;  // the part of the band being painted
  TRect HeaderRect;
  TCanvas* Canvas;  // the header bitmap's
  TVTHeaderOptions Options;
  TVTHeaderStyle Style;
  bool Advanced = false;   // the application draws chosen elements of every cell
  bool OwnerDraw = false;  // the application draws whole vsOwnerDraw cells
  bool Themed = false, ShowRightBorder = false;
  TCustomImageList* Images = nullptr;
  THeaderPaintInfo Info{};         // carried from cell to cell, as the handlers see it
  TVTColumnOptions CellOptions{};  // the cell's column's, as its painting began
};

namespace {

void ClipHeaderCanvas(TCanvas* Canvas, const TRect& Clip, const TRect& Band) {
  TRect visible{};
  IntersectRect(&visible, &Clip, &Band);
  // The DC keeps its own copy of the region, so it can be deleted at once. If cell and band do not
  // meet, the region is empty and nothing is drawn.
  HRGN region = CreateRectRgn(visible.left, visible.top, visible.right, visible.bottom);
  SelectClipRgn(Canvas->Handle(), region);
  DeleteObject(region);
}

UINT HeaderCaptionFormat(const TVirtualTreeColumn& Column) {
  // DT_NOPREFIX makes an ampersand in a caption appear as such instead of underlining the next
  // letter. Left alignment needs no flag, since DT_LEFT is zero.
  UINT format = DT_NOPREFIX;
  if (Column.CaptionAlignment() == taRightJustify) format |= DT_RIGHT;
  else if (Column.CaptionAlignment() == taCenter) format |= DT_CENTER;
  if (Column.RightToLeftCaption()) format |= DT_RTLREADING;
  return format;
}

// A pressed cell's contents move one pixel right and down.
void ShiftPressedHeaderContents(THeaderPaintInfo& Info) {
  const TRect text = Info.TextRectangle;
  Info.TextRectangle = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
  Info.GlyphPos = {Info.GlyphPos.x + 1, Info.GlyphPos.y + 1};
  Info.SortGlyphPos = {Info.SortGlyphPos.x + 1, Info.SortGlyphPos.y + 1};
}

void DrawHeaderSortGlyph(TCanvas* Canvas, TPoint Pos, bool Ascending, bool Themed) {
  const int glyph = Themed ? (Ascending ? ThemedSortAscendingImage : ThemedSortDescendingImage)
                           : (Ascending ? SortAscendingImage : SortDescendingImage);
  TreeGlobals().UtilityImages->Draw(Canvas, Pos.x, Pos.y, glyph);
}

void DrawHeaderDropMark(TCanvas* Canvas, const THeaderPaintInfo& Info) {
  TCustomImageList* utility = TreeGlobals().UtilityImages;
  const TRect& r = Info.PaintRectangle;
  const int y = (r.top + r.bottom - utility->Height()) / 2;
  // The rectangle is already the cell's inner one here, as PaintCellContents has narrowed it. The
  // right mark ends at its right side, taking the image as 16 wide.
  if (Info.DropMark == dmmLeft) utility->Draw(Canvas, r.left, y, DropMarkLeftImage);
  else utility->Draw(Canvas, r.right - 16, y, DropMarkRightImage);
}

}  // namespace

// The bitmap must have its size before StartBandPaint takes its canvas and anything is drawn.
// Columns go over the background, and the target sees only the finished result, which avoids
// flicker.
void TVirtualTreeColumns::PaintHeaderBand(HDC DC, const TRect& R, int HOffset) {
  if (!SizeHeaderBitmap(R)) return;
  THeaderBandPaint band = StartBandPaint(R);
  PaintBandBackground(band);
  PaintBandCells(band, HOffset);
  // Source and target use the same coordinates. A caller that wants the band elsewhere shifts the
  // DC's window origin, as the column drag does to get a single cell into its image.
  BitBlt(DC, R.left, R.top, RectWidth(R), R.bottom - R.top, band.Canvas->Handle(), R.left, R.top, SRCCOPY);
}

bool TVirtualTreeColumns::SizeHeaderBitmap(const TRect& R) {
  const TRect headerRect = Tree()->HeaderRect();
  // The band can be wider than the visible header, as when all columns are painted for a drag
  // image: a header of 400 and a band of 600 need 600.
  const int bitmapWidth = std::max(headerRect.right, RectWidth(R));
  if (bitmapWidth <= 0 || headerRect.bottom <= 0) return false;
  try {
    FHeaderBitmap->SetSize(bitmapWidth, headerRect.bottom);
  } catch (const EOutOfResources&) {
    // A band too large for a bitmap is left unpainted rather than failing every paint.
    return false;
  }
  return true;
}

TVirtualTreeColumns::THeaderBandPaint TVirtualTreeColumns::StartBandPaint(const TRect& R) {
  TBaseVirtualTree* tree = Tree();
  THeaderBandPaint band{R, tree->HeaderRect(), FHeaderBitmap->Canvas(), FHeader->Options(), FHeader->Style()};
  const bool designing = tree->ComponentState().Contains(csDesigning);
  // Element-wise drawing needs both handlers, one to choose and one to draw. It excludes drawing
  // whole cells, and at design time neither applies, so the header looks standard there.
  band.Advanced = band.Options.Contains(hoOwnerDraw) && tree->OnAdvancedHeaderDraw &&
                  tree->OnHeaderDrawQueryElements && !designing;
  band.OwnerDraw = !band.Advanced && band.Options.Contains(hoOwnerDraw) && tree->OnHeaderDraw && !designing;
  band.Themed = tree->TreeStates().Contains(tsUseThemes);
  band.ShowRightBorder =
      band.Style == hsThickButtons || !band.Options.Contains(hoAutoResize) || tree->BevelKind() == bkNone;
  band.Images = FHeader->Images();
  band.Info.TargetCanvas = band.Canvas;
  // The font has to be in the canvas before the cells are laid out, because the captions are
  // measured on the same DC.
  band.Canvas->SetFont(FHeader->Font());
  return band;
}

// The band where no column is.
void TVirtualTreeColumns::PaintBandBackground(THeaderBandPaint& Band) {
  TBaseVirtualTree* tree = Tree();
  THeaderPaintElements elements;
  // The set stays empty unless the application draws elements. Of its answer only the background
  // counts here; the other elements are asked for again with every cell.
  if (Band.Advanced) {
    Band.Info.PaintRectangle = Band.Area;
    tree->DoHeaderDrawQueryElements(Band.Info, elements);
  }
  if (elements.Contains(hpeBackground)) {
    tree->DoAdvancedHeaderDraw(Band.Info, {hpeBackground});
  } else if (Band.Style == hsXPStyle) {
    DrawFlatHeaderCell(Band.Canvas->Handle(), Band.HeaderRect, false, false, false);
  } else {
    Band.Canvas->Brush()->SetColor(FHeader->Background());
    Band.Canvas->FillRect(Band.Area);
  }
}

// The visible columns in display order, each clipped to its part of the band.
void TVirtualTreeColumns::PaintBandCells(THeaderBandPaint& Band, int HOffset) {
  TBaseVirtualTree* tree = Tree();
  const TRect& R = Band.Area;
  int x = R.left + (tree->UseRightToLeftAlignment() ? tree->ComputeRTLOffset(false) : 0);
  // Only the right end matters for now: it is where the first column's clip begins.
  TRect clip{Band.HeaderRect.left, R.top, x, R.bottom};
  const int lastPosition = int(FPositionToIndex.size()) - 1;
  for (int position = 0; position <= lastPosition; ++position) {
    TVirtualTreeColumn* column = ItemAt(FPositionToIndex[size_t(position)]);
    if (!column->FOptions.Contains(coVisible)) continue;
    // Fixed columns come first and do not scroll; the offset applies once, to the rest.
    if (!column->FOptions.Contains(coFixed)) {
      x += HOffset;
      HOffset = 0;
    }
    // A clip starts where the previous one ended, so scrolled cells are cut off at the fixed ones.
    // With a fixed column from 0 to 100 and an offset of -30, an 80 wide next column has its cell
    // at 70 to 150 but its clip at 100 to 150.
    clip = {clip.right, R.top, std::max(clip.right, x + column->FWidth), R.bottom};
    const TRect cell{x, R.top, x + column->FWidth, R.bottom};
    x += column->FWidth;
    if (cell.right <= R.left || cell.right <= clip.left) continue;  // left of R, or under the fixed area
    // Cells move rightwards in this order, so once one begins beyond the band the rest can be left
    // out.
    if (cell.left > R.right) break;
    ClipHeaderCanvas(Band.Canvas, clip, R);
    PaintHeaderCell(Band, column, position == lastPosition, cell);
    SelectClipRgn(Band.Canvas->Handle(), nullptr);
  }
}

void TVirtualTreeColumns::PaintHeaderCell(THeaderBandPaint& Band, TVirtualTreeColumn* Column, bool LastPosition,
                                          const TRect& Cell) {
  SetCellPaintInfo(Band, Column, Cell);
  // An owner-drawn cell gets nothing from the header, neither edges nor contents; the handler
  // draws it whole.
  if (Band.OwnerDraw && Column->FStyle == vsOwnerDraw) {
    const THeaderPaintInfo& info = Band.Info;
    Tree()->DoHeaderDraw(Band.Canvas, Column, Cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
    return;
  }
  THeaderPaintElements elements;
  if (Band.Advanced) Tree()->DoHeaderDrawQueryElements(Band.Info, elements);
  PaintCellFace(Band, LastPosition, Cell, elements);
  // The background request was served with the face, so the set is cut down to the elements that
  // belong to the contents.
  PaintCellContents(Band, Column, Cell,
                    elements * THeaderPaintElements{hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText});
}

// The info is reused from cell to cell, so each flag is assigned anew here. Glyph and text
// positions follow later from the layout.
void TVirtualTreeColumns::SetCellPaintInfo(THeaderBandPaint& Band, TVirtualTreeColumn* Column, const TRect& Cell) {
  THeaderPaintInfo& info = Band.Info;
  const TVTColumnOptions columnOptions = Band.CellOptions = Column->FOptions;
  const TColumnIndex index = Column->ColumnIndex();
  const bool enabled = columnOptions.Contains(coEnabled);
  info.Column = Column;
  // A disabled column is not shown hot, and none is without hoHotTrack, even though the hover
  // index is kept.
  info.IsHoverIndex = index == FHoverIndex && Band.Options.Contains(hoHotTrack) && enabled;
  info.IsDownIndex = index == FDownIndex;
  info.DropMark = dmmNone;
  // The dragged column shows no mark on itself, as dropping it there moves nothing.
  if (columnOptions.Contains(coShowDropMark) && index == FDropTarget && index != FDragIndex)
    info.DropMark = FDropBefore ? dmmLeft : dmmRight;
  // A disabled tree greys the captions of all columns, whereas the hot state above looks at the
  // column alone.
  info.IsEnabled = enabled && Tree()->Enabled();
  // A check box hangs on this flag too, so its column needs hoShowImages, an image list and an
  // image index of 0 or more.
  info.ShowHeaderGlyph = Band.Options.Contains(hoShowImages) && Band.Images && Column->FImageIndex > -1;
  info.ShowSortGlyph = index == FHeader->SortColumn() && Band.Options.Contains(hoShowSortGlyphs);
  info.ShowRightBorder = Band.ShowRightBorder;
  info.PaintRectangle = Cell;
}

// The cell's background and edges in the header's style.
void TVirtualTreeColumns::PaintCellFace(THeaderBandPaint& Band, bool LastPosition, const TRect& Cell,
                                        THeaderPaintElements Elements) {
  const THeaderPaintInfo& info = Band.Info;
  // Only the last position can lose its right border; the cells before it keep theirs as
  // separators.
  const UINT rightBorder = Band.ShowRightBorder || !LastPosition ? BF_RIGHT : 0;
  if (Elements.Contains(hpeBackground)) {
    Tree()->DoAdvancedHeaderDraw(Band.Info, {hpeBackground});
  } else if (Band.Style == hsXPStyle) {
    DrawFlatHeaderCell(Band.Canvas->Handle(), Cell, info.IsHoverIndex, info.IsDownIndex, rightBorder != 0);
  } else {
    const TStyleEdges& edges = StyleEdges[Band.Style];
    const bool clickable = Band.CellOptions.Contains(coAllowClick) && Band.CellOptions.Contains(coEnabled);
    const bool hotLook = info.IsHoverIndex && (Band.Style != hsPlates || clickable);
    DrawCellEdge(Band.Canvas->Handle(), Cell, info.IsDownIndex ? edges.Pressed : hotLook ? edges.Hot : edges.Normal,
                 rightBorder);
  }
}

// Glyph, caption, sort glyph and drop mark inside the cell; the application draws those it
// asked for (Requested).
void TVirtualTreeColumns::PaintCellContents(THeaderBandPaint& Band, TVirtualTreeColumn* Column, const TRect& Cell,
                                            THeaderPaintElements Requested) {
  THeaderPaintInfo& info = Band.Info;
  // Contents stay two pixels inside the edges: a cell from 0 to 100 leaves 2 to 98. Handlers
  // called from here on see this inner rectangle.
  info.PaintRectangle = {Cell.left + 2, Cell.top + 2, Cell.right - 2, Cell.bottom - 2};
  const UINT drawFormat = HeaderCaptionFormat(*Column);
  // The layout is computed even for elements the application draws itself, since its handler reads
  // their positions from the info.
  Column->LayoutHeaderCell(Band.Canvas->Handle(), info.PaintRectangle, info.ShowHeaderGlyph, info.ShowSortGlyph,
                           info.GlyphPos, info.SortGlyphPos, info.TextRectangle, drawFormat);
  if (info.IsDownIndex) ShiftPressedHeaderContents(info);
  // Marks the column as showing no image; PaintCellGlyph sets it again if it really draws one.
  Column->SetPaintedImage(false, Column->FImageRect);

  if (!Requested.Contains(hpeHeaderGlyph)) PaintCellGlyph(Band, Column);
  if (!Requested.Contains(hpeText) && !Column->FText.empty()) {
    const bool wrapCaption = Band.CellOptions.Contains(coWrapCaption);
    // FCaptionText holds the line breaks that the layout just above worked out for these very
    // bounds.
    DrawCaptionText(Band.Canvas->Handle(), wrapCaption ? Column->FCaptionText : Column->FText, info.TextRectangle,
                    info.IsEnabled, info.IsHoverIndex && Band.Options.Contains(hoHotTrack) && !Band.Themed, drawFormat,
                    wrapCaption);
  }
  if (!Requested.Contains(hpeSortGlyph) && info.ShowSortGlyph)
    DrawHeaderSortGlyph(Band.Canvas, info.SortGlyphPos, FHeader->SortDirection() == sdAscending, Band.Themed);
  if (!Requested.Contains(hpeDropMark) && info.DropMark != dmmNone) DrawHeaderDropMark(Band.Canvas, info);
  if (!Requested.Empty()) {
    // The handler draws last, over the standard elements. Saving the DC brings back the clip and
    // the selected objects whatever the handler does to them.
    const int saved = SaveDC(Band.Canvas->Handle());
    Tree()->DoAdvancedHeaderDraw(info, Requested);
    RestoreDC(Band.Canvas->Handle(), saved);
    Band.Canvas->Refresh();  // the handler's tools are gone from the DC: select them anew
  }
}

// The column's image, or its check box; it gives way to a sort glyph it would run into.
void TVirtualTreeColumns::PaintCellGlyph(THeaderBandPaint& Band, TVirtualTreeColumn* Column) {
  const THeaderPaintInfo& info = Band.Info;
  // The overlap test applies to left-to-right captions only, as otherwise the sort glyph stands on
  // the left. A 16 wide image at 30 reaches 46 and is left out if the sort glyph begins at 40.
  if (!info.ShowHeaderGlyph || (info.ShowSortGlyph && !Column->RightToLeftCaption() &&
                                info.GlyphPos.x + Band.Images->Width() > info.SortGlyphPos.x))
    return;
  TBaseVirtualTree* tree = Tree();
  TCustomImageList* glyphs = Band.Images;
  int glyph = Column->FImageIndex;
  // The check box replaces the column's own image, and a disabled state picks its own picture. No
  // node is passed, as the box belongs to the header.
  if (Column->FCheckBox) {
    glyphs = tree->GetCheckImageListFor(tree->CheckImageKind());
    glyph = tree->GetCheckImage(nullptr, Column->FCheckType, Column->FCheckState, info.IsEnabled);
  }
  if (!glyphs) return;
  glyphs->Draw(Band.Canvas, info.GlyphPos.x, info.GlyphPos.y, glyph, info.IsEnabled);
  // The rectangle is recorded only here, after the drawing, with the size of the list actually
  // used.
  Column->SetPaintedImage(true, {info.GlyphPos.x, info.GlyphPos.y, info.GlyphPos.x + glyphs->Width(),
                                 info.GlyphPos.y + glyphs->Height()});
}

}  // namespace vt
