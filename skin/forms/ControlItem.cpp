/*
 * Ties one control to its skin data and unties it again; the constructor records the control in
 * the item alone, and TakeControl passes it on to the skin data.
 */
#include "skin/forms/ControlItem.h"

#include "platform/gui/controls/Controls.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/forms/CtrlAdapter.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

TacControlItem::TacControlItem(TacCtrlAdapter* Owner, gui::TControl* Control)
    : FControl(Control), FSkinData(std::make_unique<TsCommonData>(nullptr, true)), FOwnerAdapter(Owner) {
  FSkinData->FCtrlKind = ckAdapterItem;
  FSkinData->SetSkinManager(Owner->OwnerProvider.Manager());
}

void TacControlItem::TakeControl(gui::TControl* Control) {
  FControl = Control;
  FSkinData->FControl = Control;
  FSkinData->FHost = Control;
  FOwnerAdapter->Watch(Control);
}

// The item and its skin data can outlive the control, so all three pointers are cleared together.
void TacControlItem::ForgetControl() {
  FControl = nullptr;
  FSkinData->FControl = nullptr;
  FSkinData->FHost = nullptr;
}

}  // namespace skin
