#include "listview/Startup.h"

#include "listview/StoredObjects.h"
#include "platform/gui/Object.h"

namespace lv {

void InitializeBriskListview() {
  gui::RegisterClasses({TBriskGroup::StaticClass(), TBriskGroupStored::StaticClass(),
                        TBriskGroupTaskPanel::StaticClass(), TBriskItem::StaticClass(),
                        TBriskItemStored::StaticClass(), TBriskColumn::StaticClass(),
                        TBriskColumnStored::StaticClass()});
}

void FinalizeBriskListview() {}

const gui::TModule BriskListviewModule{"BriskListview", InitializeBriskListview, FinalizeBriskListview};

}  // namespace lv
