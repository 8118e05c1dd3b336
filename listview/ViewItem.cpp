/*
 * Supplies the geometry, font, image and hit-test half of the item painter. Layout turns an item's
 * display rectangle into a record of areas, and ItemRect and the caption and selection hit tests
 * each run it afresh and read their answer from that record. Layout is virtual, so a derived
 * painter that places the areas differently changes those answers too. PrepareFont readies the
 * canvas for the caption and leaves its settings there for the text drawing that follows.
 * ComparePoint is the exception: it works on the display rectangle alone.
 */
#include "listview/ViewItem.h"

#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/win/gdi/RectArithmetic.h"

namespace lv {

// A null group gives a null owning control, which is why the methods below test OwnerListview()
// before using it.
TBriskOwnedPersistentGroupItem::TBriskOwnedPersistentGroupItem(TBriskGroup* AGroup)
    : TBriskOwnedPersistentView(AGroup ? AGroup->OwnerListview() : nullptr), FOwnerGroup(AGroup) {}

void TBriskViewItem::Layout(TBriskItem* Item, TBriskColumn*, TBriskRectArrayObject& Rects, const std::u16string&,
                            gui::TCanvas*) {
  if (!Item->Initialized()) Item->SetInitialized(true);
  // Clears what an earlier layout left, caption lines included, so areas not assigned below read
  // as empty.
  Rects = {};
  const gui::TRect& r = Item->DisplayRect();
  const int frame = Item->FrameWidth();
  // The frame is taken off all four sides: a display rectangle of 0, 0, 100, 40 with a frame of 2
  // gives 2, 2, 98, 38.
  Rects.CellBounds = {r.left + frame, r.top + frame, r.right - frame, r.bottom - frame};
  Rects.ImageArea = Rects.LabelArea = Rects.ClickArea = Rects.DragSelectArea = Rects.CaptionArea =
      Rects.SelectionArea = Rects.InvalidateArea = Rects.CellBounds;
  Rects.FullCaptionCopy = Rects.FullCaptionArea;
}

gui::TRect TBriskViewItem::ItemRect(TBriskItem* Item, TBriskColumn* Column, int Kind) {
  TBriskRectArrayObject rects;
  // Without an owning control Layout receives a null canvas, so an override must cope with having
  // nothing to measure text on.
  Layout(Item, Column, rects, std::u16string(), OwnerListview() ? OwnerListview()->ViewCanvas() : nullptr);
  return RectOfKind(rects, Kind);
}

void TBriskViewItem::PrepareFont(TBriskItem* Item, int ColumnIndex, gui::TCanvas* Canvas, bool Selected) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return;
  // Starts from the control's font on every call, so the bold, underline or colour of the item
  // painted before does not carry over.
  Canvas->SetFont(owner->Font());
  Canvas->Brush()->SetStyle(gui::bsClear);
  gui::TFont* font = Canvas->Font();
  gui::TFontStyles style = font->Style();
  if (owner->PaintAsDisabled()) {
    font->SetColor(gui::clGrayText);
  } else {
    TBriskSelectionManager* selection = owner->Selection();
    if (Selected)
      font->SetColor(owner->Focused() || selection->ShowWhenUnfocused || Item->Highlighted()
                         ? selection->FocusedTextColor
                         : selection->UnfocusedTextColor);
    TBriskHotTrackManager* hot = owner->HotTrack();
    // Hot tracking yields to selection and highlighting; otherwise its colour would replace the
    // selection text colour just set.
    if (hot->Enabled && !Item->Highlighted() && hot->HotObject == Item && !Item->Selected()) {
      font->SetColor(hot->Color);
      if (hot->Underline) style.Include(gui::fsUnderline);
    }
  }
  if (Item->Bold()) style.Include(gui::fsBold);
  font->SetStyle(style);
  // Runs last, so that nothing here overwrites what it changes on the canvas.
  owner->DoItemPaintText(Item, ColumnIndex, Canvas);
}

gui::TCustomImageList* TBriskViewItem::ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind) {
  return Kind == 0 ? Item->GetImageList(ColumnIndex(Column), ViewImageSize())
                   : Item->GetStateImageList(ColumnIndex(Column));
}

