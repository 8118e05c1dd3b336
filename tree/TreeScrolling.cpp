// Scrolling: offsets, scroll bars, auto scroll and wheel panning.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::AdjustPanningCursor(int, int) {}
bool TBaseVirtualTree::CanAutoScroll() { return false; }
uint32_t TBaseVirtualTree::DetermineScrollDirections(int, int) { return 0; }
void TBaseVirtualTree::DoAutoScroll(int, int) {}
// Only reports the two distances. No offset is changed here, so the caller has to carry out the
// move itself.
void TBaseVirtualTree::DoScroll(int DeltaX, int DeltaY) { OnScroll(this, DeltaX, DeltaY); }
bool TBaseVirtualTree::DoSetOffsetXY(TPoint, uint32_t, const TRect*) { return false; }
// Bar and Show are copies and there is no result, so a handler learns about the scroll bar but
// cannot prevent or alter the change through this call.
void TBaseVirtualTree::DoShowScrollbar(int Bar, bool Show) { OnShowScrollbar(this, Bar, Show); }
void TBaseVirtualTree::DoTimerScroll() {}
win::LRESULT TBaseVirtualTree::PanningWindowProc(win::UINT, win::WPARAM, win::LPARAM) { return 0; }
void TBaseVirtualTree::StartWheelPanning(TPoint) {}
void TBaseVirtualTree::StopWheelPanning() {}
void TBaseVirtualTree::RefreshScrollBars(bool) {}

void TBaseVirtualTree::ScrollIntoViewFocused() {}
bool TBaseVirtualTree::ScrollNodeIntoView(PVirtualNode, bool, bool) { return false; }

}  // namespace vt
