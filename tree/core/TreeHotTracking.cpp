// The node under the mouse: hot tracking for hot painting, the cursor it asks for, and
// what leaving the window forgets.
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

bool Panning(TVirtualTreeStates States) { return States.Contains(tsWheelPanning) || States.Contains(tsWheelScrolling); }

}  // namespace

void TBaseVirtualTree::DoHotChange(PVirtualNode Old, PVirtualNode New) { OnHotChange(this, Old, New); }

void TBaseVirtualTree::DoGetCursor(TCursor& Cursor) { OnGetCursor(this, Cursor); }

// Turns a mouse position into a node and column, or no node, and repaints as little as it can. The
// old hot node is invalidated when it is left, the new one once at the end, after its button state
// is known.
void TBaseVirtualTree::HandleHotTrack(int X, int Y) {
  TNodeHitInfo hit;
  GetHitTestInfoAt(X, Y, true, hit);
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const bool hotTrack = options->PaintOptions().Contains(toHotTrack);
  const bool repaints = hotTrack || options->MiscOptions().Contains(toCheckSupport);
  TNodeHitPositions hotPositions{hpOnLabel, hpOnCheckBox};
  if (ExplorerThemeActive()) hotPositions.Include(hpOnButtonExact);
  PVirtualNode node = hit.HitNode;
  // Without full row selection a hit on the indent or the empty part of a row counts as no node.
  // FHotColumn still follows the mouse there.
  if ((hit.HitPositions * hotPositions).Empty() && !options->SelectionOptions().Contains(toFullRowSelect)) node = nullptr;
  const bool nodeChanged = node != FHotNode;
  if (nodeChanged || hit.HitColumn != FHotColumn) {
    // Runs while FHotNode still holds the old node. A move to another column of the same node also
    // comes here, so Old and New can be equal.
    DoHotChange(FHotNode, node);
    if (FHotNode && repaints) InvalidateNode(FHotNode);
    FHotNode = node;
    FHotColumn = hit.HitColumn;
  }
  if (!FHotNode) {
    FHotNodeButtonHit = false;
    return;
  }
  const bool buttonHit = hotTrack && hit.HitPositions.Contains(hpOnButtonExact);
  // Moving between the button and the label of one node leaves nodeChanged false, so the button
  // state has to be compared separately.
  if ((nodeChanged && repaints) || buttonHit != FHotNodeButtonHit) {
    FHotNodeButtonHit = buttonHit;
    InvalidateNode(FHotNode);
  }
}

void TBaseVirtualTree::RepaintNode(PVirtualNode Node) {
  if (!Node || Node == FRoot || !HandleAllocated()) return;
  const TRect r = GetNodeDisplayRect(Node, NoColumn, false);
  if (IsRectEmpty(&r)) return;
  RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE | RDW_VALIDATE | RDW_NOCHILDREN);
}

void TBaseVirtualTree::WMSetCursor(TMessage& Message) {
  // Only the client area: the header and the scroll bars keep their own cursors.
  if (reinterpret_cast<HWND>(Message.WParam) != Handle() || int16_t(LOWORD(Message.LParam)) != HTCLIENT ||
      IsDesigning() || Panning(FStates) || !Screen || Screen->Cursor() != crDefault)
    return inherited::Dispatch(Message);
  // Later choices override earlier ones: the tree's own cursor, then the hot cursor or, ahead of
  // that, the row resize cursor, and last whatever the event handler puts in.
  TCursor cursor = Cursor();
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  TNodeHitInfo hit;
  GetHitTestInfoAt(p.x, p.y, true, hit);
  PVirtualNode edgeNode = nullptr;
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  if (options->MiscOptions().Contains(toNodeHeightResize) && OnFixedColumnEdge(hit, edgeNode) && edgeNode)
    cursor = crVertSplit;
  else if (options->PaintOptions().Contains(toHotTrack) && FHotNode && FHotCursor != crDefault)
    cursor = FHotCursor;
  DoGetCursor(cursor);
  win::SetCursor(Screen->Cursors(cursor));
  // A nonzero result tells Windows the cursor is set. The inherited handler is skipped, as it
  // could replace it.
  Message.Result = 1;
}

void TBaseVirtualTree::CMMouseLeave(TMessage& Message) {
  ResetLastHintRect();
  // Wheel panning goes on outside the window, so its timer and scroll states must survive the
  // mouse leaving.
  if (Panning(FStates)) {
    DoStateChange({}, {tsHint});
  } else {
    StopTimer(ScrollTimer);
    DoStateChange({}, {tsHint, tsScrolling, tsScrollPending});
  }
  if (FHotNode) {
    DoHotChange(FHotNode, nullptr);
    const TCustomVirtualTreeOptions* options = TreeOptionsObject();
    if (options->PaintOptions().Contains(toHotTrack) || options->MiscOptions().Contains(toCheckSupport))
      InvalidateNode(FHotNode);
    // Cleared last, because the event and the invalidation above still need the node.
    // FHotNodeButtonHit may stay set; PaintNodeButton ignores it for a node that is not FHotNode.
    FHotNode = nullptr;
  }
  Header()->Columns()->ResetMouseIndexes();
  inherited::Dispatch(Message);
}

}  // namespace vt
