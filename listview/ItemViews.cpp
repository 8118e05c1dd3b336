// What the item painters of the view styles answer besides their layouts: hit areas, line
// limits, image lists and sizes, the thumbnail frame and the tile's detail lines.
#include <cmath>

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/GridLayouts.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/ItemViews.h"
#include "listview/PaintInfo.h"
#include "listview/TextFlags.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/RectArithmetic.h"

namespace lv {

namespace {

// With whole-cell selection the focus and selection rectangles keep 2 pixels off the cell.
void ShrinkForWholeCell(TCustomBriskListview* Owner, gui::TRect& Rect) {
  // Both edges move inward, so a cell of {0, 0, 100, 20} gives {2, 2, 98, 18}. Without an owner,
  // or with the option off, Rect is left as it came.
  if (Owner && Owner->Selection()->WholeCellSelection) Rect = {Rect.left + 2, Rect.top + 2, Rect.right - 2, Rect.bottom - 2};
}

// A caption without a line limit for the focused item of a focused control, else two lines.
int FocusedLineLimit(TCustomBriskListview* Owner, TBriskItem* Item) {
  // All three conditions must hold for -1, which stands for no limit. An item that keeps its focus
  // while the control has lost it drops back to two lines.
  return Item->Focused() && Owner && Owner->Focused() ? -1 : 2;
}

// The item's list of the view's size, else its large list.
gui::TCustomImageList* ListOrLarge(TBriskColumn* Column, TBriskItem* Item, int Kind,
                                   gui::TCustomImageList* List) {
  // The large list stands in for the main image only (Kind 0). Overlay and state image requests
  // return the list they were given, even when it is null.
  if (List || Kind != 0) return List;
  // Without a column the item is asked for the list of column 0.
  return Item->GetImageList(Column ? Column->Index() : 0, isLarge);
}

// The frame takes its colour from the brush, so style and colour are set before FrameRect. The
// canvas keeps this brush afterwards.
void FrameRectIn(gui::TCanvas* Canvas, const gui::TRect& R, gui::TColor Color) {
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

}  // namespace

void TBriskViewIconItem::AdjustFocusRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}
void TBriskViewIconItem::AdjustSelectionRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}
int TBriskViewIconItem::CaptionLineLimit(TBriskItem* Item, TBriskColumn*) {
  return FocusedLineLimit(OwnerListview(), Item);
}

// Runs from the image to the caption at full cell height. It has to cover the image too, because
// HitImageRect is empty in this view.
gui::TRect TBriskViewSmallIconItem::HitCaptionRect(TBriskItem*, const TBriskRectArrayObject& Rects, bool) {
  gui::TRect r = win::RectUnion(Rects.ImageArea, Rects.CaptionArea);
  r.top = Rects.CellBounds.top;
  r.bottom = Rects.CellBounds.bottom;
  return r;
}

int TBriskViewSmallIconItem::CaptionAlignment(TBriskItem*, TBriskColumn* Column) {
  return Column ? int(Column->Alignment()) : 0;
}

TCommonVAlignment TBriskViewSmallIconItem::CaptionVAlignment(TBriskItem*, TBriskColumn* Column) {
  return Column ? Column->PaintInfo()->VAlignment : cvaCenter;
}

// The column plays no part here: the item's whole rectangle is its one cell. The report view
// overrides this to cut the row into columns.
gui::TRect TBriskViewSmallIconItem::CellRect(TBriskItem* Item, TBriskColumn*) { return Item->DisplayRect(); }

gui::TRect TBriskViewReportItem::CellRect(TBriskItem* Item, TBriskColumn* Column) {
  gui::TRect r = Item->DisplayRect();
  if (!Column) return r;
  // Top and bottom stay the row's, left and right become the column's: row {0, 40, 500, 60} with a
  // column from 100 to 220 gives {100, 40, 220, 60}.
  r.left = Column->DisplayRect().left;
  r.right = Column->DisplayRect().right;
  TBriskGroup* group = Item->OwnerGroup();
  if (!group) return r;
  // The left edge is replaced by the margin's width, while the right edge below is reduced by its
  // margin. With margins of 20 and 10, a sole column from 0 to 400 ends up as 20 to 390. Position
  // decides which column is first, not Index.
  if (Column->Position() == 0) r.left = group->MarginLeft()->RuntimeSize();
  TCustomBriskListview* owner = OwnerListview();
  if (owner && owner->Header()->LastPositionedColumn() == Column) r.right -= group->MarginRight()->RuntimeSize();
  return r;
}

// True implies an owner, which AllowDrag relies on when it uses OwnerListview() without a check of
// its own.
bool TBriskViewReportItem::RowSelect() { return OwnerListview() && OwnerListview()->Selection()->ReportRowSelect; }

