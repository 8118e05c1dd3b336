#pragma once
// TCustomVirtualExplorerCombobox: the address-bar control of the shell namespace that an
// explorer tree can follow through a change link. So far only the control itself exists:
// trees name it in their ExplorerComboBox property and link to it.
#include "platform/gui/Controls.h"

namespace vet {

class TCustomVirtualExplorerCombobox : public gui::TCustomControl {
  QUORVEX_CLASS(TCustomVirtualExplorerCombobox, gui::TCustomControl)

public:
  using gui::TCustomControl::TCustomControl;
};

}  // namespace vet
