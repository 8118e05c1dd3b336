/*
 * Stores the tree's scroll bar settings and re-creates its window when the choice of bars or their
 * constant visibility changes. Setting either to the value it has leaves the window alone.
 */
#include "tree/ScrollBarOptions.h"

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {

void TScrollBarOptions::RecreateOwner() {
  if (FOwner && FOwner->IsReady()) FOwner->RecreateWnd();
}

void TScrollBarOptions::SetAlwaysVisible(bool Value) {
  if (FAlwaysVisible == Value) return;
  FAlwaysVisible = Value;
  RecreateOwner();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateOwner();
}

void TScrollBarOptions::SetScrollBarStyle(TScrollBarStyle Value) {
  TreeAssert(Value == sbmRegular,
             "Flat scrollbars styles are disabled. Enable UseFlatScrollbars in VTConfig.inc forflat scrollbar support.");
  FScrollBarStyle = Value;
}

void TScrollBarOptions::Assign(const gui::TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TScrollBarOptions*>(Source)) {
    // These two go through their setters so that the window follows, which can re-create it twice
    // when both differ. The increments are stored directly, as they do not touch the window.
    SetAlwaysVisible(source->FAlwaysVisible);
    FHorizontalIncrement = source->FHorizontalIncrement;
    SetScrollBars(source->FScrollBars);
    SetScrollBarStyle(source->FScrollBarStyle);
    FVerticalIncrement = source->FVerticalIncrement;
    return;
  }
  inherited::Assign(Source);
}

// Also the object whose window RecreateOwner rebuilds; it may be null there.
const gui::TPersistent* TScrollBarOptions::GetOwner() const { return FOwner; }

QUORVEX_PUBLISHED_DEF(TScrollBarOptions,
    QUORVEX_PROPERTY(AlwaysVisible).Default(false), QUORVEX_PROPERTY(HorizontalIncrement).Default(20),
    QUORVEX_PROPERTY(ScrollBars).Default(ssBoth), QUORVEX_PROPERTY(ScrollBarStyle).Default(sbmRegular),
    QUORVEX_PROPERTY(VerticalIncrement).Default(20))

}  // namespace vt
