// The layout passes of the grid layouts: the grid, report, list and grid-view flows, the
// cells that fit, and the automatic cell width.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/GridLayouts.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/ScrollManager.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

struct TMargins {
  int L, R, H, F;
};

TMargins MarginsOf(const TBriskGroup* Group) {
  return {Group->MarginLeft()->RuntimeSize(), Group->MarginRight()->RuntimeSize(), Group->MarginTop()->RuntimeSize(),
          Group->MarginBottom()->RuntimeSize()};
}

// Edges past the platform's coordinate range stop at it: rows and columns of cells run on
// beyond it only as far as it reaches, and sums of a few edges stay within int.
int ClampedEdge(int64_t Edge) { return win::gdi::ClampCoord(Edge); }

// A cell size of 0 reads as 1 (the getters already answer at least 1).
gui::TSize CellOf(const TBriskCellSize* Size) { return Size ? gui::TSize{Size->Width(), Size->Height()} : gui::TSize{1, 1}; }

// One group's layout pass: numbers its visible items and collects them in its visible list.
// The list is sized for every item up front and filled through a pointer, and the running
// count lives here, so that the loop keeps both in registers instead of reloading them
// after every store to an item.
class TPlacement {
public:
  TPlacement(TBriskGroup* Group, int& VisibleCount)
      : FGroup(Group), FTotal(VisibleCount), FCount(VisibleCount), FVisible(std::move(Group->VisibleItems())) {
    FVisible.clear();
    FVisible.resize(size_t(Group->ItemCount()));
    FFirst = FNext = FVisible.data();
  }
  TPlacement(const TPlacement&) = delete;
  TPlacement& operator=(const TPlacement&) = delete;
  ~TPlacement() { Finish(); }

  void Visible(TBriskItem* Item, const gui::TRect& Cell) {
    Item->SetVisibleIndexInGroup(int(FNext - FFirst));
    Item->SetVisibleIndex(FCount++);
    *FNext++ = Item;
    Item->SetDisplayRect(Cell);
  }
  static void Invisible(TBriskItem* Item, const gui::TRect& Cell) {
    Item->SetVisibleIndexInGroup(-1);
    Item->SetDisplayRect(Cell);
  }
  // Hands the list and the count back; the group answers its visible items from here on.
  void Finish() {
    if (!FGroup) return;
    FVisible.resize(size_t(FNext - FFirst));
    FGroup->VisibleItems() = std::move(FVisible);
    FTotal = FCount;
    FGroup = nullptr;
  }

private:
  TBriskGroup* FGroup;
  int& FTotal;
  int FCount;
  std::vector<TBriskItem*> FVisible;
  TBriskItem** FFirst;
  TBriskItem** FNext;
};

// Calls Each for every item of Group in collection order. Items are heap blocks of their
// own, so the fields a pass touches are asked of the cache a few items ahead; otherwise
// every item would wait on memory in turn.
template <class F>
void ForEachItem(TBriskGroup* Group, F&& Each) {
  constexpr size_t ahead = 16;
  const std::vector<TBriskCollectionItem*>& list = Group->Items()->List();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + ahead < n) list[i + ahead]->PrefetchPlacement();
    Each(static_cast<TBriskItem*>(list[i]));
  }
}

// The right edge of the last column in display order; 0 without columns.
int ColumnsRight(TCustomBriskListview* Owner) {
  TBriskColumn* last = Owner->Header()->LastPositionedColumn();
  return last ? last->DisplayRect().right : 0;
}

}  // namespace

TBriskGridGroup::TBriskGridGroup(TBriskGroup* AGroup)
    : TBriskOwnedPersistent(AGroup ? AGroup->OwnerListview() : nullptr), FOwnerGroup(AGroup) {}

TBriskCellSize* TBriskGridGroup::CellSizeOf(TBriskViewStyle Style) const {
  return OwnerListview() ? OwnerListview()->CellSize(Style) : nullptr;
}

