#pragma once
// The manifest component: asks for the themed look of the common controls. This platform
// draws the classic look only, so it changes nothing; form descriptions may hold one.
#include "platform/gui/rtl/Component.h"

namespace gui {

class TXPManifest : public TComponent {
  QUORVEX_CLASS(TXPManifest, TComponent)

public:
  using TComponent::TComponent;
};

}  // namespace gui
