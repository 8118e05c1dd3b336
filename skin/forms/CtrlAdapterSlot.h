#pragma once
// The adapter of a form's child controls (CtrlAdapter.h) builds on the provider, so the
// provider makes it through this maker, which the form skinning's start-up fills. Until then
// a provider has none.
#include <memory>

#include "platform/gui/controls/ControlMessages.h"

namespace gui {
class TComponent;
class TWinControl;
}  // namespace gui

namespace skin {

class TsSkinProvider;

class TacCtrlAdapterBase {
public:
  virtual ~TacCtrlAdapterBase() = default;
  // Skins every control below Control (the whole form for nil).
  virtual void AddAllItems(gui::TWinControl* Control) = 0;
  virtual bool IsControlSkinnable(gui::TComponent* Component) = 0;
  // Skins one control with the adapter's default section.
  virtual void AddItem(gui::TWinControl* Control) = 0;
  // A skin command the provider hands on (SendToAdapter).
  virtual void HandleMessage(gui::TMessage& Message) = 0;
};

using TCtrlAdapterMaker = std::unique_ptr<TacCtrlAdapterBase> (*)(TsSkinProvider& Provider);
inline TCtrlAdapterMaker CtrlAdapterMaker = nullptr;

}  // namespace skin