TBriskCellSize* TBriskGridGroup::CellSize() const {
  return OwnerListview() ? CellSizeOf(OwnerListview()->View()) : nullptr;
}

void TBriskGridGroup::SetCellSize(TBriskCellSize* Source) {
  if (TBriskCellSize* size = CellSize()) size->Assign(Source);
}

void TBriskGridGridGroup::SetCellSize(TBriskCellSize* Source) {
  if (dynamic_cast<TBriskCellGrid*>(Source)) TBriskGridGroup::SetCellSize(Source);
}

int TBriskGridGroup::ColumnsThatFit(TBriskGroup* Group, int Width) {
  const TMargins m = MarginsOf(Group);
  return std::max(1, (Width - m.L - m.R) / CellOf(CellSize()).cx);
}

// The widest caption is measured over every group, so that all groups keep cells of one
// size and a move up or down between groups stays in its column.
void TBriskGridGroup::AutoSizeCells() {
  TBriskCellSize* size = CellSize();
  TCustomBriskListview* owner = OwnerListview();
  if (!size || !owner || !size->AutoSizeCaption()) return;
  TBriskItem* longest = nullptr;
  size_t length = 0;
  TBriskGroups* groups = owner->Groups();
  for (int g = 0; g < groups->Count(); ++g)
    for (int i = 0; i < groups->Groups(g)->ItemCount(); ++i) {
      TBriskItem* item = groups->Groups(g)->Items()->Items(i);
      if (!item->Visible()) continue;
      const size_t n = item->Caption().size();
      if (!longest || n > length) longest = item, length = n;
    }
  if (!longest) return;
  const win::WindowDc screen(nullptr);
  {
    gui::TCanvas canvas;
    canvas.SetHandle(screen);
    TBriskRectArrayObject rects;
    TBriskViewItem* view = longest->View();
    view->Layout(longest, nullptr, rects, longest->Caption(), &canvas);
    view->PrepareFont(longest, 0, &canvas, true);
    const int caption = shell::TextExtentOnCanvas(longest->Caption(), &canvas).cx;
    size->SetAutoSize(gui::RectWidth(rects.CheckArea) + gui::RectWidth(rects.ImageArea) + gui::RectWidth(rects.StateImageArea) +
                          caption + 18,
                      size->AutoHeight());
    canvas.SetHandle(nullptr);
  }
}

