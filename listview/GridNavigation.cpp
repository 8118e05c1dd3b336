// Keyboard navigation between the cells the grid layouts placed, across group boundaries,
// and the insertion point of a drop.
#include <algorithm>

#include "listview/CellSize.h"
#include "listview/GridLayouts.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Item.h"
#include "listview/ViewItem.h"
#include "platform/win/gdi/RectArithmetic.h"

namespace lv {

namespace {

// The nearest group before (Step -1) or after (Step 1) From whose visible list holds more
// than Count items; nil when there is none.
TBriskGroup* NearestGroup(TBriskGroup* From, int Step, int Count = 0) {
  TBriskGroups* groups = static_cast<TBriskGroups*>(From->Collection());
  // Count is an index the caller wants to use: with Count 2 a group needs at least 3 visible
  // items, so that its index 2 exists. Hidden and shorter groups are stepped over.
  for (int g = From->Index() + Step; g >= 0 && g < groups->Count(); g += Step) {
    TBriskGroup* group = groups->Groups(g);
    if (group->Visible() && group->VisibleCount() > Count) return group;
  }
  return nullptr;
}

// Out-of-range indexes give nil, so callers can pass index - 1 or index + 1 unchecked and take nil
// as the sign to try another group.
TBriskItem* VisibleAt(TBriskGroup* Group, int Index) {
  return Index >= 0 && Index < Group->VisibleCount() ? Group->VisibleItems()[size_t(Index)] : nullptr;
}

// A visible item at Point, or nil.
TBriskItem* VisibleItemAt(TBriskGroups* Groups, gui::TPoint Point) {
  TBriskItem* item = Groups->ItemByPoint(Point);
  return item && item->Visible() ? item : nullptr;
}

}  // namespace

TBriskItem* TBriskGridGroup::PrevInGroups(TBriskItem* Item) const {
  TBriskGroup* group = Item->OwnerGroup();
  if (TBriskItem* previous = VisibleAt(group, Item->VisibleIndexInGroup() - 1)) return previous;
  TBriskGroup* before = NearestGroup(group, -1);
  // NearestGroup returns only groups with at least one visible item, so back() has an element to
  // return.
  return before ? before->VisibleItems().back() : nullptr;
}

TBriskItem* TBriskGridGroup::NextInGroups(TBriskItem* Item) const {
  TBriskGroup* group = Item->OwnerGroup();
  if (TBriskItem* next = VisibleAt(group, Item->VisibleIndexInGroup() + 1)) return next;
  TBriskGroup* after = NearestGroup(group, 1);
  return after ? after->VisibleItems().front() : nullptr;
}

// Steps left cell by cell from Point, as far as Item's own column reaches.
TBriskItem* TBriskGridGroup::SearchLeftward(TBriskItem* Item, gui::TPoint Point) const {
  TBriskGroups* groups = OwnerListview()->Groups();
  const int width = CellSize() ? CellSize()->Width() : 1;
  // Column 2 gives three probes, at x, x - width and x - 2 * width; a negative column still gets
  // the one at Point.
  for (int i = 0; i <= std::max(Item->ColumnPos(), 0); ++i)
    if (TBriskItem* found = VisibleItemAt(groups, {Point.x - i * width, Point.y})) return found;
  return nullptr;
}

// Left and right follow the visible order, up and down jump a whole row of indexes, and the page
// moves probe by coordinates. At the ends left and right return Item itself, up and down nil.
TBriskItem* TBriskGridGroup::AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction) {
  // Invisible items have no cell to move from.
  if (!Item || !Item->Visible() || !OwnerListview() || FCellColumns < 1) return nullptr;
  TBriskGroup* group = Item->OwnerGroup();
  TBriskGroups* groups = OwnerListview()->Groups();
  const int index = Item->VisibleIndexInGroup(), column = Item->ColumnPos();
  const int count = group->VisibleCount();
  const gui::TRect& cell = Item->DisplayRect();
  const int cellHeight = CellSize() ? CellSize()->Height() : 1;
  switch (Direction) {
    case eadLeft:
      if (TBriskItem* previous = PrevInGroups(Item)) return previous;
      return Item;
    case eadRight:
      if (TBriskItem* next = NextInGroups(Item)) return next;
      return Item;
    case eadUp: {
      if (index >= FCellColumns) return VisibleAt(group, index - FCellColumns);
      TBriskGroup* before = NearestGroup(group, -1);
      if (!before) return nullptr;
      const int total = before->VisibleCount();
      const int col = std::min(column, total - 1);
      TBriskGridGroup* grid = before->Grid();
      // The count of full rows is also the index of a partial last row. With 7 items in 3 columns
      // it is 2: column 0 lands on item 6, while column 1 would be index 7, so row 1 and its item
      // 4 are taken.
      const int rows = grid && grid->CellColumns() > 0 ? total / grid->CellColumns() : 0;
      const int row = col + rows * FCellColumns >= total ? rows - 1 : rows;
      return VisibleAt(before, std::clamp(col + row * FCellColumns, 0, total - 1));
    }
    case eadDown: {
      // Item 4 of 7 in 3 columns: 4 + 3 is past the end, but row 1 is not the last row, so item 6
      // is chosen below.
      if (index + FCellColumns < count) return VisibleAt(group, index + FCellColumns);
      // Above an empty cell of a shorter last row: that row's last item.
      if (index / FCellColumns < (count - 1) / FCellColumns) return VisibleAt(group, count - 1);
      TBriskGroup* after = NearestGroup(group, 1);
      if (!after) return nullptr;
      return VisibleAt(after, std::min(column, after->VisibleCount() - 1));
    }
    case eadPageDown: {
      gui::TPoint point{cell.left, cell.top + OwnerListview()->ClientHeight()};
      // The cap keeps a page past the end within the last item's label; bottom itself lies outside
      // the rectangle, hence the minus 1.
      if (TBriskItem* last = groups->LastItem()) point.y = std::min(point.y, last->ItemRect(nullptr, erkLabel).bottom - 1);
      if (TBriskItem* found = VisibleItemAt(groups, point)) return found;
      for (const int bottom = groups->ViewRect().bottom; point.y < bottom; point.y += cellHeight)
        if (TBriskItem* found = SearchLeftward(Item, point)) return found;
      return nullptr;
    }
    case eadPageUp: {
      gui::TPoint point{cell.right - 1, cell.bottom - OwnerListview()->ClientHeight()};
      if (TBriskGroup* first = groups->FirstVisibleGroup()) {
        const int padding = first->Grid() ? first->Grid()->ExtraPadding() : 0;
        // A target above the first visible group is lowered to that group's client top plus the
        // layout's extra padding, so that the probe starts inside the group.
        if (point.y < first->DisplayRect().top + padding) point.y = first->ClientRect().top + padding;
      }
      if (TBriskItem* found = VisibleItemAt(groups, point)) return found;
      // The search moves down toward the item, never past its own row.
      for (; point.y > 0 && point.y < cell.top; point.y += cellHeight)
        if (TBriskItem* found = SearchLeftward(Item, point)) return found;
      return nullptr;
    }
  }
  return nullptr;
}

