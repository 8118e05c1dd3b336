// Hints and tooltips.
#include "platform/gui/Forms.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// Supplies the tree's hint defaults: the stored animation setting, empty node hint and tooltip
// texts with the line break style left untouched, and the standard hint window class.
THintAnimationType TBaseVirtualTree::EffectiveHintAnimation() { return FHintAnimation; }
std::u16string TBaseVirtualTree::DoGetNodeHint(PVirtualNode, TColumnIndex, TVTTooltipLineBreakStyle&) { return {}; }
std::u16string TBaseVirtualTree::DoGetNodeTooltip(PVirtualNode, TColumnIndex, TVTTooltipLineBreakStyle&) { return {}; }
gui::TClass TBaseVirtualTree::GetHintWindowClass() { return gui::THintWindow::StaticClass(); }

}  // namespace vt
