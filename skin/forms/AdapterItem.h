#pragma once
// TacAdapterItem: what a form's control adapter keeps for one windowed control: besides the
// control and its skin data, the window adapter chosen by the first of the manager's class
// lists that names the control's class.
#include <memory>

#include "platform/gui/controls/Controls.h"
#include "skin/adapters/MainWnd.h"
#include "skin/forms/ControlItem.h"

namespace skin {

class TacAdapterItem : public TacControlItem {
public:
  TacAdapterItem(TacCtrlAdapter* Owner, gui::TWinControl* Control) : TacControlItem(Owner, Control) {}
  gui::TWinControl* WinControl() const { return static_cast<gui::TWinControl*>(FControl); }

  // Gives the control the adapter of its class's list, with the item's section (empty: the
  // adapter's default). No adapter for a control of our own windows (Tag -98), without a
  // window or parent, already skinned, of an unlisted class or one listed only as a speed
  // button, or without a manager.
  void HookControl(gui::TWinControl* Control);
  // The adapter exists, and is attached (Alive) or was detached (Detached).
  bool Alive() const { return FAdapter && !FAdapter->Detached; }
  bool Detached() const { return FAdapter && FAdapter->Detached; }
  // Frees the adapter, which gives the control its window procedure back unless it is gone.
  void Release() { FAdapter.reset(); }
  bool Hooked() const { return FAdapter != nullptr; }
  // The control is going: the adapter, detached, leaves it alone when freed.
  void Forget() {
    if (FAdapter) FAdapter->Detached = true;
    ForgetControl();
  }

  // Freed before the skin data it paints from.
  TAdapterPtr<TacMainWnd> FAdapter;
};

}  // namespace skin
