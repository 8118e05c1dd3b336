#pragma once
// The painters, grid layouts and helper objects items, groups and columns pick by view
// style: the per-view item painters (on the base painter of ViewItem.h), and the group and
// column painters and grid layouts with the operations the model calls on them.
#include <cstdint>
#include <vector>

#include "listview/Group.h"
#include "listview/Persistent.h"
#include "listview/ViewItem.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Published.h"
#include "platform/gui/Rect.h"

namespace gui {
class TCanvas;
class TPopupMenu;
class TStream;
}

namespace lv {

class TBriskItem;
class TBriskColumn;
class TBriskCellSize;

#define QUORVEX_LV_VIEW(Class, Base)        \
  class Class : public Base {               \
    QUORVEX_CLASS(Class, Base)              \
                                            \
  public:                                   \
    using Base::Base;                       \
  };
QUORVEX_LV_VIEW(TBriskViewIconItem, TBriskViewItem)
QUORVEX_LV_VIEW(TBriskViewSmallIconItem, TBriskViewItem)
QUORVEX_LV_VIEW(TBriskViewListItem, TBriskViewSmallIconItem)
QUORVEX_LV_VIEW(TBriskViewReportItem, TBriskViewSmallIconItem)
QUORVEX_LV_VIEW(TBriskViewThumbnailItem, TBriskViewItem)
QUORVEX_LV_VIEW(TBriskViewTileItem, TBriskViewItem)
QUORVEX_LV_VIEW(TBriskViewReportThumbItem, TBriskViewReportItem)
QUORVEX_LV_VIEW(TBriskViewFilmStripItem, TBriskViewThumbnailItem)
QUORVEX_LV_VIEW(TBriskViewGridItem, TBriskViewSmallIconItem)

class TBriskViewGroup : public TBriskOwnedPersistentView {
  QUORVEX_CLASS(TBriskViewGroup, TBriskOwnedPersistentView)

public:
  using TBriskOwnedPersistentView::TBriskOwnedPersistentView;

  virtual bool CaptionHitTest(TBriskGroup*, gui::TPoint) { return false; }
  virtual bool SelectionHitRect(TBriskGroup*, const gui::TRect&, bool) { return false; }
  virtual bool SelectionHitPoint(TBriskGroup*, gui::TPoint, bool) { return false; }
};

class TBriskViewColumn : public TBriskOwnedPersistentView {
  QUORVEX_CLASS(TBriskViewColumn, TBriskOwnedPersistentView)

public:
  using TBriskOwnedPersistentView::TBriskOwnedPersistentView;

  virtual bool CaptionHitTest(TBriskColumn*, gui::TPoint) { return false; }
  virtual bool SelectionHitRect(TBriskColumn*, const gui::TRect&, bool) { return false; }
  virtual bool SelectionHitPoint(TBriskColumn*, gui::TPoint, bool) { return false; }
  // The column's rectangles in content coordinates; the cell is the column's DisplayRect.
  virtual void Layout(TBriskColumn* Column, TBriskRectArrayObject& Rects);
};

// The layout of one group's items for one view style.
class TBriskGridGroup : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskGridGroup, TBriskOwnedPersistent)

public:
  using TCreateArg = TBriskGroup*;
  explicit TBriskGridGroup(TBriskGroup* AGroup);
  TBriskGroup* OwnerGroup() const { return FOwnerGroup; }

  // The cell size of the grid's view; for a grid of no particular view, the current one's.
  virtual TBriskCellSize* CellSize() const;
  // Cells per row and number of rows; 0 while the group shows no item.
  int CellColumns() const { return FCellColumns; }
  int CellRows() const { return FCellRows; }
  // Lays out the group after PrevGroup (nil for the first), numbering its visible items
  // from VisibleCount on.
  virtual void RebuildGrid(TBriskGroup* /*PrevGroup*/, int& /*VisibleCount*/) {}

protected:
  // The control's cell size of Style; nil without a control.
  TBriskCellSize* CellSizeOf(TBriskViewStyle Style) const;

  int FCellColumns = 0;
  int FCellRows = 0;

private:
  TBriskGroup* FOwnerGroup;
};

#define QUORVEX_LV_GRID(Class, Base, Style)                                       \
  class Class : public Base {                                                     \
    QUORVEX_CLASS(Class, Base)                                                    \
                                                                                  \
  public:                                                                         \
    using Base::Base;                                                             \
    TBriskCellSize* CellSize() const override { return CellSizeOf(Style); }      \
  };
QUORVEX_LV_GRID(TBriskGridIconGroup, TBriskGridGroup, elsIcon)
QUORVEX_LV_GRID(TBriskGridSmallIconGroup, TBriskGridGroup, elsSmallIcon)
QUORVEX_LV_GRID(TBriskGridListGroup, TBriskGridGroup, elsList)
QUORVEX_LV_GRID(TBriskGridReportGroup, TBriskGridGroup, elsReport)
QUORVEX_LV_GRID(TBriskGridThumbnailGroup, TBriskGridGroup, elsThumbnail)
QUORVEX_LV_GRID(TBriskGridTileGroup, TBriskGridGroup, elsTile)
QUORVEX_LV_GRID(TBriskGridReportThumbGroup, TBriskGridReportGroup, elsReportThumb)
QUORVEX_LV_GRID(TBriskGridFilmStripGroup, TBriskGridListGroup, elsFilmStrip)
QUORVEX_LV_GRID(TBriskGridGridGroup, TBriskGridGroup, elsGrid)
#undef QUORVEX_LV_GRID
#undef QUORVEX_LV_VIEW

// The drop-down button of a column header.
class TBriskColumnDropDownButton : public TBriskPersistent {
  QUORVEX_CLASS(TBriskColumnDropDownButton, TBriskPersistent)

public:
  explicit TBriskColumnDropDownButton(TBriskColumn* AColumn) : FColumn(AColumn) {}
  TBriskColumn* Column() const { return FColumn; }
  // A change of these three repaints the column.
  bool AlwaysShow() const { return FAlwaysShow; }
  void SetAlwaysShow(bool Value) { Change(FAlwaysShow, Value); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { Change(FEnabled, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  // The menu the button drops down; not owned.
  gui::TPopupMenu* Menu() const { return FMenu; }
  void SetMenu(gui::TPopupMenu* Value) { FMenu = Value; }
  // Hot and pressed bits, kept by the header.
  uint8_t State() const { return FState; }
  void SetState(uint8_t Value) { FState = Value; }
  // Five bytes: AlwaysShow, Enabled, AlwaysShow again (read back last), State, Visible.
  void ReadFromStream(gui::TStream& Stream);
  void WriteToStream(gui::TStream& Stream) const;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(AlwaysShow).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),
                    QUORVEX_PROPERTY(Menu), QUORVEX_PROPERTY(Visible).Default(false))

private:
  void Change(bool& Field, bool Value);

  bool FAlwaysShow = false;
  bool FEnabled = true;
  gui::TPopupMenu* FMenu = nullptr;
  TBriskColumn* FColumn;
  uint8_t FState = 0;
  bool FVisible = false;
};

// The class of each view style, in TBriskViewStyle order.
extern const gui::TClass ItemViewClasses[BriskViewStyleCount];
extern const gui::TClass GroupGridClasses[BriskViewStyleCount];

}  // namespace lv