gui::TRect TBriskViewReportItem::HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) {
  gui::TRect r = TBriskViewSmallIconItem::HitCaptionRect(Item, Rects, Flag);
  TCustomBriskListview* owner = OwnerListview();
  // With row selection the hit area widens to the whole row, from the group's left margin to the
  // item's right edge. While the hot-track manager has a pending object it stays at image and
  // caption. Top and bottom keep the cell's bounds either way.
  if (RowSelect() && owner && !owner->HotTrack()->PendingObject) {
    TBriskGroup* group = Item->OwnerGroup();
    r.left = group ? group->MarginLeft()->RuntimeSize() : 0;
    r.right = Item->DisplayRect().right;
  }
  return r;
}

bool TBriskViewReportItem::AllowDrag(TBriskItem* Item, gui::TPoint Point) {
  if (!RowSelect()) return true;
  if (!Item->Selected()) return false;
  TBriskRectArrayObject rects;
  Layout(Item, nullptr, rects, Item->Caption(), OwnerListview()->ViewCanvas());
  // Uses the plain layout areas, not HitCaptionRect, which can widen to the whole row and would
  // then let a drag start anywhere in it.
  const gui::TRect area = win::RectUnion(rects.CaptionArea, rects.ImageArea);
  return win::PtInRect(&area, Point);
}

// Laid out in the header's first column, as the rows are hit there.
bool TBriskViewReportItem::SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool) {
  if (!Item->Enabled() || !OwnerListview()) return false;
  TBriskColumn* column = OwnerListview()->Header()->FirstColumn();
  TBriskRectArrayObject rects;
  // The rectangles are laid out afresh for this test, with the caption of the same column. Without
  // a header column, caption 0 is used.
  Layout(Item, column, rects, Item->GetCaptions(column ? column->Index() : 0), OwnerListview()->ViewCanvas());
  // HitImageRect is inherited from the small icon view and empty, so the caption rectangle decides
  // unless a derived class overrides it.
  const gui::TRect caption = HitCaptionRect(Item, rects, false), image = HitImageRect(Item, rects);
  return win::PtInRect(&caption, Point) || win::PtInRect(&image, Point);
}

bool TBriskViewReportItem::SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool) {
  // A rectangle whose right is not beyond its left, or bottom not beyond its top, counts as empty
  // and hits nothing, so callers must pass ordered corners.
  if (!Item->Enabled() || !OwnerListview() || win::IsRectEmpty(&Rect)) return false;
  TBriskColumn* column = OwnerListview()->Header()->FirstColumn();
  TBriskRectArrayObject rects;
  Layout(Item, column, rects, Item->GetCaptions(column ? column->Index() : 0), OwnerListview()->ViewCanvas());
  const gui::TRect caption = HitCaptionRect(Item, rects, false), image = HitImageRect(Item, rects);
  gui::TRect overlap;
  // IntersectRect needs somewhere to store its result; only whether the rectangles overlap matters
  // here.
  return win::IntersectRect(&overlap, &caption, &Rect) || win::IntersectRect(&overlap, &image, &Rect);
}

// Height comes before Width and both are int references, so swapped arguments would still compile.
// State images keep the extent the base class gives.
void TBriskViewReportThumbItem::ImageExtent(TBriskItem* Item, TBriskColumn* Column, int Kind, int& Height, int& Width) {
  TBriskViewReportItem::ImageExtent(Item, Column, Kind, Height, Width);
  if (Kind != 0 && Kind != 1) return;
  TCustomBriskListview* owner = OwnerListview();
  Height = (owner ? owner->Groups()->CellHeight() : 0) - 4;
  // Rounds to the nearest integer, with halves going to the even one in the default rounding mode.
  // A cell height of 68 gives 64 by 96, and one of 67 gives a height of 63 and a width of 94, from
  // 94.5.
  Width = int(std::lrint(Height * 1.5));
}

void TBriskViewThumbnailItem::AdjustFocusRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}
void TBriskViewThumbnailItem::AdjustSelectionRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}
int TBriskViewThumbnailItem::CaptionLineLimit(TBriskItem* Item, TBriskColumn*) {
  return FocusedLineLimit(OwnerListview(), Item);
}

gui::TRect TBriskViewThumbnailItem::HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) {
  gui::TRect r = TBriskViewItem::HitCaptionRect(Item, Rects, Flag);
  // The caption area starts where the image ends, so a click on the image does not count as one on
  // the caption.
  r.top = Rects.ImageArea.bottom;
  return r;
}

gui::TCustomImageList* TBriskViewThumbnailItem::ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind) {
  return ListOrLarge(Column, Item, Kind, TBriskViewItem::ImageListFor(Column, Item, Kind));
}

