#include "listview/Groups.h"

#include "listview/Group.h"

namespace lv {

TBriskGroups::TBriskGroups(TCustomBriskListview* AOwner) : TBriskCollection(AOwner) {
  SetItemClass(TBriskGroup::StaticClass());
}

TBriskGroup* TBriskGroups::Groups(int Index) const { return static_cast<TBriskGroup*>(Items(Index)); }

void TBriskGroups::Rebuild(bool Force) {
  if (OwnerListview()) OwnerListview()->RebuildGroups(Force);
}

bool TBriskGroups::Rebuilding() const { return OwnerListview() && OwnerListview()->Rebuilding(); }

gui::TRect TBriskGroups::ViewRect() const {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Visible()) return {0, 0, Items(i)->DisplayRect().right, Items(i)->DisplayRect().bottom};
  return {};
}

}  // namespace lv