TBriskItem* TBriskGridReportGroup::AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction) {
  if (!Item || !Item->Visible() || !OwnerListview()) return nullptr;
  TCustomBriskListview* owner = OwnerListview();
  TBriskGroups* groups = owner->Groups();
  // At least 1, since this is the step of the loops below and a step of 0 would never end them.
  const int rowHeight = std::max(CellSize() ? CellSize()->Height() : 1, 1);
  // Rows are hit where the item's own row lies across; the margin left of them holds none.
  const int x = Item->DisplayRect().left;
  switch (Direction) {
    case eadLeft:
    case eadRight:
      return TBriskGridGroup::AdjacentItem(Item, Direction);
    case eadUp: return groups->PrevVisibleItem(Item);
    case eadDown: return groups->NextVisibleItem(Item);
    case eadPageDown:
    case eadPageUp: {
      const gui::TRect viewport = owner->ViewportRect();
      const int height = gui::RectHeight(viewport);
      const bool down = Direction == eadPageDown;
      const int step = down ? -rowHeight : rowHeight;
      TBriskItem* found = nullptr;
      // Starts at the far edge of the viewport and comes back, so page down picks the lowest item
      // in view and page up the topmost.
      for (int y = down ? viewport.bottom - 2 : viewport.top + 1; !found && y >= viewport.top && y < viewport.bottom;
           y += step)
        found = VisibleItemAt(groups, {x, y});
      // Item is already at that edge, so a second search goes a page further. With height 200,
      // rows of 20 and a cell from 180 to 200, page down probes 379, 359 and so on to 199, which
      // lies in Item itself and ends as nil.
      if (found == Item) {
        found = nullptr;
        const gui::TRect& cell = Item->DisplayRect();
        // A page beyond the item, coming back toward it.
        for (int y = down ? cell.top - 1 + height : cell.bottom - 1 - height;
             !found && (down ? y > cell.top : y < cell.bottom); y += step)
          found = VisibleItemAt(groups, {x, y});
      }
      return found == Item ? nullptr : found;
    }
  }
  return nullptr;
}

