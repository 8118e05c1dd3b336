#pragma once
// TacAdapterItem: what a form's control adapter keeps for one windowed control: the control,
// the skin data its window adapter paints from, and that adapter, chosen by the first of the
// manager's class lists that names the control's class.
#include <memory>

#include "skin/adapters/MainWnd.h"
#include "skin/engine/CommonData.h"

namespace gui {
class TWinControl;
}

namespace skin {

class TacCtrlAdapter;

class TacAdapterItem {
public:
  TacAdapterItem(TacCtrlAdapter* Owner, gui::TWinControl* Control);
  // The adapter goes first: it gives the control its window procedure back.
  ~TacAdapterItem();
  TacAdapterItem(const TacAdapterItem&) = delete;
  TacAdapterItem& operator=(const TacAdapterItem&) = delete;

  // Gives the control the adapter of its class's list, with the item's section (empty: the
  // adapter's default). No adapter for a control of our own windows (Tag -98), without a
  // window or parent, already skinned, of an unlisted class or one listed only as a speed
  // button, or without a manager.
  void HookControl(gui::TWinControl* Control);
  // The adapter exists and is attached.
  bool Alive() const { return FAdapter && !FAdapter->Detached; }

  gui::TWinControl* FControl = nullptr;
  std::unique_ptr<TsCommonData> FSkinData;
  TacCtrlAdapter* FOwnerAdapter = nullptr;
  std::unique_ptr<TacMainWnd> FAdapter;
};

}  // namespace skin