void TBriskGridGroup::RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) {
  TBriskGroup* group = FOwnerGroup;
  TCustomBriskListview* owner = OwnerListview();
  if (!group || !owner) return;
  AutoSizeCells();
  const gui::TSize cell = CellOf(CellSize());
  const TMargins m = MarginsOf(group);
  int width = owner->ClientWidth() - 1;
  if (!owner->Scrollbars()->VertBarVisible()) width -= win::GetSystemMetrics(win::SM_CYVSCROLL);
  width = std::max(width, cell.cx + m.L + m.R);
  const int top = ExtraTop();
  gui::TRect rect{0, top, ClampedEdge(width), top};
  TPlacement placement(group, VisibleCount);
  TBriskSelectionManager* selection = owner->Selection();
  TBriskItem* remembered = nullptr;
  int64_t usedBottom = 0;
  const int below = PrevGroup ? PrevGroup->DisplayRect().bottom : 0;
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0) {
    FCellColumns = ColumnsThatFit(group, width);
    const int64_t dx = m.L, dy = int64_t(m.H) + top + ExtraPadding() + below;
    const int rowWidth = FCellColumns * cell.cx;
    int x = 0;
    int64_t y = 0;
    ForEachItem(group, [&](TBriskItem* item) {
      if (x + cell.cx > rowWidth) x = 0, y += cell.cy;
      const int left = ClampedEdge(x + dx), cellTop = ClampedEdge(y + dy), cellBottom = ClampedEdge(y + cell.cy + dy);
      if (item->Visible()) {
        placement.Visible(item, {left, cellTop, ClampedEdge(x + cell.cx + dx), cellBottom});
        x += cell.cx;
        usedBottom = y + cell.cy;
      } else {
        placement.Invisible(item, {left, cellTop, left, cellBottom});
      }
      if (item->Focused()) remembered = item;
    });
  } else if (group->Visible()) {
    TBriskItem* focused = selection->FocusedItem();
    if (focused && focused->OwnerGroup() == group) selection->SetFocusedItem(owner->Groups()->NextVisibleItem(focused));
    // Only this group's own focused item can need this group to grow.
    if (selection->FocusedItem() && selection->FocusedItem()->OwnerGroup() == group) remembered = selection->FocusedItem();
  }
  placement.Finish();
  FCellRows = FCellColumns < 1 ? 0 : group->ItemCount() / FCellColumns + (group->ItemCount() % FCellColumns ? 1 : 0);
  // A hidden group takes no room: the next group starts where it would have.
  if (group->Visible())
    rect.bottom = ClampedEdge(rect.bottom + int64_t(m.H) + m.F + usedBottom + (group->Expanded() ? 2 * ExtraPadding() : 0));
  if (!group->Visible()) {
    for (int i = 0; i < group->ItemCount() && selection->SelectedCount() > 0; ++i)
      group->Items()->Items(i)->SetSelected(false);
    if (TBriskItem* focused = selection->FocusedItem(); focused && focused->OwnerGroup() == group)
      focused->SetFocused(false);
  }
  if (group->VisibleCount() == 0) FCellColumns = FCellRows = 0;
  rect.top = ClampedEdge(int64_t(rect.top) + below);
  rect.bottom = ClampedEdge(int64_t(rect.bottom) + below);
  group->SetDisplayRect(rect);
  TBriskGroups* groups = owner->Groups();
  if (remembered && (selection->GrowAllGroupsForFocus || group == groups->LastGroup())) {
    TBriskRectArrayObject rects;
    remembered->ItemRectArray(nullptr, owner->ViewCanvas(), rects);
    if (rects.FullCaptionArea.bottom > rect.bottom - m.F) {
      rect.bottom = ClampedEdge(int64_t(rect.bottom) + rects.FullCaptionArea.bottom - remembered->DisplayRect().bottom);
      group->SetDisplayRect(rect);
    }
  }
}

void TBriskGridReportGroup::RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) {
  TBriskGroup* group = OwnerGroup();
  TCustomBriskListview* owner = OwnerListview();
  if (!group || !owner) return;
  AutoSizeCells();
  const int rowHeight = CellOf(CellSize()).cy;
  const TMargins m = MarginsOf(group);
  const int top = PrevGroup ? PrevGroup->DisplayRect().bottom : 2;
  const int right = ColumnsRight(owner);
  // Margins wider than the columns leave the items an empty row at the left margin.
  const int itemsRight = std::max(right ? right - m.R : 0, m.L);
  gui::TRect rect{0, top, right, top};
  TPlacement placement(group, VisibleCount);
  if (group->Visible()) {
    if (group->Expanded() && group->ItemCount() > 0) {
      const bool last = group == owner->Groups()->LastGroup();
      int64_t y = int64_t(top) + m.H;
      ForEachItem(group, [&](TBriskItem* item) {
        if (item->Visible()) {
          placement.Visible(item, {m.L, ClampedEdge(y), itemsRight, ClampedEdge(y + rowHeight)});
          y += rowHeight;
        } else {
          placement.Invisible(item, {m.L, ClampedEdge(y), itemsRight, ClampedEdge(y)});
        }
      });
      // The last item's cell ends where the last row does, whether or not it is visible.
      rect.bottom = ClampedEdge(y + (last ? 4 : m.F));
    } else {
      rect = {0, top, right, ClampedEdge(int64_t(top) + m.H + m.F)};
    }
  }
  group->SetDisplayRect(rect);
  FCellColumns = 1;
}

