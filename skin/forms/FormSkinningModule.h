#pragma once
// The form skinning's start-up: it answers the skin engine's questions about skin providers
// (FormSkinningSlots.h) from here on; its shutdown empties those answers again and frees the
// window manager's library.
#include "platform/gui/rtl/ModuleInit.h"

namespace skin {

extern const gui::TModule FormSkinningModule;

}  // namespace skin
