// Update brackets and change notifications.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::DeferChangeEvent(PVirtualNode, TChangeReason) {}
void TBaseVirtualTree::ReportChange(PVirtualNode) {}
void TBaseVirtualTree::DoChangeEvent(PVirtualNode) {}
void TBaseVirtualTree::DoStructureChange(PVirtualNode, TChangeReason) {}
void TBaseVirtualTree::DoUpdating(TVTUpdateState State) { OnUpdating(this, State); }
void TBaseVirtualTree::ReportStructureChange(PVirtualNode, TChangeReason) {}
void TBaseVirtualTree::BeginTreeUpdate() {
  // Brackets nest: each call raises the count, but just the step from 0 to 1 reports usBegin and
  // sets tsUpdating.
  if (FUpdateCount++ == 0) {
    DoUpdating(usBegin);
    DoStateChange({tsUpdating});
  }
}
void TBaseVirtualTree::EndTreeUpdate() {
  // A surplus end call is ignored instead of taking the count below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    // tsUpdating is cleared before usEnd goes out, and the repaint comes last.
    DoStateChange({}, {tsUpdating});
    DoUpdating(usEnd);
    if (HandleAllocated()) Invalidate();
  }
}

}  // namespace vt
