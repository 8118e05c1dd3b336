/*
 * Takes a control over for the item first, then builds its button handler on the item's skin data,
 * which must therefore outlive the handler.
 */
#include "skin/forms/GraphItem.h"

#include "platform/gui/controls/Controls.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

void TacGraphItem::HookControl(gui::TControl* Control) {
  if (!Control || Control->Tag() == OwnWindowTag) return;
  TakeControl(Control);
  ButtonHandler = std::make_unique<TacSpeedButtonHandler>(Control, true, FSkinData->SkinSection(),
                                                          FSkinData->SkinManager(), FSkinData.get());
}

}  // namespace skin
