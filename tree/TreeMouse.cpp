// Mouse and keys: clicks, check clicks, hot tracking, popup menus, node-height tracking.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// The answer starts as true, so default key handling goes ahead unless a handler clears the flag.
bool TBaseVirtualTree::DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift) { bool doDefault = true;
  OnKeyAction(this, CharCode, Shift, doDefault);
  return doDefault; }
// All arguments are copies; the handler's one way to influence the caller is the flag that becomes
// the result.
bool TBaseVirtualTree::DoNodeHeightDblClickResize(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint P) { bool allowed = true;
  OnNodeHeightDblClickResize(this, Node, Column, Shift, P, allowed);
  return allowed; }
// TrackPoint refers to the caller's own point while P is a copy, so an adjustment made during the
// event can reach the caller only through TrackPoint.
bool TBaseVirtualTree::DoNodeHeightTracking(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P) { bool allowed = true;
  OnNodeHeightTracking(this, Node, Column, Shift, TrackPoint, P, allowed);
  return allowed; }
bool TBaseVirtualTree::UpdateDrawSelectionRect(int, int) { return false; }
// Either state is enough: a selection rectangle that is still pending already counts as active.
bool TBaseVirtualTree::IsDrawSelectionActive() const { return FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting); }
TRect TBaseVirtualTree::DrawSelectionRect() const { return {}; }

void TBaseVirtualTree::MouseMove(TShiftState Shift, int X, int Y) { inherited::MouseMove(Shift, X, Y); }

}  // namespace vt
