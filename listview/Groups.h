#pragma once
// TBriskGroups: the control's collection of groups.
#include "listview/Collection.h"

namespace lv {

class TBriskGroup;

class TBriskGroups : public TBriskCollection {
  QUORVEX_CLASS(TBriskGroups, TBriskCollection)

public:
  explicit TBriskGroups(TCustomBriskListview* AOwner);

  TBriskGroup* Groups(int Index) const;
  gui::TClass FamilyClass() const override;
  // While above 0, re-indexing waits unless forced.
  int LockCount() const { return FLockCount; }
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  // The control's layout rebuild.
  void Rebuild(bool Force);
  bool Rebuilding() const;
  // (0, 0, right, bottom) of the last visible group; empty when none is visible.
  gui::TRect ViewRect() const;

private:
  int FLockCount = 0;
};

}  // namespace lv
