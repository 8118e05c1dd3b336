/*
 * Finds groups and items in a list view by index, by point or by walking from one item to the
 * next. Item searches run through the groups in index order and through the items inside each,
 * with one shared test deciding which item counts. A search that finds nothing returns nullptr.
 * Layout work is passed on to the owning control, and the hit tests and the view extent rely on
 * the display rectangles stored in the groups.
 */
#include "listview/Groups.h"

#include "listview/CellSize.h"
#include "listview/Group.h"
#include "listview/Item.h"
#include "listview/ViewClasses.h"
#include "platform/win/gdi/RectArithmetic.h"

namespace lv {

TBriskGroups::TBriskGroups(TCustomBriskListview* AOwner) : TBriskCollection(AOwner) {
  // Groups() casts items to TBriskGroup without a check, so the item class set here has to stay
  // that type or one derived from it.
  SetItemClass(TBriskGroup::StaticClass());
}

TBriskGroup* TBriskGroups::Groups(int Index) const { return static_cast<TBriskGroup*>(Items(Index)); }

TBriskGroup* TBriskGroups::FirstGroup(bool VisibleOnly) const {
  for (int i = 0; i < Count(); ++i)
    if (!VisibleOnly || Items(i)->Visible()) return Groups(i);
  return nullptr;
}

TBriskGroup* TBriskGroups::LastGroup(bool VisibleOnly) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (!VisibleOnly || Items(i)->Visible()) return Groups(i);
  return nullptr;
}

TBriskGroup* TBriskGroups::VisibleGroup(int Index) {
  return Index >= 0 && Index < VisibleCount() ? static_cast<TBriskGroup*>(VisibleList()[size_t(Index)]) : nullptr;
}

// Kinds are compared as whole values, not as bits: 3 falls to the default and takes every item.
bool TBriskGroups::Qualifies(TBriskItem* Item, int Kind, bool Filter) const {
  switch (Kind) {
    case eskVisible:
      return Item->Visible();
    case eskInitialized:
      return Item->Initialized();
    case eskFiltered: {
      if (!Filter) return true;
      if (!Item->Visible()) return false;
      // Starts as true, so an item passes unless the control's filter turns it down.
      bool allow = true;
      int reserved = 0;
      if (OwnerListview()) OwnerListview()->DoItemNavigationFilter(Item, reserved, allow);
      return allow;
    }
    default:
      return true;
  }
}

TBriskItem* TBriskGroups::FirstItem(int Kind) const {
  for (int g = 0; g < Count(); ++g) {
    TBriskItems* items = Groups(g)->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (Qualifies(items->Items(i), Kind, false)) return items->Items(i);
  }
  return nullptr;
}

TBriskItem* TBriskGroups::LastItem(int Kind) const {
  for (int g = Count() - 1; g >= 0; --g) {
    TBriskItems* items = Groups(g)->Items();
    for (int i = items->Count() - 1; i >= 0; --i)
      if (Qualifies(items->Items(i), Kind, false)) return items->Items(i);
  }
  return nullptr;
}

// Starts one place beside Item and moves through the groups in one direction. Forward from the
// last of 5 items, p is 5, the inner loop does nothing and the search goes on at item 0 of the
// next group. Item's own group is passed over too if it is collapsed or disabled.
TBriskItem* TBriskGroups::NavigateItem(TBriskItem* Item, int Kind, bool Backward) const {
  if (!Item || !Item->OwnerGroup()) return nullptr;
  const int step = Backward ? -1 : 1;
  int g = Item->OwnerGroup()->Index();
  int p = Item->Index() + step;
  while (g >= 0 && g < Count()) {
    TBriskGroup* group = Groups(g);
    if (group->Expanded() && group->Enabled()) {
      TBriskItems* items = group->Items();
      for (; p >= 0 && p < items->Count(); p += step)
        if (Qualifies(items->Items(p), Kind, true)) return items->Items(p);
    }
    g += step;
    // Going backward, the next group is entered at its last item. The test on g keeps Groups()
    // from being asked for index -1 after the first group, and an empty group gives p = -1, which
    // the inner loop skips.
    p = Backward && g >= 0 ? Groups(g)->Items()->Count() - 1 : 0;
  }
  return nullptr;
}

int TBriskGroups::ItemCount() const {
  int count = 0;
  for (int g = 0; g < Count(); ++g) count += Groups(g)->Items()->Count();
  return count;
}

TBriskGroup* TBriskGroups::GroupByPoint(gui::TPoint Point) const {
  for (int g = 0; g < Count(); ++g) {
    TBriskGroup* group = Groups(g);
    if (group->Visible() && group->Enabled() && win::PtInRect(&group->DisplayRect(), Point)) return group;
  }
  return nullptr;
}

TBriskItem* TBriskGroups::ItemByPoint(gui::TPoint Point) const {
  TBriskGroup* group = GroupByPoint(Point);
  return group ? group->ItemByPoint(Point) : nullptr;
}

void TBriskGroups::Rebuild(bool Force) {
  if (OwnerListview()) OwnerListview()->RebuildGroups(Force);
}

bool TBriskGroups::Rebuilding() const { return OwnerListview() && OwnerListview()->Rebuilding(); }

// Both edges come from the last visible group alone; a wider group before it does not count.
gui::TRect TBriskGroups::ViewRect() const {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Visible()) return {0, 0, Items(i)->DisplayRect().right, Items(i)->DisplayRect().bottom};
  return {};
}

int TBriskGroups::CellHeight() const {
  // The first group speaks for all of them, even when it is hidden.
  if (Count() == 0) return 0;
  TBriskGridGroup* grid = Groups(0)->Grid();
  TBriskCellSize* size = grid ? grid->CellSize() : nullptr;
  return size ? size->Height() : 0;
}

}  // namespace lv
