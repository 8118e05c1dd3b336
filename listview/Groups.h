#pragma once
// TBriskGroups: the control's collection of groups.
#include "listview/BriskCollection.h"

namespace lv {

class TBriskGroup;
class TBriskItem;

// Which items an item scan takes; any other value takes every item.
enum TBriskScanKind : int {
  eskAll = 0,
  eskVisible = 1,
  eskInitialized = 2,
  // Visible, and the control's navigation filter lets it through.
  eskFiltered = 4,
};

class TBriskGroups : public TBriskCollection {
  QUORVEX_CLASS(TBriskGroups, TBriskCollection)

public:
  explicit TBriskGroups(TCustomBriskListview* AOwner);

  TBriskGroup* Groups(int Index) const;
  // nil when there is none (with VisibleOnly: no visible one).
  TBriskGroup* FirstGroup(bool VisibleOnly = false) const;
  TBriskGroup* FirstVisibleGroup() const { return FirstGroup(true); }
  TBriskGroup* LastGroup(bool VisibleOnly = false) const;
  TBriskGroup* LastVisibleGroup() const { return LastGroup(true); }
  // The entry of the visible list; nil outside it.
  TBriskGroup* VisibleGroup(int Index);
  // The first (last) item of the kind over all groups, collapsed and disabled ones too.
  // These scans know the visible and initialized kinds only.
  TBriskItem* FirstItem(int Kind = eskAll) const;
  TBriskItem* FirstVisibleItem() const { return FirstItem(eskVisible); }
  TBriskItem* LastItem(int Kind = eskAll) const;
  // The item of the kind after (before) Item, entering only expanded, enabled groups.
  TBriskItem* NavigateItem(TBriskItem* Item, int Kind, bool Backward) const;
  TBriskItem* NextVisibleItem(TBriskItem* Item) const { return NavigateItem(Item, eskVisible, false); }
  TBriskItem* PrevVisibleItem(TBriskItem* Item) const { return NavigateItem(Item, eskVisible, true); }
  // Items of all groups together.
  int ItemCount() const;
  // The first visible, enabled group whose DisplayRect holds Point.
  TBriskGroup* GroupByPoint(gui::TPoint Point) const;
  // The item at Point of the group there, visible or not; nil outside the groups.
  TBriskItem* ItemByPoint(gui::TPoint Point) const;
  gui::TClass FamilyClass() const override;
  // While above 0, re-indexing waits unless forced.
  int LockCount() const { return FLockCount; }
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  // The control's layout rebuild.
  void Rebuild(bool Force);
  bool Rebuilding() const;
  // The cell height of the first group's grid; 0 without groups.
  int CellHeight() const;
  // (0, 0, right, bottom) of the last visible group; empty when none is visible.
  gui::TRect ViewRect() const;

private:
  // Whether Item is taken by a scan of Kind; Filter lets the navigation filter decide.
  bool Qualifies(TBriskItem* Item, int Kind, bool Filter) const;

  int FLockCount = 0;
};

}  // namespace lv
