#pragma once
// The questions the skinning asks about a component before it works on it.
#include <cstdint>

#include "platform/gui/rtl/Component.h"

namespace skin {

// Windows the skinning makes for itself carry this tag; the hook and the adapters leave them be.
inline constexpr int32_t OwnWindowTag = -98;

// True for a component being destroyed, and for nil: there is nothing left to work on.
inline bool Going(const gui::TComponent* Component) {
  return !Component || Component->ComponentState().Contains(gui::csDestroying);
}

// True for a component in design mode; false for nil.
inline bool Designing(const gui::TComponent* Component) {
  return Component && Component->ComponentState().Contains(gui::csDesigning);
}

}  // namespace skin