gui::TCustomImageList* TBriskViewItem::StateImageListFor(TBriskItem* Item, TBriskColumn* Column) {
  return Item->GetStateImageList(ColumnIndex(Column));
}

void TBriskViewItem::ImageExtent(TBriskItem* Item, TBriskColumn* Column, int Kind, int& Height, int& Width) {
  Height = Width = 0;
  if (!OwnerListview() || !OwnerListview()->ShowImages()) return;
  const int column = ColumnIndex(Column);
  if (Kind == 0) {
    // A negative index means no image, and both sizes stay 0 before custom drawing is even asked.
    if (Item->GetImageIndexes(column) < 0) return;
    bool custom = false;
    Item->ImageDrawIsCustom(column, custom);
    if (custom) {
      // This call takes the width first, the reverse of this method's own parameters.
      Item->ImageDrawGetSize(column, Width, Height);
      return;
    }
  }
  if (gui::TCustomImageList* list = ImageListFor(Column, Item, Kind)) {
    Height = list->Height();
    Width = list->Width();
  }
}

gui::TRect TBriskViewItem::HitImageRect(TBriskItem*, const TBriskRectArrayObject& Rects) { return Rects.ImageArea; }

gui::TRect TBriskViewItem::HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool) {
  TCustomBriskListview* owner = OwnerListview();
  const bool focusShows = owner && (owner->Focused() || owner->Selection()->ShowWhenUnfocused);
  return Item->Focused() && focusShows ? Rects.FullCaptionArea : Rects.CaptionArea;
}

bool TBriskViewItem::CaptionHitTest(TBriskItem* Item, gui::TPoint Point) {
  if (!Item->Enabled() || !OwnerListview()) return false;
  TBriskColumn* column = OwnerListview()->Header()->FirstColumn();
  TBriskRectArrayObject rects;
  Layout(Item, column, rects, Item->GetCaptions(ColumnIndex(column)), OwnerListview()->ViewCanvas());
  // PtInRect leaves out the right and bottom edges: with a caption from 20 to 80, x = 80 misses.
  return win::PtInRect(&rects.CaptionArea, Point);
}

bool TBriskViewItem::SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool) {
  if (!Item->Enabled()) return false;
  TBriskRectArrayObject rects;
  Layout(Item, nullptr, rects, Item->Caption(), OwnerListview() ? OwnerListview()->ViewCanvas() : nullptr);
  const gui::TRect caption = HitCaptionRect(Item, rects, false), image = HitImageRect(Item, rects);
  return win::PtInRect(&caption, Point) || win::PtInRect(&image, Point);
}

bool TBriskViewItem::SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool) {
  if (!Item->Enabled()) return false;
  TBriskRectArrayObject rects;
  Layout(Item, nullptr, rects, Item->Caption(), OwnerListview() ? OwnerListview()->ViewCanvas() : nullptr);
  const gui::TRect caption = HitCaptionRect(Item, rects, false), image = HitImageRect(Item, rects);
  gui::TRect overlap;
  // IntersectRect fails for an empty overlap, so a Rect that only touches an edge, or is itself
  // empty, selects nothing.
  return win::IntersectRect(&overlap, &caption, &Rect) || win::IntersectRect(&overlap, &image, &Rect);
}

int TBriskViewItem::ComparePoint(TBriskItem* Item, gui::TPoint Point) {
  const gui::TRect& r = Item->DisplayRect();
  // Height decides before the horizontal position: for a cell of 0, 20, 100, 40 the point 150, 10
  // gives 1 although it lies to the right.
  if (Point.y < r.top) return 1;
  if (Point.y > r.bottom) return -1;
  if (Point.x < r.left) return 1;
  if (Point.x > r.right) return -1;
  return 0;
}

void SizeToHeaderColumns(TCustomBriskListview* Owner, TBriskRectArrayObjectArray& Array) {
  Array.resize(Owner ? Owner->Header()->Positions().size() : 0);
  // Guarantees that record 0 exists even while the header has no columns.
  if (Array.empty()) Array.resize(1);
}

void TBriskViewItem::SizeRectArrays(TBriskRectArrayObjectArray& Array) { SizeToHeaderColumns(OwnerListview(), Array); }

}  // namespace lv
