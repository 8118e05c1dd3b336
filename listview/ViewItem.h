#pragma once
// The item painter: lays one item out for one column as a record of rectangles, paints it
// from that record (frame, selection background, image, caption, focus rectangle, check
// box) and answers the hit tests from it. The per-view painters derive from it and place
// the rectangles; this base puts every area on the item's cell.
#include <string>
#include <vector>

#include "listview/Group.h"
#include "listview/ModelPersistent.h"
#include "listview/PaintInfo.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TCanvas;
class TCustomImageList;
}  // namespace gui

namespace lv {

class TBriskItem;
class TBriskColumn;

// The rectangles a painter computes for one object (items, groups and columns each fill
// theirs and leave the others empty).
struct TBriskRectArrayObject {
  gui::TRect LabelArea{};
  gui::TRect ImageArea{};
  gui::TRect CaptionArea{};
  gui::TRect CheckArea{};
  gui::TRect CellBounds{};
  gui::TRect ClickArea{};
  gui::TRect DragSelectArea{};
  gui::TRect FullCaptionArea{};
  gui::TRect SelectionArea{};
  gui::TRect FullSelectionArea{};
  gui::TRect InvalidateArea{};
  gui::TRect FullCaptionCopy{};
  gui::TRect SortGlyphArea{};
  gui::TRect StateImageArea{};
  std::vector<gui::TRect> CaptionLineAreas;
  gui::TRect ExpandGlyphArea{};
  gui::TRect BarArea{};
  gui::TRect GroupInnerArea{};
  gui::TRect MarginArea{};
  gui::TRect DropDownArea{};
};
// One record per column in display order.
using TBriskRectArrayObjectArray = std::vector<TBriskRectArrayObject>;

// The rectangle kinds ItemRect answers.
enum TBriskRectKind : int {
  erkCellBounds, erkImage, erkLabel, erkClick, erkDragSelect, erkCaption, erkFullCaption
};

// The rectangle of Kind in Rects; empty for an unknown kind.
inline gui::TRect RectOfKind(const TBriskRectArrayObject& Rects, int Kind) {
  switch (Kind) {
    case erkCellBounds: return Rects.CellBounds;
    case erkImage: return Rects.ImageArea;
    case erkLabel: return Rects.LabelArea;
    case erkClick: return Rects.ClickArea;
    case erkDragSelect: return Rects.DragSelectArea;
    case erkCaption: return Rects.CaptionArea;
    case erkFullCaption: return Rects.FullCaptionArea;
    default: return {};
  }
}

// Sizes Array to one record per header column of Owner in display order (one when there are
// none, or no owner); records kept as far as they go, new ones zeroed.
void SizeToHeaderColumns(TCustomBriskListview* Owner, TBriskRectArrayObjectArray& Array);

// A painter that belongs to one group (item painters).
class TBriskOwnedPersistentGroupItem : public TBriskOwnedPersistentView {
  QUORVEX_CLASS(TBriskOwnedPersistentGroupItem, TBriskOwnedPersistentView)

public:
  using TCreateArg = TBriskGroup*;
  // The owning control comes from the group's collection.
  explicit TBriskOwnedPersistentGroupItem(TBriskGroup* AGroup);
  TBriskGroup* OwnerGroup() const { return FOwnerGroup; }

private:
  TBriskGroup* FOwnerGroup;
};

// Painters hold no state between calls: every operation is given the item and, where
// columns matter, the column (nil: none, read as column 0).
class TBriskViewItem : public TBriskOwnedPersistentGroupItem {
  QUORVEX_CLASS(TBriskViewItem, TBriskOwnedPersistentGroupItem)

public:
  using TBriskOwnedPersistentGroupItem::TBriskOwnedPersistentGroupItem;

