#pragma once
// TacGraphItem: what a form's control adapter keeps for one speed button: the button, the
// skin data its handler paints from, and the handler, which takes the button's WindowProc.
#include <memory>

#include "skin/adapters/SpeedButtonHandler.h"
#include "skin/engine/CommonData.h"

namespace skin {

class TacCtrlAdapter;

class TacGraphItem {
public:
  TacGraphItem(TacCtrlAdapter* Owner, gui::TControl* Control);
  // The handler goes first: it gives the button its WindowProc back.
  ~TacGraphItem();
  TacGraphItem(const TacGraphItem&) = delete;
  TacGraphItem& operator=(const TacGraphItem&) = delete;

  // Gives the button a handler in the item's section; none for our own controls (Tag -98).
  void HookControl(gui::TControl* Control);
  bool Alive() const { return ButtonHandler && !ButtonHandler->Detached; }

  gui::TControl* FControl = nullptr;
  std::unique_ptr<TsCommonData> FSkinData;
  TacCtrlAdapter* FOwnerAdapter = nullptr;
  std::unique_ptr<TacSpeedButtonHandler> ButtonHandler;
};

}  // namespace skin