gui::TRect TBriskViewThumbnailItem::ImageHitRect(TBriskItem* Item) {
  TBriskRectArrayObject rects;
  Layout(Item, nullptr, rects, Item->Caption(), OwnerListview() ? OwnerListview()->ViewCanvas() : nullptr);
  const gui::TRect& image = rects.ImageArea;
  // The inset is a tenth of the width and is used vertically as well: an image of 120 by 90 loses
  // 12 pixels on each side and leaves 96 by 66.
  const int inset = int(std::lrint(0.1 * gui::RectWidth(image)));
  return {image.left + inset, image.top + inset, image.right - inset, image.bottom - inset};
}

bool TBriskViewThumbnailItem::SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool ImageOnly) {
  // Without ImageOnly the base class tests its usual areas; the reduced image rectangle is used
  // only when the image alone may be hit.
  if (!ImageOnly) return TBriskViewItem::SelectionHitPoint(Item, Point, false);
  const gui::TRect image = ImageHitRect(Item);
  return Item->Enabled() && win::PtInRect(&image, Point);
}

bool TBriskViewThumbnailItem::SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool ImageOnly) {
  if (!ImageOnly) return TBriskViewItem::SelectionHitRect(Item, Rect, false);
  const gui::TRect image = ImageHitRect(Item);
  gui::TRect overlap;
  // Rectangles that merely share an edge do not intersect, so a selection must reach inside the
  // reduced image area.
  return Item->Enabled() && win::IntersectRect(&overlap, &image, &Rect);
}

void TBriskViewThumbnailItem::PaintAfter(TBriskItem* Item, TBriskColumn*, const TBriskRectArrayObject& Rects,
                                         gui::TCanvas* Canvas, const std::u16string&) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || !owner->PaintInfoItem()->ImageFrame) return;
  TBriskSelectionManager* selection = owner->Selection();
  gui::TRect r = Rects.ImageArea;
  // Selected and highlighted items get the thick frame. With gradient selection on they fall
  // through to the thin one in the item's own colour.
  if ((Item->Selected() || Item->Highlighted()) && !selection->GradientSelection) {
    // A highlighted item takes the focused colour even when the control has no focus.
    const bool focused = owner->Focused() || selection->ShowWhenUnfocused || Item->Highlighted();
    const gui::TColor color = focused ? selection->FocusedFillColor : selection->UnfocusedFillColor;
    // Three frames nested one pixel apart make a thick border that grows inward: {10, 10, 110, 90}
    // is followed by {11, 11, 109, 89} and {12, 12, 108, 88}.
    for (int i = 0; i < 3; ++i, r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}) FrameRectIn(Canvas, r, color);
  } else {
    FrameRectIn(Canvas, r, Item->FrameColor());
  }
}

void TBriskViewTileItem::AdjustFocusRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}
void TBriskViewTileItem::AdjustSelectionRect(TBriskItem*, TBriskColumn*, gui::TRect& Rect, bool) {
  ShrinkForWholeCell(OwnerListview(), Rect);
}

gui::TRect TBriskViewTileItem::HitCaptionRect(TBriskItem*, const TBriskRectArrayObject& Rects, bool) {
  gui::TRect r = win::RectUnion(Rects.ImageArea, Rects.CaptionArea);
  // A cell from 50 to 110 is hit from 52 to 108. The image is part of this area because
  // HitImageRect is empty in the tile view.
  r.top = Rects.CellBounds.top + 2;
  r.bottom = Rects.CellBounds.bottom - 2;
  return r;
}

gui::TCustomImageList* TBriskViewTileItem::ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind) {
  return ListOrLarge(Column, Item, Kind, TBriskViewItem::ImageListFor(Column, Item, Kind));
}

void TBriskViewTileItem::PaintCaptionText(TBriskItem* Item, TBriskColumn* Column, int LineLimit, gui::TCanvas* Canvas,
                                          const TBriskRectArrayObject& Rects, const std::u16string&) {
  const unsigned flags = shell::TextEndEllipsis | shell::TextAlignTop | AlignmentFlags(CaptionAlignment(Item, Column));
  // The layout decides how many lines there are. The Caption argument is ignored, and each line's
  // text is fetched from the column that GetDetails names for it.
  for (size_t line = 0; line < Rects.CaptionLineAreas.size(); ++line) {
    const int column = Item->GetDetails(int(line));
    // A negative column marks a line with nothing to show. Its rectangle stays blank and later
    // lines do not move up.
    if (column < 0) continue;
    // The font is prepared inside the loop because it may depend on the line; it is given the line
    // number, not the column.
    PrepareFont(Item, int(line), Canvas, Item->Selected());
    // A copy, so that drawing cannot change the layout's rectangles.
    win::RECT r = Rects.CaptionLineAreas[line];
    shell::DrawTextWide(Canvas->Handle(), Item->GetCaptions(column), r, flags, LineLimit);
  }
}

}  // namespace lv
