/*
 * Keeps a tree's colours in one array and lets the tree react when one changes. The constructor
 * fills the array by index, the named properties read and write it through the same indexes, and a
 * changed value leads to the repaint that its index calls for. Assign copies the whole array
 * instead, with at most one repaint.
 */
#include "tree/TreeColors.h"

#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

TVTColors::TVTColors(TBaseVirtualTree* AOwner)
    : FOwner(AOwner),
      FColors{clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace, clBtnShadow, clBtnFace, clBtnFace,
              clWindowText, clHighlight, clBtnFace, clHighlight, clHighlight, clHighlight, clBtnShadow} {}

void TVTColors::SetColorByIndex(int Index, TColor Value) {
  // An unchanged value ends here too, which spares the tree a needless repaint.
  if (Index < 0 || Index >= Count || FColors[size_t(Index)] == Value) return;
  FColors[size_t(Index)] = Value;
  // Before the tree is ready the colour is just stored.
  if (!FOwner || !FOwner->IsReady()) return;
  constexpr int kTreeLine = 5, kBorder = 7;
  // The bitmaps are rebuilt before the Invalidate below, so the repaint finds them in the new
  // colour.
  if (Index == kTreeLine) FOwner->PrepareBitmaps(true, false);
  if (Index == kBorder)
    win::RedrawWindow(FOwner->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_NOERASE | win::RDW_NOCHILDREN | win::RDW_FRAME);
  else
    FOwner->Invalidate();
}

void TVTColors::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TVTColors*>(Source)) {
    FColors = source->FColors;
    // Inside an update bracket the repaint is left to EndTreeUpdate.
    if (FOwner && FOwner->UpdateCount() == 0) FOwner->Invalidate();
    return;
  }
  inherited::Assign(Source);
}

const TPersistent* TVTColors::GetOwner() const { return FOwner; }

#define QUORVEX_VT_COLOR_PROP(Name, Value) QUORVEX_PROPERTY(Name).Type(gui::ColorTypeInfo()).Default(gui::Value)

// These defaults repeat the constructor's values, by name here and by index there: HotColor is
// entry 8, clWindowText in both. Change the two together.
QUORVEX_PUBLISHED_DEF(TVTColors,
    QUORVEX_VT_COLOR_PROP(BorderColor, clBtnFace), QUORVEX_VT_COLOR_PROP(DisabledColor, clBtnShadow),
    QUORVEX_VT_COLOR_PROP(DropMarkColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(DropTargetColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(DropTargetBorderColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(FocusedSelectionColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(FocusedSelectionBorderColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(GridLineColor, clBtnFace),
    QUORVEX_VT_COLOR_PROP(HeaderHotColor, clBtnShadow), QUORVEX_VT_COLOR_PROP(HotColor, clWindowText),
    QUORVEX_VT_COLOR_PROP(SelectionRectangleBlendColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(SelectionRectangleBorderColor, clHighlight),
    QUORVEX_VT_COLOR_PROP(TreeLineColor, clBtnShadow),
    QUORVEX_VT_COLOR_PROP(UnfocusedSelectionColor, clBtnFace),
    QUORVEX_VT_COLOR_PROP(UnfocusedSelectionBorderColor, clBtnFace))
#undef QUORVEX_VT_COLOR_PROP

}  // namespace vt
