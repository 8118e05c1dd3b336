// The layout passes of the grid layouts: the grid, report, list and grid-view flows, the
// cells that fit, and the automatic cell width.
#include <algorithm>
#include <vector>

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/GridLayouts.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/RectHelpers.h"
#include "listview/ScrollManager.h"
#include "listview/ViewClasses.h"
#include "platform/gui/Canvas.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "shell/TextDrawing.h"

namespace lv {

namespace {

struct TMargins {
  int L, R, H, F;
};

TMargins MarginsOf(const TBriskGroup* Group) {
  return {Group->MarginLeft()->RuntimeSize(), Group->MarginRight()->RuntimeSize(), Group->MarginTop()->RuntimeSize(),
          Group->MarginBottom()->RuntimeSize()};
}

// A cell size of 0 reads as 1 (the getters already answer at least 1).
gui::TSize CellOf(const TBriskCellSize* Size) { return Size ? gui::TSize{Size->Width(), Size->Height()} : gui::TSize{1, 1}; }

// Clears the visible list for a new pass, with room for every item.
void ResetVisibleList(TBriskGroup* Group) {
  Group->VisibleItems().clear();
  Group->VisibleItems().reserve(size_t(Group->ItemCount()));
}

// Numbers a visible item and puts it in its group's visible list.
inline void PlaceVisible(TBriskGroup* Group, TBriskItem* Item, int& VisibleCount, const gui::TRect& Cell) {
  std::vector<TBriskItem*>& visible = Group->VisibleItems();
  Item->SetVisibleIndexInGroup(int(visible.size()));
  Item->SetVisibleIndex(VisibleCount++);
  visible.push_back(Item);
  Item->SetDisplayRect(Cell);
}

void PlaceInvisible(TBriskItem* Item, const gui::TRect& Cell) {
  Item->SetVisibleIndexInGroup(-1);
  Item->SetDisplayRect(Cell);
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
  win::HDC screen = win::GetDC(nullptr);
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
  win::ReleaseDC(nullptr, screen);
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
  gui::TRect rect{0, top, width, top};
  ResetVisibleList(group);
  TBriskSelectionManager* selection = owner->Selection();
  TBriskItem* remembered = nullptr;
  int usedBottom = 0;
  const int below = PrevGroup ? PrevGroup->DisplayRect().bottom : 0;
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0) {
    FCellColumns = ColumnsThatFit(group, width);
    const int dx = m.L, dy = m.H + top + ExtraPadding() + below;
    int x = 0, y = 0;
    for (TBriskCollectionItem* entry : group->Items()->List()) {
      auto* item = static_cast<TBriskItem*>(entry);
      if (x + cell.cx > FCellColumns * cell.cx) x = 0, y += cell.cy;
      if (item->Visible()) {
        PlaceVisible(group, item, VisibleCount, {x + dx, y + dy, x + cell.cx + dx, y + cell.cy + dy});
        x += cell.cx;
        usedBottom = y + cell.cy;
      } else {
        PlaceInvisible(item, {x + dx, y + dy, x + dx, y + cell.cy + dy});
      }
      if (item->Focused()) remembered = item;
    }
  } else if (group->Visible()) {
    TBriskItem* focused = selection->FocusedItem();
    if (focused && focused->OwnerGroup() == group) selection->SetFocusedItem(owner->Groups()->NextVisibleItem(focused));
    // Only this group's own focused item can need this group to grow.
    if (selection->FocusedItem() && selection->FocusedItem()->OwnerGroup() == group) remembered = selection->FocusedItem();
  }
  FCellRows = FCellColumns < 1 ? 0 : group->ItemCount() / FCellColumns + (group->ItemCount() % FCellColumns ? 1 : 0);
  // A hidden group takes no room: the next group starts where it would have.
  if (group->Visible()) rect.bottom += m.H + m.F + usedBottom + (group->Expanded() ? 2 * ExtraPadding() : 0);
  if (!group->Visible()) {
    for (int i = 0; i < group->ItemCount() && selection->SelectedCount() > 0; ++i)
      group->Items()->Items(i)->SetSelected(false);
    if (TBriskItem* focused = selection->FocusedItem(); focused && focused->OwnerGroup() == group)
      focused->SetFocused(false);
  }
  if (group->VisibleCount() == 0) FCellColumns = FCellRows = 0;
  rect = OffsetRectBy(rect, 0, below);
  group->SetDisplayRect(rect);
  TBriskGroups* groups = owner->Groups();
  if (remembered && (selection->GrowAllGroupsForFocus || group == groups->LastGroup())) {
    TBriskRectArrayObject rects;
    remembered->ItemRectArray(nullptr, owner->ViewCanvas(), rects);
    if (rects.FullCaptionArea.bottom > rect.bottom - m.F) {
      rect.bottom += rects.FullCaptionArea.bottom - remembered->DisplayRect().bottom;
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
  const int itemsRight = right ? right - m.R : 0;
  gui::TRect rect{0, top, right, top};
  ResetVisibleList(group);
  if (group->Visible()) {
    if (group->Expanded() && group->ItemCount() > 0) {
      const bool last = group == owner->Groups()->LastGroup();
      int y = top + m.H;
      for (TBriskCollectionItem* entry : group->Items()->List()) {
        auto* item = static_cast<TBriskItem*>(entry);
        if (item->Visible()) {
          PlaceVisible(group, item, VisibleCount, {m.L, y, itemsRight, y + rowHeight});
          y += rowHeight;
        } else {
          PlaceInvisible(item, {m.L, y, itemsRight, y});
        }
        rect.bottom = item->DisplayRect().bottom + (last ? 4 : m.F);
      }
    } else {
      rect = {0, top, right, top + m.H + m.F};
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
  gui::TRect rect{left, 0, left, height};
  ResetVisibleList(group);
  group->SetDisplayRect(rect);
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0) {
    FCellRows = std::max(1, (height - m.F - m.H - 1) / cell.cy);
    FCellColumns = 1;
    int x = left + m.L, y = m.H;
    for (TBriskCollectionItem* entry : group->Items()->List()) {
      auto* item = static_cast<TBriskItem*>(entry);
      if (!item->Visible()) {
        PlaceInvisible(item, {x, y, x, y + cell.cy});
        continue;
      }
      // A cell that would reach the footer starts the next column; CellRows cells fit in one.
      if (y + cell.cy >= height - m.F && y > m.H) {
        x += cell.cx;
        y = m.H;
        ++FCellColumns;
      }
      PlaceVisible(group, item, VisibleCount, {x, y, x + cell.cx, y + cell.cy});
      y += cell.cy;
    }
    rect.right = x + cell.cx + m.R;
  }
  if (group->VisibleCount() == 0) {
    // Wide enough for the group's header.
    TBriskRectArrayObject rects;
    int caption = 0;
    caption = shell::TextExtentForFont(group->Caption(), owner->GroupFont()).cx;
    group->View()->Layout(group, emkHeader, rects, group->BoundsRectTopMargin());
    FCellColumns = FCellRows = 0;
    rect.right = m.L + m.R + rects.ImageArea.right + group->CaptionIndent() + caption;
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
  ResetVisibleList(group);
  const TMargins m = MarginsOf(group);
  TBriskColumns* columns = owner->Header()->Columns();
  const int columnCount = columns->Count();
  // Without header columns no item has a place: the group shows as collapsed.
  if (group->Visible() && group->Expanded() && group->ItemCount() > 0 && columnCount > 0) {
    const int rowHeight = CellOf(CellSize()).cy;
    int t = top + m.H, b = t + rowHeight, c = 0;
    for (TBriskCollectionItem* entry : group->Items()->List()) {
      auto* item = static_cast<TBriskItem*>(entry);
      if (item->Visible()) {
        const gui::TRect& column = columns->Columns(c)->DisplayRect();
        PlaceVisible(group, item, VisibleCount, {m.L + column.left, t, m.L + column.right, b});
        if (++c == columnCount) c = 0, t += rowHeight, b += rowHeight;
      } else {
        PlaceInvisible(item, {m.L, t, m.L, t});
      }
      // An invisible item's empty cell sits at its row's top: it never shortens the group.
      rect.bottom = std::max(rect.bottom, item->DisplayRect().bottom + m.F);
    }
  } else if (group->Visible()) {
    rect.bottom = top + m.H + m.F;
  }
  group->SetDisplayRect(rect);
  FCellColumns = columnCount;
  FCellRows = columnCount ? (group->VisibleCount() + columnCount - 1) / columnCount : 0;
}

}  // namespace lv
