#pragma once
// The grid layouts: each group owns one for the current view style. A layout places the
// group's items in equal cells (or rows, or columns), sizes the group's rectangle with its
// margins, numbers the visible items and answers keyboard navigation between them.
//
// Three flows: the grid (icon, small icon, thumbnail, tile) fills rows left to right; the
// report puts one item a row; the list fills columns top to bottom and lays the groups side
// by side. The grid view places one item under each header column.
#include <cstdint>

#include "listview/Listview.h"
#include "listview/ModelPersistent.h"
#include "platform/gui/graphics/Rect.h"

namespace lv {

class TBriskGroup;
class TBriskItem;
class TBriskCellSize;

enum TBriskAdjacentDirection : uint8_t { eadLeft, eadRight, eadUp, eadDown, eadPageDown, eadPageUp };

// Which way the items run: the model itself does not read it.
enum TBriskFlowKind : uint8_t { efkList = 0, efkGrid = 1, efkReport = 2 };

class TBriskGridGroup : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskGridGroup, TBriskOwnedPersistent)

public:
  using TCreateArg = TBriskGroup*;
  explicit TBriskGridGroup(TBriskGroup* AGroup);
  TBriskGroup* OwnerGroup() const { return FOwnerGroup; }

  // Cells per row (list: columns used) and rows (list: cells per column); 0 while the group
  // shows no item.
  int CellColumns() const { return FCellColumns; }
  int CellRows() const { return FCellRows; }
  TBriskFlowKind FlowKind() const { return FFlowKind; }

  // The visible item next to Item in Direction, across group boundaries; nil when there is
  // none, and for an invisible item.
  virtual TBriskItem* AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction);
  // The cell size of the grid's view; for a grid of no particular view, the current one's.
  virtual TBriskCellSize* CellSize() const;
  // Cells that fit across Width between Group's side margins; at least 1.
  virtual int ColumnsThatFit(TBriskGroup* Group, int Width);
  virtual int ExtraPadding() { return 0; }
  virtual int ExtraTop() { return 0; }
  // With an automatic cell size: the cell width that holds the longest visible caption.
  virtual void AutoSizeCells();
  // Takes Source's size as the view's stored cell size.
  virtual void SetCellSize(TBriskCellSize* Source);
  // Where a drop at Point would insert: the group there (nil outside the groups) and the
  // index before (-1: none) or after the item under Point by its horizontal middle.
  virtual TBriskGroup* InsertPosition(gui::TPoint Point, int& Index);
  // Lays out the group after PrevGroup (nil for the first), numbering its visible items
  // from VisibleCount on.
  virtual void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount);

protected:
  // The control's cell size of Style; nil without a control.
  TBriskCellSize* CellSizeOf(TBriskViewStyle Style) const;
  // Navigation shared by the layouts: the previous or next visible item, crossing to the
  // nearest group with visible items; nil at the ends.
  TBriskItem* PrevInGroups(TBriskItem* Item) const;
  TBriskItem* NextInGroups(TBriskItem* Item) const;
  // The leftward cell-by-cell search of the page moves; nil when no item lies there.
  TBriskItem* SearchLeftward(TBriskItem* Item, gui::TPoint Point) const;

  int FCellColumns = 0;
  int FCellRows = 0;
  TBriskFlowKind FFlowKind = efkGrid;

private:
  TBriskGroup* FOwnerGroup;
};

// One row a visible item, as wide as the positioned columns.
class TBriskGridReportGroup : public TBriskGridGroup {
  QUORVEX_CLASS(TBriskGridReportGroup, TBriskGridGroup)

public:
  explicit TBriskGridReportGroup(TBriskGroup* AGroup) : TBriskGridGroup(AGroup) { FFlowKind = efkReport; }
  TBriskItem* AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction) override;
  TBriskCellSize* CellSize() const override { return CellSizeOf(elsReport); }
  TBriskGroup* InsertPosition(gui::TPoint, int& Index) override;
  void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) override;
};

// Columns of cells top to bottom; the groups side by side.
class TBriskGridListGroup : public TBriskGridGroup {
  QUORVEX_CLASS(TBriskGridListGroup, TBriskGridGroup)

public:
  explicit TBriskGridListGroup(TBriskGroup* AGroup) : TBriskGridGroup(AGroup) { FFlowKind = efkList; }
  TBriskItem* AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction) override;
  TBriskCellSize* CellSize() const override { return CellSizeOf(elsList); }
  TBriskGroup* InsertPosition(gui::TPoint, int& Index) override;
  void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) override;
};

// One item under each header column, row after row.
class TBriskGridGridGroup : public TBriskGridGroup {
  QUORVEX_CLASS(TBriskGridGridGroup, TBriskGridGroup)

public:
  explicit TBriskGridGridGroup(TBriskGroup* AGroup) : TBriskGridGroup(AGroup) { FFlowKind = efkReport; }
  TBriskCellSize* CellSize() const override { return CellSizeOf(elsGrid); }
  void SetCellSize(TBriskCellSize* Source) override;
  void RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) override;
};

#define QUORVEX_LV_GRID(Class, Base, Style, Body) \
  class Class : public Base {                     \
    QUORVEX_CLASS(Class, Base)                    \
                                                  \
  public:                                         \
    using Base::Base;                             \
    TBriskCellSize* CellSize() const override {   \
      return CellSizeOf(Style);                   \
    }                                             \
    Body                                          \
  };
#define QUORVEX_LV_NO_AUTOSIZE \
  void AutoSizeCells() override {}
#define QUORVEX_LV_NO_INSERT \
  TBriskGroup* InsertPosition(gui::TPoint, int& Index) override { return Index = -1, nullptr; }
QUORVEX_LV_GRID(TBriskGridIconGroup, TBriskGridGroup, elsIcon, QUORVEX_LV_NO_AUTOSIZE)
QUORVEX_LV_GRID(TBriskGridSmallIconGroup, TBriskGridGroup, elsSmallIcon, )
QUORVEX_LV_GRID(TBriskGridThumbnailGroup, TBriskGridGroup, elsThumbnail, QUORVEX_LV_NO_AUTOSIZE)
QUORVEX_LV_GRID(TBriskGridTileGroup, TBriskGridGroup, elsTile, QUORVEX_LV_NO_INSERT)
QUORVEX_LV_GRID(TBriskGridReportThumbGroup, TBriskGridReportGroup, elsReportThumb, )
QUORVEX_LV_GRID(TBriskGridFilmStripGroup, TBriskGridListGroup, elsFilmStrip, QUORVEX_LV_NO_AUTOSIZE)
#undef QUORVEX_LV_NO_INSERT
#undef QUORVEX_LV_NO_AUTOSIZE
#undef QUORVEX_LV_GRID

}  // namespace lv
