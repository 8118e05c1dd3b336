#include "skin/forms/GraphItem.h"

#include "platform/gui/Controls.h"
#include "skin/engine/ControlKinds.h"
#include "skin/forms/CtrlAdapter.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

TacGraphItem::TacGraphItem(TacCtrlAdapter* Owner, gui::TControl* Control)
    : FControl(Control), FSkinData(std::make_unique<TsCommonData>(nullptr, true)), FOwnerAdapter(Owner) {
  FSkinData->FCtrlKind = ckAdapterItem;
  FSkinData->SetSkinManager(Owner->OwnerProvider.Manager());
}

TacGraphItem::~TacGraphItem() {
  ButtonHandler.reset();
  FSkinData.reset();
}

void TacGraphItem::HookControl(gui::TControl* Control) {
  if (!Control || Control->Tag() == OwnWindowTag) return;
  FControl = Control;
  FSkinData->FControl = Control;
  FSkinData->FHost = Control;
  ButtonHandler = std::make_unique<TacSpeedButtonHandler>(Control, true, FSkinData->SkinSection(),
                                                          FSkinData->SkinManager(), FSkinData.get());
}

}  // namespace skin
