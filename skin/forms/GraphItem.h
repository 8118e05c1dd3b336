#pragma once
// TacGraphItem: what a form's control adapter keeps for one speed button: besides the button
// and its skin data, the handler that takes the button's WindowProc.
#include <memory>

#include "skin/adapters/SpeedButtonHandler.h"
#include "skin/forms/ControlItem.h"

namespace skin {

class TacGraphItem : public TacControlItem {
public:
  using TacControlItem::TacControlItem;

  // Gives the button a handler in the item's section; none for our own controls (Tag -98).
  void HookControl(gui::TControl* Control);
  bool Alive() const { return ButtonHandler && !ButtonHandler->Detached; }
  bool Detached() const { return ButtonHandler && ButtonHandler->Detached; }
  void Release() { ButtonHandler.reset(); }
  bool Hooked() const { return ButtonHandler != nullptr; }
  // The control is going: the handler, detached, leaves it alone when freed.
  void Forget() {
    if (ButtonHandler) ButtonHandler->Detached = true;
    ForgetControl();
  }

  // Freed before the skin data it paints from.
  std::unique_ptr<TacSpeedButtonHandler> ButtonHandler;
};

}  // namespace skin
