#pragma once
// What a form's control adapter keeps for every control it skins, whatever does the skinning:
// the control, the skin data that paints it, and the adapter the item belongs to.
#include <memory>

#include "skin/engine/data/CommonData.h"

namespace gui {
class TControl;
}

namespace skin {

class TacCtrlAdapter;

class TacControlItem {
public:
  // The skin data has the owner's manager and the item's control kind.
  TacControlItem(TacCtrlAdapter* Owner, gui::TControl* Control);
  TacControlItem(const TacControlItem&) = delete;
  TacControlItem& operator=(const TacControlItem&) = delete;

  gui::TControl* FControl = nullptr;
  std::unique_ptr<TsCommonData> FSkinData;
  TacCtrlAdapter* FOwnerAdapter = nullptr;

protected:
  // The control becomes the skin data's owner control and owner object; the owner adapter
  // hears when it goes.
  void TakeControl(gui::TControl* Control);
  // The control is going: nothing may reach it any more.
  void ForgetControl();
};

}  // namespace skin