void TBriskGridListGroup::RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) {
  TBriskGroup* group = OwnerGroup();
  TCustomBriskListview* owner = OwnerListview();
  if (!group || !owner) return;
  AutoSizeCells();
  const gui::TSize cell = CellOf(CellSize());
  const TMargins m = MarginsOf(group);
  const int height = std::max(owner->ClientHeight() - owner->Header()->RuntimeHeight(), m.F + m.H + cell.cy);
  const int left = PrevGroup ? PrevGroup->DisplayRect().right : 0;
  gui::TRect rect{left, 0, left, ClampedEdge(height)};
  TPlacement placement(group, VisibleCount);
  group->SetDisplayRect(rect);
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0) {
    FCellRows = std::max(1, (height - m.F - m.H - 1) / cell.cy);
    int columns = 1, y = m.H;
    int64_t x = int64_t(left) + m.L;
    ForEachItem(group, [&](TBriskItem* item) {
      if (!item->Visible())
        return placement.Invisible(item, {ClampedEdge(x), ClampedEdge(y), ClampedEdge(x), ClampedEdge(int64_t(y) + cell.cy)});
      // A cell that would reach the footer starts the next column; CellRows cells fit in one.
      if (y + cell.cy >= height - m.F && y > m.H) {
        x += cell.cx;
        y = m.H;
        ++columns;
      }
      placement.Visible(item, {ClampedEdge(x), ClampedEdge(y), ClampedEdge(x + cell.cx), ClampedEdge(int64_t(y) + cell.cy)});
      y += cell.cy;
    });
    FCellColumns = columns;
    rect.right = ClampedEdge(x + cell.cx + m.R);
  }
  placement.Finish();
  if (group->VisibleCount() == 0) {
    // Wide enough for the group's header.
    TBriskRectArrayObject rects;
    int caption = 0;
    caption = shell::TextExtentForFont(group->Caption(), owner->GroupFont()).cx;
    group->View()->Layout(group, emkHeader, rects, group->BoundsRectTopMargin());
    FCellColumns = FCellRows = 0;
    rect.right = std::max(rect.left, ClampedEdge(int64_t(m.L) + m.R + rects.ImageArea.right + group->CaptionIndent() + caption));
  }
  group->SetDisplayRect(rect);
}

void TBriskGridGridGroup::RebuildGrid(TBriskGroup* PrevGroup, int& VisibleCount) {
  TBriskGroup* group = OwnerGroup();
  TCustomBriskListview* owner = OwnerListview();
  if (!group || !owner) return;
  AutoSizeCells();
  const int top = PrevGroup ? PrevGroup->DisplayRect().bottom : 0;
  const int right = ColumnsRight(owner);
  gui::TRect rect{0, top, right, top};
  TPlacement placement(group, VisibleCount);
  const TMargins m = MarginsOf(group);
  TBriskColumns* columns = owner->Header()->Columns();
  const int columnCount = columns->Count();
  // Without header columns no item has a place: the group shows as collapsed.
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0 && columnCount > 0) {
    const int rowHeight = CellOf(CellSize()).cy;
    int64_t t = int64_t(top) + m.H;
    int c = 0;
    ForEachItem(group, [&](TBriskItem* item) {
      if (item->Visible()) {
        const gui::TRect& column = columns->Columns(c)->DisplayRect();
        placement.Visible(item, {ClampedEdge(m.L + int64_t(column.left)), ClampedEdge(t), ClampedEdge(m.L + int64_t(column.right)), ClampedEdge(t + rowHeight)});
        if (++c == columnCount) c = 0, t += rowHeight;
      } else {
        placement.Invisible(item, {m.L, ClampedEdge(t), m.L, ClampedEdge(t)});
      }
      // An invisible item's empty cell sits at its row's top: it never shortens the group.
      rect.bottom = std::max(rect.bottom, ClampedEdge(int64_t(item->DisplayRect().bottom) + m.F));
    });
  } else if (group->Visible()) {
    rect.bottom = ClampedEdge(int64_t(top) + m.H + m.F);
  }
  placement.Finish();
  group->SetDisplayRect(rect);
  FCellColumns = columnCount;
  FCellRows = columnCount ? (group->VisibleCount() + columnCount - 1) / columnCount : 0;
}

}  // namespace lv