  virtual bool AllowDrag(TBriskItem*, gui::TPoint) { return true; }
  virtual bool ShowsStateImage() { return false; }
  // Hooks that may shrink the focus and selection rectangles.
  virtual void AdjustFocusRect(TBriskItem*, TBriskColumn*, gui::TRect&, bool /*Flag*/) {}
  virtual void AdjustSelectionRect(TBriskItem*, TBriskColumn*, gui::TRect&, bool /*Force*/) {}
  virtual bool LargeViewFlag() { return false; }
  // Whether Point is on the caption laid out for the first column; never for a disabled item.
  virtual bool CaptionHitTest(TBriskItem* Item, gui::TPoint Point);
  // The parts of the record that select the item when hit.
  virtual gui::TRect HitImageRect(TBriskItem* Item, const TBriskRectArrayObject& Rects);
  // The full caption of the focused item while the focus shows, else the caption.
  virtual gui::TRect HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag);
  // Whether report rows select as a whole.
  virtual bool RowSelect() { return false; }
  // Kind 0: the item's image list at this view's image size; any other: its state images.
  virtual gui::TCustomImageList* ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind);
  // The size of the image of Kind (0 the item's image, else the state image) in Column; both
  // 0 while the control hides images or the item has no image there.
  virtual void ImageExtent(TBriskItem* Item, TBriskColumn* Column, int Kind, int& Height, int& Width);
  virtual gui::TCustomImageList* StateImageListFor(TBriskItem* Item, TBriskColumn* Column);
  // The rectangle of Kind laid out without a caption; empty for an unknown kind.
  virtual gui::TRect ItemRect(TBriskItem* Item, TBriskColumn* Column, int Kind);
  // Fills Rects for Item in Column (initialising the item first).
  virtual void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects,
                      const std::u16string& Caption, gui::TCanvas* Canvas);
  // Gives Canvas the control's font in the colour and style the item's caption takes.
  virtual void PrepareFont(TBriskItem* Item, int ColumnIndex, gui::TCanvas* Canvas, bool Selected);
  virtual bool UnderImageFlag() { return false; }
  // Paints one cell of Item for Column on Canvas (in content coordinates). Force paints the
  // selection in any column. A hidden item paints nothing.
  virtual void Paint(TBriskItem* Item, TBriskColumn* Column, bool Force, const gui::TRect& Rect, gui::TCanvas* Canvas);
  virtual void PaintAfter(TBriskItem*, TBriskColumn*, const TBriskRectArrayObject&, gui::TCanvas*,
                          const std::u16string& /*Caption*/) {}
  // Frames the cell in the frame colour; Handled true would stop the painting after it.
  virtual void PaintBefore(TBriskItem* Item, TBriskColumn* Column, bool& Handled, const TBriskRectArrayObject& Rects,
                           gui::TCanvas* Canvas, const std::u16string& Caption);
  virtual void PaintCheckBox(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas,
                             const TBriskRectArrayObject& Rects);
  virtual void PaintFocusRect(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas,
                              const TBriskRectArrayObject& Rects, const std::u16string& Caption);
  virtual void PaintImage(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas, int Reserved,
                          const TBriskRectArrayObject& Rects, const std::u16string& Caption);
  // The image size this view shows (TBriskImageSize).
  virtual int ViewImageSize() { return isSmall; }
  virtual void PaintItemBackground(TBriskItem* Item, TBriskColumn* Column, bool Force, const gui::TRect& Rect,
                                   gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                   const std::u16string& Caption);
  virtual void PaintCaptionText(TBriskItem* Item, TBriskColumn* Column, int LineLimit, gui::TCanvas* Canvas,
                                const TBriskRectArrayObject& Rects, const std::u16string& Caption);
  // TAlignment of the caption: centred.
  virtual int CaptionAlignment(TBriskItem*, TBriskColumn*) { return 2; }
  virtual int CaptionLineLimit(TBriskItem*, TBriskColumn*) { return 2; }
  virtual TCommonVAlignment CaptionVAlignment(TBriskItem*, TBriskColumn*) { return cvaTop; }
  // Orders Point against the item's cell for ordered searches: 1 above or (level with it)
  // left of it, -1 below or right of it, 0 inside, edges included.
  virtual int ComparePoint(TBriskItem* Item, gui::TPoint Point);
  // One record per header column in display order (one when there are none); records kept
  // as far as they go, new ones zeroed.
  virtual void SizeRectArrays(TBriskRectArrayObjectArray& Array);
  // Whether Rect (Point) meets the item's caption or image; never for a disabled item.
  virtual bool SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool ImageOnly);
  virtual bool SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool ImageOnly);

protected:
  // R narrowed to the header's first column in the report views (R unchanged without columns).
  gui::TRect FirstColumnSpan(gui::TRect R) const;
  // The selection rectangle the background fills.
  gui::TRect SelectionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects);
  // The selection background styles on the part V of R that shows.
  void PaintGradientMix(gui::TCanvas* Canvas, const gui::TRect& V, gui::TColor Top, gui::TColor Bottom);
  void PaintBlendedRounded(gui::TCanvas* Canvas, const gui::TRect& R, const gui::TRect& V, gui::TColor Wash,
                           gui::TColor Top, gui::TColor Bottom);
  // Draws Index of List into Area: centred, or scaled down to fit when the image is larger.
  void DrawImage(gui::TCanvas* Canvas, gui::TCustomImageList* List, int Index, unsigned Style,
                 gui::TColor BlendColor, const gui::TRect& Area);
};

}  // namespace lv
