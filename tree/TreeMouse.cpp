// Mouse and keys: clicks, check clicks, hot tracking, popup menus, node-height tracking.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::UpdateDrawSelectionRect(TPoint) {}
void TBaseVirtualTree::DoGetCursor(gui::TCursor& Cursor) { OnGetCursor(this, Cursor); }
gui::TPopupMenu* TBaseVirtualTree::DoGetPopupMenu(PVirtualNode, TColumnIndex, TPoint) { return nullptr; }
void TBaseVirtualTree::DoHotChange(PVirtualNode Old, PVirtualNode New) { OnHotChange(this, Old, New); }
bool TBaseVirtualTree::DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift) { bool doDefault = true;
  OnKeyAction(this, CharCode, Shift, doDefault);
  return doDefault; }
bool TBaseVirtualTree::DoNodeHeightDblClickResize(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint P) { bool allowed = true;
  OnNodeHeightDblClickResize(this, Node, Column, Shift, P, allowed);
  return allowed; }
bool TBaseVirtualTree::DoNodeHeightTracking(PVirtualNode Node, TColumnIndex Column, gui::TShiftState Shift, TPoint& TrackPoint, TPoint P) { bool allowed = true;
  OnNodeHeightTracking(this, Node, Column, Shift, TrackPoint, P, allowed);
  return allowed; }
void TBaseVirtualTree::DoPopupMenu(PVirtualNode, TColumnIndex, TPoint) {}
void TBaseVirtualTree::HandleHotTrack(int, int) {}
void TBaseVirtualTree::HandleMouseDblClick(gui::TMessage&, const TNodeHitInfo&) {}
void TBaseVirtualTree::HandleMouseDown(gui::TMessage&, TNodeHitInfo&) {}
void TBaseVirtualTree::HandleMouseUp(gui::TMessage&, const TNodeHitInfo&) {}
bool TBaseVirtualTree::HasPopupMenu(PVirtualNode, TColumnIndex, TPoint) { return false; }

void TBaseVirtualTree::MouseMove(TShiftState Shift, int X, int Y) { inherited::MouseMove(Shift, X, Y); }

}  // namespace vt
