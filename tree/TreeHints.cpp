// Hints, tooltips and the animation loop.
#include "platform/gui/Forms.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::Animate(uint32_t, uint32_t, void*, void*) {}
THintAnimationType TBaseVirtualTree::EffectiveHintAnimation() { return FHintAnimation; }
std::u16string TBaseVirtualTree::DoGetNodeHint(PVirtualNode, TColumnIndex, TVTTooltipLineBreakStyle&) { return {}; }
std::u16string TBaseVirtualTree::DoGetNodeTooltip(PVirtualNode, TColumnIndex, TVTTooltipLineBreakStyle&) { return {}; }
gui::TClass TBaseVirtualTree::GetHintWindowClass() { return gui::THintWindow::StaticClass(); }

}  // namespace vt