TBriskItem* TBriskGridListGroup::AdjacentItem(TBriskItem* Item, TBriskAdjacentDirection Direction) {
  if (!Item || !Item->Visible() || !OwnerListview() || FCellRows < 1) return nullptr;
  TBriskGroup* group = Item->OwnerGroup();
  const int index = Item->VisibleIndexInGroup(), row = Item->RowPos(), rows = FCellRows;
  const int count = group->VisibleCount();
  switch (Direction) {
    case eadLeft: {
      if (index >= rows) return VisibleAt(group, index - rows);
      // Each row is tried in all earlier groups before the row above it, so a longer group further
      // away wins over a nearer short one.
      for (int r = row; r >= 0; --r)
        if (TBriskGroup* before = NearestGroup(group, -1, r)) {
          const int theirRows = std::max(before->Grid() ? before->Grid()->CellRows() : 1, 1);
          int lastColumn = before->VisibleCount() / theirRows;
          // With 7 items in columns of 3, row 0 takes column 2 and item 6; row 1 would be index 7,
          // so it falls back to column 1 and item 4.
          if (lastColumn * theirRows + r >= before->VisibleCount()) --lastColumn;
          return VisibleAt(before, lastColumn * theirRows + r);
        }
      return Item;
    }
    case eadRight: {
      // With 7 items in columns of 3, item 4 has no neighbour at index 7, but column 1 is not the
      // last, so item 6 answers.
      if (index + rows < count) return VisibleAt(group, index + rows);
      // Beside an empty cell of a shorter last column: that column's last item.
      if (index / rows < (count - 1) / rows) return VisibleAt(group, count - 1);
      for (int r = row; r >= 0; --r)
        if (TBriskGroup* after = NearestGroup(group, 1, r)) return VisibleAt(after, r);
      return Item;
    }
    case eadUp:
      if (TBriskItem* previous = PrevInGroups(Item)) return previous;
      return Item;
    case eadDown:
      if (TBriskItem* next = NextInGroups(Item)) return next;
      return Item;
    case eadPageDown: {
      // The page moves stay within the item's own column: with 3 rows and 5 items, page down takes
      // item 3 to 4, the end of a short column, and page up takes 4 back to 3.
      int target = index;
      while (target % rows != rows - 1 && target < count - 1) ++target;
      return VisibleAt(group, std::min(target, count - 1));
    }
    case eadPageUp: return VisibleAt(group, index - index % rows);
  }
  return nullptr;
}

TBriskGroup* TBriskGridGroup::InsertPosition(gui::TPoint Point, int& Index) {
  Index = -1;
  if (!OwnerListview()) return nullptr;
  TBriskGroup* group = OwnerListview()->Groups()->GroupByPoint(Point);
  if (!group) return nullptr;
  if (TBriskItem* item = group->ItemByPoint(Point)) {
    const gui::TRect& r = item->DisplayRect();
    // For a cell from 100 to 180 the middle is 140: a drop at 139 goes before the item, one at 140
    // after it. Over a part of the group without an item Index stays -1.
    Index = Point.x < r.left + gui::RectWidth(r) / 2 ? item->Index() : item->Index() + 1;
  }
  return group;
}

// The report offers no insertion point, so a caller gets nil and -1 wherever the drop lands.
TBriskGroup* TBriskGridReportGroup::InsertPosition(gui::TPoint, int& Index) {
  Index = -1;
  return nullptr;
}

TBriskGroup* TBriskGridListGroup::InsertPosition(gui::TPoint, int& Index) {
  Index = -1;
  return nullptr;
}

}  // namespace lv
