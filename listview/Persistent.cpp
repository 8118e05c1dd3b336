/*
 * Creates a painter's canvas store on first use and keeps a group margin's size and visibility,
 * rebuilding the owner's groups when a setter changes either.
 */
#include "listview/Persistent.h"

#include "listview/Groups.h"
#include "listview/ViewClasses.h"

namespace lv {

TBriskCanvasStore* TBriskOwnedPersistentView::CanvasStore() {
  if (!FCanvasStore) FCanvasStore = std::make_unique<TBriskCanvasStore>();
  return FCanvasStore.get();
}

void TBriskMargin::SetSize(int Value) {
  // Negatives become 0 before the comparison, so -5 on the default 30 stores 0 and rebuilds, while
  // repeating it does nothing.
  if (Value < 0) Value = 0;
  if (Value == FSize) return;
  FSize = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TBriskMargin::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

int TBriskMargin::RuntimeSize() const {
  return FVisible && OwnerListview() && OwnerListview()->ShowGroupMargins() ? FSize : 0;
}

void TBriskMargin::Assign(const gui::TPersistent* Source) {
  if (const auto* margin = dynamic_cast<const TBriskMargin*>(Source)) {
    FSize = margin->FSize;
    FVisible = margin->FVisible;
  }
}

}  // namespace lv
