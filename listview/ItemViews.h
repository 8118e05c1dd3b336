#pragma once
// The item painters of the view styles: where each puts the image, check box, state image
// and caption in the item's cell, how many caption lines it allows, and what of the item a
// click hits.
#include "listview/ViewItem.h"

namespace lv {

// Large image above a centred caption of at most two lines (all lines for the focused item
// of a focused control).
class TBriskViewIconItem : public TBriskViewItem {
  QUORVEX_CLASS(TBriskViewIconItem, TBriskViewItem)

public:
  using TBriskViewItem::TBriskViewItem;
  void AdjustFocusRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Flag) override;
  void AdjustSelectionRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Force) override;
  bool LargeViewFlag() override { return true; }
  bool UnderImageFlag() override { return true; }
  int ViewImageSize() override { return isLarge; }
  void PaintBefore(TBriskItem*, TBriskColumn*, bool&, const TBriskRectArrayObject&, gui::TCanvas*,
                   const std::u16string&) override {}
  int CaptionLineLimit(TBriskItem* Item, TBriskColumn* Column) override;
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override;
};

// Check box, state image, small image and a one-line caption side by side.
class TBriskViewSmallIconItem : public TBriskViewItem {
  QUORVEX_CLASS(TBriskViewSmallIconItem, TBriskViewItem)

public:
  using TBriskViewItem::TBriskViewItem;
  gui::TRect HitImageRect(TBriskItem*, const TBriskRectArrayObject&) override { return {}; }
  gui::TRect HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) override;
  void PaintBefore(TBriskItem*, TBriskColumn*, bool&, const TBriskRectArrayObject&, gui::TCanvas*,
                   const std::u16string&) override {}
  int CaptionAlignment(TBriskItem* Item, TBriskColumn* Column) override;
  int CaptionLineLimit(TBriskItem*, TBriskColumn*) override { return 1; }
  TCommonVAlignment CaptionVAlignment(TBriskItem* Item, TBriskColumn* Column) override;
  // The cell of Item in Column.
  virtual gui::TRect CellRect(TBriskItem* Item, TBriskColumn* Column);
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override;
};

class TBriskViewListItem : public TBriskViewSmallIconItem {
  QUORVEX_CLASS(TBriskViewListItem, TBriskViewSmallIconItem)

public:
  using TBriskViewSmallIconItem::TBriskViewSmallIconItem;
};

class TBriskViewGridItem : public TBriskViewSmallIconItem {
  QUORVEX_CLASS(TBriskViewGridItem, TBriskViewSmallIconItem)

public:
  using TBriskViewSmallIconItem::TBriskViewSmallIconItem;
};

// One cell a column; rows may select as a whole.
class TBriskViewReportItem : public TBriskViewSmallIconItem {
  QUORVEX_CLASS(TBriskViewReportItem, TBriskViewSmallIconItem)

public:
  using TBriskViewSmallIconItem::TBriskViewSmallIconItem;
  // With whole-row selection, a drag starts only from the caption or image of a selected item.
  bool AllowDrag(TBriskItem* Item, gui::TPoint Point) override;
  bool ShowsStateImage() override { return true; }
  gui::TRect HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) override;
  bool RowSelect() override;
  bool SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool ImageOnly) override;
  bool SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool ImageOnly) override;
  // The column's span of the row; the first column starts at the group's left margin and the
  // last one ends at its right margin.
  gui::TRect CellRect(TBriskItem* Item, TBriskColumn* Column) override;
};

// Images as high as the first group's rows allow, one and a half times as wide.
class TBriskViewReportThumbItem : public TBriskViewReportItem {
  QUORVEX_CLASS(TBriskViewReportThumbItem, TBriskViewReportItem)

public:
  using TBriskViewReportItem::TBriskViewReportItem;
  void ImageExtent(TBriskItem* Item, TBriskColumn* Column, int Kind, int& Height, int& Width) override;
  int ViewImageSize() override { return isExtraLarge; }
};

// An extra-large image filling the cell above two caption lines, framed.
class TBriskViewThumbnailItem : public TBriskViewItem {
  QUORVEX_CLASS(TBriskViewThumbnailItem, TBriskViewItem)

public:
  using TBriskViewItem::TBriskViewItem;
  void AdjustFocusRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Flag) override;
  void AdjustSelectionRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Force) override;
  bool LargeViewFlag() override { return true; }
  gui::TRect HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) override;
  gui::TCustomImageList* ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind) override;
  bool UnderImageFlag() override { return true; }
  int ViewImageSize() override { return isExtraLarge; }
  void PaintBefore(TBriskItem*, TBriskColumn*, bool&, const TBriskRectArrayObject&, gui::TCanvas*,
                   const std::u16string&) override {}
  void PaintAfter(TBriskItem* Item, TBriskColumn* Column, const TBriskRectArrayObject& Rects, gui::TCanvas* Canvas,
                  const std::u16string& Caption) override;
  int CaptionLineLimit(TBriskItem* Item, TBriskColumn* Column) override;
  TCommonVAlignment CaptionVAlignment(TBriskItem*, TBriskColumn*) override { return cvaCenter; }
  // With ImageOnly only the image counts, less its outer tenth on every side.
  bool SelectionHitRect(TBriskItem* Item, const gui::TRect& Rect, bool ImageOnly) override;
  bool SelectionHitPoint(TBriskItem* Item, gui::TPoint Point, bool ImageOnly) override;
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override;

private:
  // The image area less its outer tenth.
  gui::TRect ImageHitRect(TBriskItem* Item);
};

class TBriskViewFilmStripItem : public TBriskViewThumbnailItem {
  QUORVEX_CLASS(TBriskViewFilmStripItem, TBriskViewThumbnailItem)

public:
  using TBriskViewThumbnailItem::TBriskViewThumbnailItem;
};

// An extra-large image beside the caption and detail lines of chosen columns.
class TBriskViewTileItem : public TBriskViewItem {
  QUORVEX_CLASS(TBriskViewTileItem, TBriskViewItem)

public:
  using TBriskViewItem::TBriskViewItem;
  void AdjustFocusRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Flag) override;
  void AdjustSelectionRect(TBriskItem* Item, TBriskColumn* Column, gui::TRect& Rect, bool Force) override;
  bool LargeViewFlag() override { return true; }
  gui::TRect HitImageRect(TBriskItem*, const TBriskRectArrayObject&) override { return {}; }
  gui::TRect HitCaptionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects, bool Flag) override;
  gui::TCustomImageList* ImageListFor(TBriskColumn* Column, TBriskItem* Item, int Kind) override;
  int ViewImageSize() override { return isExtraLarge; }
  void PaintBefore(TBriskItem*, TBriskColumn*, bool&, const TBriskRectArrayObject&, gui::TCanvas*,
                   const std::u16string&) override {}
  // Every detail line in its own rectangle.
  void PaintCaptionText(TBriskItem* Item, TBriskColumn* Column, int LineLimit, gui::TCanvas* Canvas,
                        const TBriskRectArrayObject& Rects, const std::u16string& Caption) override;
  int CaptionAlignment(TBriskItem*, TBriskColumn*) override { return 0; }
  void Layout(TBriskItem* Item, TBriskColumn* Column, TBriskRectArrayObject& Rects, const std::u16string& Caption,
              gui::TCanvas* Canvas) override;
};

}  // namespace lv
