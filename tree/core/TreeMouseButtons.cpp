// Mouse buttons: presses, releases and double clicks turned into expanding, check clicks,
// click selection with Shift and Ctrl, the start of a rubber band or of node height
// tracking, pending edits and drags, column clicks.
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// Runs the hit test at the message's own coordinates. A handler or a focus change can scroll or
// alter the tree, so a result taken before such a step no longer holds after it. HandleMouseDown
// refreshes its copy for this reason.
TNodeHitInfo HitTest(TBaseVirtualTree* Tree, const TMessage& Message) {
  TNodeHitInfo hit;
  Tree->GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  return hit;
}

// WParam also carries the mouse buttons, so a plain left press would not give an empty set. The
// intersection keeps Shift, Alt and Ctrl, and Empty() on the result then means that none of these
// keys is held.
TShiftState ShiftOf(const TMessage& Message) {
  return KeysToShiftState(Message.WParam) * TShiftState{ssShift, ssAlt, ssCtrl};
}

bool IsEdge(const TNodeHitInfo& Hit) {
  return Hit.HitPositions.Contains(hpUpperEdge) || Hit.HitPositions.Contains(hpLowerEdge);
}

}  // namespace

// What a press hit and what it may do, as HandleMouseDown's steps share it.
struct TBaseVirtualTree::TMouseDownClick {
  // The options are copied once, so the steps of one press work with the same settings even if a
  // handler changes them in between.
  TVTSelectionOptions Selection;
  TVTMiscOptions Misc;
  TNodeHitPositions At;
  PVirtualNode HitNode = nullptr;
  TColumnIndex HitColumn = NoColumn;
  TPoint Point{};
  TShiftState Shift;  // without Alt
  bool AltPressed = false, ShiftEmpty = true;
  // The column the click focuses, and whether that is another one.
  TColumnIndex NewColumn = NoColumn;
  bool ColumnChange = false, NodeChange = false;
  // A label hit and a cell hit exclude each other, and IsAnyHit is true for either. With Alt held
  // all three are false, which lets an Alt press on a label start a rubber band.
  bool IsLabelHit = false, IsCellHit = false, IsAnyHit = false;
  // NodeSelected is the state before the press. It still holds after ClearSelectionForClick: a
  // node that was selected is put back there, and one that was not is added later by
  // FocusClickedCell.
  bool MultiSelect = false, NodeSelected = false, FullRowDrag = false, AutoDrag = false;
};

// --- Messages ---

void TBaseVirtualTree::WMLButtonDown(TMessage& Message) {
  // The flag is set before the inherited dispatch because HandleMouseDown reads it at its end to
  // decide on a drag. The hit test comes after the dispatch, since a handler run there may have
  // changed the tree.
  DoStateChange({tsLeftButtonDown});
  inherited::Dispatch(Message);
  TNodeHitInfo hit = HitTest(this, Message);
  HandleMouseDown(Message, hit);
}

void TBaseVirtualTree::WMLButtonUp(TMessage& Message) {
  DoStateChange({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsLeftButtonDown});
  // The release is handled before the inherited dispatch, so code run from there finds the
  // selection and the check state already settled. The right and middle buttons do it in the
  // opposite order.
  HandleMouseUp(Message, HitTest(this, Message));
  inherited::Dispatch(Message);
}

void TBaseVirtualTree::WMLButtonDblClk(TMessage& Message) {
  // Windows sends this message in place of the second button-down, so HandleMouseDown does not run
  // for that press. The release still comes to WMLButtonUp, which commits a check click begun
  // here.
  DoStateChange({tsLeftDblClick});
  inherited::Dispatch(Message);
  HandleMouseDblClick(Message, HitTest(this, Message));
  DoStateChange({}, {tsLeftDblClick});
}

void TBaseVirtualTree::WMRButtonDown(TMessage& Message) {
  DoStateChange({tsRightButtonDown});
  if (!Header()->States().Empty()) return;
  inherited::Dispatch(Message);
  if (!TreeOptionsObject()->SelectionOptions().Contains(toRightClickSelect)) return;
  TNodeHitInfo hit = HitTest(this, Message);
  HandleMouseDown(Message, hit);
}

void TBaseVirtualTree::WMRButtonUp(TMessage& Message) {
  DoStateChange({}, {tsRightButtonDown, tsPopupMenuShown});
  if (!Header()->States().Empty()) return;
  if (Application) Application->CancelHint();
  // A band still active is ended before the inherited dispatch, which can bring up the popup menu.
  // Otherwise the band would stay on screen and in the states while the menu is open.
  if (IsDrawSelectionActive() && PopupMenu()) {
    DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
    Invalidate();
  }
  inherited::Dispatch(Message);
  const TNodeHitInfo hit = HitTest(this, Message);
  if (TreeOptionsObject()->SelectionOptions().Contains(toRightClickSelect)) HandleMouseUp(Message, hit);
  if (!PopupMenu()) DoPopupMenu(hit.HitNode, hit.HitColumn, Message.Pos());
}

void TBaseVirtualTree::WMRButtonDblClk(TMessage& Message) {
  DoStateChange({tsRightDblClick});
  inherited::Dispatch(Message);
  if (TreeOptionsObject()->SelectionOptions().Contains(toRightClickSelect))
    HandleMouseDblClick(Message, HitTest(this, Message));
  DoStateChange({}, {tsRightDblClick});
}

void TBaseVirtualTree::WMMButtonDown(TMessage& Message) {
  DoStateChange({tsMiddleButtonDown});
  if (!Header()->States().Empty()) return;
  inherited::Dispatch(Message);
  const bool panning = FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling);
  // Panning starts when the content exceeds the client area in at least one direction: a range of
  // 900 in a client height of 400 is enough, whatever the width. The press then selects nothing.
  if (TreeOptionsObject()->MiscOptions().Contains(toWheelPanning) && !panning &&
      (RangeY() > ClientHeight() || FRangeX > ClientWidth())) {
    FLastClickPos = Message.Pos();
    StartWheelPanning(FLastClickPos);
    return;
  }
  StopWheelPanning();
  if (!TreeOptionsObject()->SelectionOptions().Contains(toMiddleClickSelect)) return;
  TNodeHitInfo hit = HitTest(this, Message);
  HandleMouseDown(Message, hit);
}

void TBaseVirtualTree::WMMButtonUp(TMessage& Message) {
  DoStateChange({}, {tsMiddleButtonDown});
  // MouseMove drops tsWheelScrolling once the mouse has moved by the drag threshold while both
  // flags are set, so finding it here means the mouse has hardly moved. With a threshold of 5, a
  // release 3 pixels away keeps panning alive and one after a 5 pixel move ends it.
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) {
    // Released where it went down: panning goes on without the button until the next click.
    if (FStates.Contains(tsWheelScrolling)) DoStateChange({}, {tsWheelPanning});
    else StopWheelPanning();
    return;
  }
  if (!Header()->States().Empty()) return;
  inherited::Dispatch(Message);
  if (TreeOptionsObject()->SelectionOptions().Contains(toMiddleClickSelect)) HandleMouseUp(Message, HitTest(this, Message));
}

void TBaseVirtualTree::WMMButtonDblClk(TMessage& Message) {
  DoStateChange({tsMiddleDblClick});
  inherited::Dispatch(Message);
  if (TreeOptionsObject()->SelectionOptions().Contains(toMiddleClickSelect))
    HandleMouseDblClick(Message, HitTest(this, Message));
  DoStateChange({}, {tsMiddleDblClick});
}

// --- Press ---

void TBaseVirtualTree::HandleMouseDown(TMessage& Message, TNodeHitInfo& HitInfo) {
  // A press during panning does nothing but end it. Likewise, a press is dropped entirely when the
  // running editor refuses to close.
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) return StopWheelPanning();
  if (!EndEditForMouseDown()) return;
  if (!Focused() && CanFocus()) {
    SetFocus();
    // Taking the focus may have scrolled the focused node into view.
    GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, HitInfo);
  }
  // Classification compares the hit with the focused node and column, so it has to follow the
  // steps above, which can change both the focus and what lies under the mouse.
  const TMouseDownClick click = ClassifyMouseDown(Message, HitInfo);
  if (Message.Msg == WM_LBUTTONDOWN && StartHeightTrackingAt(click, HitInfo)) return;
  if (click.At.Contains(hpOnButton) && click.HitNode && click.HitNode->Flags.Contains(nfHasChildren))
    return ToggleNodeExpansion(click.HitNode);
  // A press on a check box ends here even if the check click is refused, so it changes neither
  // selection nor focus.
  if (click.At.Contains(hpOnCheckBox)) {
    if (click.HitNode) StartCheckClick(click.HitNode);
    return;
  }
  ClearSelectionForClick(click);
  PendEditForClick(click);
  // A band begun outside a cell takes the whole press. On a cell, as with full row selection, the
  // press starts a band and still focuses the cell.
  if (StartDrawSelectionForClick(click) && !click.IsCellHit) return;
  FLastClickPos = click.Point;
  // The application may veto the focus change, and then the hit node is neither focused nor
  // selected. Any clearing done by ClearSelectionForClick has already taken place by then.
  if (click.IsAnyHit && DoFocusChanging(FFocusedNode, click.HitNode, FFocusedColumn, click.NewColumn))
    FocusClickedCell(click);
  // The button flags are read only now, because handlers called above may have let the release be
  // processed. A drag must not begin once the button is up.
  const bool buttonDown = FStates.Contains(tsLeftButtonDown) || FStates.Contains(tsRightButtonDown) ||
                          FStates.Contains(tsMiddleButtonDown);
  if (click.AutoDrag && click.IsAnyHit && buttonDown) BeginNodeDrag(false, -1);
}

// A pending edit is called off; a running one must end first. False when it refused to.
bool TBaseVirtualTree::EndEditForMouseDown() {
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  return !FStates.Contains(tsEditing) || DoEndEdit();
}

// What the press hit and what it may do: the column it focuses, the kind of hit, the keys
// held and whether it may start a drag. Records the column for the column click.
TBaseVirtualTree::TMouseDownClick TBaseVirtualTree::ClassifyMouseDown(const TMessage& Message,
                                                                      const TNodeHitInfo& HitInfo) {
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  TMouseDownClick c;
  c.Selection = options->SelectionOptions();
  c.Misc = options->MiscOptions();
  c.At = HitInfo.HitPositions;
  c.HitNode = HitInfo.HitNode;
  c.HitColumn = HitInfo.HitColumn;
  c.Point = Message.Pos();
  TVTHeader* header = Header();
  header->Columns()->SetClickIndex(c.HitColumn);

  c.NewColumn = FFocusedColumn;
  // ColumnChange compares the hit column, not NewColumn. With full row selection but no
  // toExtendedFocus, main column 0 focused and a press in column 3, ColumnChange is true while
  // NewColumn is 0, and PendEditForClick then pends no edit.
  if (c.At.Contains(hpOnLabel) || c.Selection.Contains(toFullRowSelect) || c.Misc.Contains(toGridExtensions)) {
    c.ColumnChange = c.HitColumn != FFocusedColumn;
    c.NewColumn = c.Selection.Contains(toExtendedFocus) ? c.HitColumn : header->MainColumn();
  }
  if (c.ColumnChange && !header->ColumnAllowsFocus(c.NewColumn)) {
    c.ColumnChange = false;
    c.NewColumn = FFocusedColumn;
  }
  c.NodeChange = c.HitNode != FFocusedNode;
  c.Shift = ShiftOf(Message);
  // Alt is noted and then removed from the set, so that it does not count as a selection key: an
  // Alt click still has ShiftEmpty true.
  c.AltPressed = c.Shift.Contains(ssAlt);
  c.Shift.Exclude(ssAlt);
  c.ShiftEmpty = c.Shift.Empty();

  c.IsLabelHit = !c.AltPressed && !c.Selection.Contains(toSimpleDrawSelection) &&
                 (c.At.Contains(hpOnLabel) || c.At.Contains(hpOnImage));
  c.IsCellHit = !c.AltPressed && !c.IsLabelHit && c.HitNode && !c.At.Contains(hpOnButton) &&
                !c.At.Contains(hpOnCheckBox) &&
                (c.Selection.Contains(toFullRowSelect) || (c.Misc.Contains(toGridExtensions) && c.HitColumn >= 0));
  c.IsAnyHit = c.IsLabelHit || c.IsCellHit;
  c.MultiSelect = c.Selection.Contains(toMultiSelect);
  // IsAnyHit guards the dereference. A cell hit has tested HitNode itself, while a label hit
  // relies on the hit test giving a node along with hpOnLabel or hpOnImage.
  c.NodeSelected = c.IsAnyHit && c.HitNode->Flags.Contains(nfSelected);
  c.FullRowDrag = c.Misc.Contains(toFullRowDrag);

  // A press on a cell outside the label may drag only with toFullRowDrag. In manual drag mode the
  // decision is left to DoDragAllowed for the node.
  c.AutoDrag = (DragMode() == dmAutomatic || FStates.Contains(tsLibDragging)) && (!c.IsCellHit || c.FullRowDrag);
  if (c.HitNode && !c.AutoDrag && DragMode() == dmManual)
    c.AutoDrag = DoDragAllowed(c.HitNode, c.NewColumn) && (!c.IsCellHit || c.FullRowDrag);
  return c;
}

// A left press on a row edge of a fixed column waits to track that row's height.
bool TBaseVirtualTree::StartHeightTrackingAt(const TMouseDownClick& Click, const TNodeHitInfo& HitInfo) {
  PVirtualNode edgeNode = nullptr;
  // OnFixedColumnEdge fills edgeNode and so must run before the null test. Without a node, as at
  // the upper edge of the first row, the press goes on as an ordinary click.
  if (!Click.Misc.Contains(toNodeHeightResize) || !OnFixedColumnEdge(HitInfo, edgeNode) || !edgeNode) return false;
  FHeightTrackNode = edgeNode;
  FHeightTrackColumn = HitInfo.HitColumn;
  const TRect cell = GetNodeDisplayRect(edgeNode, HitInfo.HitColumn, false, false, false);
  // The top of the cell is the origin for MouseMove, which takes the height as Y minus this y.
  // With a top of 40, a move to 65 gives 25, and a move to 30 gives the minimum of 1.
  FHeightTrackPoint = {cell.left, cell.top};
  DoStateChange({tsNodeHeightTrackPending});
  return true;
}

// The level a later Shift click keeps to, and the selection the press replaces: at once, or
// at the release when a drag may yet take the selection along.
void TBaseVirtualTree::ClearSelectionForClick(const TMouseDownClick& Click) {
  if ((FRoot->ChildCount > 0 && Click.ShiftEmpty) || FSelectionCount == 0) {
    PVirtualNode levelNode = Click.HitNode ? Click.HitNode : GetLastVisibleNode();
    FLastSelectionLevel = levelNode ? TColumnIndex(GetNodeLevel(levelNode)) : -1;
  }
  if (Click.MultiSelect && Click.ShiftEmpty && Click.IsAnyHit && Click.AutoDrag && Click.NodeSelected &&
      !FSelectionLocked)
    DoStateChange({tsClearPending});
  // A right press that will bring up a popup menu keeps a selected node's selection, so the menu
  // can apply to the whole of it.
  const bool canClear = !Click.AutoDrag && (!FStates.Contains(tsRightButtonDown) ||
                                            !HasPopupMenu(Click.HitNode, Click.HitColumn, Click.Point));
  // Two cases clear: a plain press off any item in a multi-selection tree without full row drag,
  // and a press on an item without keys or in a single-selection tree. With five nodes selected, a
  // plain left press on one of them clears now if it cannot be dragged; if it can, canClear is
  // false and tsClearPending waits for the release.
  if (FSelectionLocked ||
      !((!(Click.IsAnyHit || Click.FullRowDrag) && Click.MultiSelect && Click.ShiftEmpty) ||
        (Click.IsAnyHit && (!Click.NodeSelected || canClear) && (Click.ShiftEmpty || !Click.MultiSelect))))
    return;
  TreeAssert(!FStates.Contains(tsClearPending), "Pending and direct clearance are mutual exclusive!");
  if (Click.NodeSelected || (Click.AltPressed && Click.HitNode && Click.HitColumn == Header()->MainColumn())) {
    // Reselecting the hit node alone is a change too when it was not selected before.
    const bool needChange = FSelectionCount > 1 || !Click.HitNode->Flags.Contains(nfSelected);
    InternalClearSelection();
    InternalAddToSelection(Click.HitNode, true);
    if (needChange) {
      Invalidate();
      ReportChange(nullptr);
    }
  } else {
    UnselectAll();
  }
}

// A second press on the selected node's label (or, with grid extensions, anywhere on the
// row) in the focused tree may start editing at the release.
void TBaseVirtualTree::PendEditForClick(const TMouseDownClick& Click) {
  const bool onItem =
      Click.At.Contains(hpOnLabel) || (Click.Misc.Contains(toGridExtensions) && Click.At.Contains(hpOnItem));
  if (Focused() && onItem && Click.NodeSelected && !Click.ColumnChange && Click.ShiftEmpty)
    DoStateChange({tsEditPending});
}

// A press off a label in a multi-selection tree may start a rubber band; true when it did.
bool TBaseVirtualTree::StartDrawSelectionForClick(const TMouseDownClick& Click) {
  if (Click.Selection.Contains(toDisableDrawSelection) || Click.IsLabelHit || Click.FullRowDrag || !Click.MultiSelect)
    return false;
  // The capture keeps moves and the release coming when the mouse leaves the window. HandleMouseUp
  // gives it back.
  SetCapture(Handle());
  DoStateChange({tsDrawSelPending});
  FDrawSelShiftState = Click.Shift;
  // The band is kept in absolute coordinates so that it stays on the content while the tree
  // scrolls. With FOffsetY at -200, a press at y 50 is stored as 250, and BandArea turns it back
  // with 250 - 200.
  const TPoint start{Click.Point.x + FEffectiveOffsetX, Click.Point.y - FOffsetY};
  FNewDrawSelRect = {start.x, start.y, start.x, start.y};
  FOldDrawSelRect = {};
  return true;
}

// The hit cell becomes the focused one, selected by the click and its keys, and is scrolled
// into view.
void TBaseVirtualTree::FocusClickedCell(const TMouseDownClick& Click) {
  if (Click.ColumnChange) {
    // Both columns are invalidated before the assignment, while FFocusedColumn still names the one
    // losing the focus.
    InvalidateColumn(FFocusedColumn);
    InvalidateColumn(Click.NewColumn);
    FFocusedColumn = Click.NewColumn;
  }
  if (DragKind() == dkDock) {
    StopTimer(ScrollTimer);
    DoStateChange({}, {tsScrollPending, tsScrolling});
  }
  PVirtualNode lastFocused = FFocusedNode;
  if (Click.NodeChange) DoFocusNode(Click.HitNode, false);
  if (Click.MultiSelect && !Click.ShiftEmpty) {
    HandleClickSelection(lastFocused, Click.HitNode, Click.Shift, Click.AutoDrag);
  } else {
    // A click without keys sets the anchor from which later Shift clicks select their range.
    if (Click.ShiftEmpty) FRangeAnchor = Click.HitNode;
    if (!Click.NodeSelected) AddNodeToSelection(Click.HitNode);
  }
  if (Click.NodeChange || Click.ColumnChange) {
    ScrollNodeIntoView(FFocusedNode, Click.Selection.Contains(toCenterScrollIntoView),
                       !TreeOptionsObject()->AutoOptions().Contains(toDisableAutoscrollOnFocus));
    DoFocusChange(FFocusedNode, FFocusedColumn);
  }
}

void TBaseVirtualTree::HandleClickSelection(PVirtualNode, PVirtualNode NewNode, TShiftState Shift, bool DragPending) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  // Neither range case moves an existing anchor, so successive Shift clicks pivot on the same
  // node: with the anchor on row 2, clicks on rows 5 and 8 give the ranges 2 to 5 and then 2 to 8.
  if (ctrl && shift) {
    SelectNodeRange(FRangeAnchor, NewNode, true);
    Invalidate();
  } else if (ctrl) {
    if (!TreeOptionsObject()->SelectionOptions().Contains(toSiblingSelectConstraint)) FRangeAnchor = NewNode;
    // A drag may take the whole selection along: the toggle waits for the release.
    if (DragPending) DoStateChange({tsToggleFocusedSelection});
    else if (NewNode->Flags.Contains(nfSelected)) RemoveNodeFromSelection(NewNode);
    else AddNodeToSelection(NewNode);
  } else if (shift) {
    // Without an anchor the range starts at the first top-level node. In an empty tree that is
    // null as well, hence the second test.
    if (!FRangeAnchor) FRangeAnchor = GetFirstChildNode(FRoot);
    if (FRangeAnchor) {
      SelectNodeRange(FRangeAnchor, NewNode, false);
      Invalidate();
    }
  } else {
    if (!NewNode->Flags.Contains(nfSelected)) AddNodeToSelection(NewNode);
    FRangeAnchor = NewNode;
  }
}

bool TBaseVirtualTree::StartCheckClick(PVirtualNode Node) {
  // Mouse and keyboard share FCheckNode and FPendingCheckState, so just one check click can be
  // under way at a time.
  if (FStates.Contains(tsKeyCheckPending) || FStates.Contains(tsMouseCheckPending) ||
      Node->Flags.Contains(nfDisabled))
    return false;
  TCheckState newState = ComputeNextCheckState(Node->CheckType, Node->CheckState);
  if (!DoChecking(Node, newState)) return false;
  DoStateChange({tsMouseCheckPending});
  FCheckNode = Node;
  FPendingCheckState = newState;
  // Until the release the node holds the pressed form of its old state, and the new one waits in
  // FPendingCheckState. The next state is computed above, before the pressed form replaces the old
  // one.
  Node->CheckState = PressedCheckState(Node->CheckState);
  InvalidateNode(Node);
  return true;
}

// --- Release ---

void TBaseVirtualTree::HandleMouseUp(TMessage& Message, const TNodeHitInfo& HitInfo) {
  if (GetCapture() == Handle()) ReleaseCapture();
  if (FStates.Contains(tsLibDragPending)) return;
  if (IsDrawSelectionActive()) {
    // Dropping tsToggleFocusedSelection here keeps a waiting Ctrl toggle from altering, further
    // down, the selection the band has just made.
    DoStateChange({}, {tsDrawSelPending, tsDrawSelecting, tsToggleFocusedSelection});
    Invalidate();
  }
  if (FStates.Contains(tsClearPending)) {
    // No drag came: the click leaves the focused node as the only selected one.
    const bool wasSelected = FFocusedNode && FFocusedNode->Flags.Contains(nfSelected);
    UnselectAll();
    if (wasSelected) AddNodeToSelection(FFocusedNode);
  }
  if (FStates.Contains(tsToggleFocusedSelection) && FFocusedNode && HitInfo.HitNode == FFocusedNode) {
    if (FFocusedNode->Flags.Contains(nfSelected)) RemoveNodeFromSelection(FFocusedNode);
    else AddNodeToSelection(FFocusedNode);
    InvalidateNode(FFocusedNode);
  }
  // These flags are cleared after the steps above have acted on them; moved further up, this would
  // lose the pending clear and the pending toggle.
  DoStateChange({}, {tsOLEDragPending, tsOLEDragging, tsClearPending, tsDrawSelPending, tsToggleFocusedSelection,
                     tsScrollPending, tsScrolling});
  StopTimer(ScrollTimer);

  if (FStates.Contains(tsMouseCheckPending)) {
    DoStateChange({}, {tsMouseCheckPending});
    // Committed only on the row it started in; elsewhere the pressed look just goes away.
    if (PVirtualNode node = FCheckNode) {
      if (HitInfo.HitNode == node && HitInfo.HitPositions.Contains(hpOnItem)) DoCheckClick(node, FPendingCheckState);
      else node->CheckState = ReleasedCheckState(node->CheckState);
      InvalidateNode(node);
    }
    FCheckNode = nullptr;
  }
  TVirtualTreeColumns* columns = Header()->Columns();
  // Press and release must fall in the same column, not on the same row: down in column 2 of one
  // row and up in column 2 of another is still a column click.
  if (columns->ClickIndex() >= 0 && columns->ClickIndex() == HitInfo.HitColumn)
    DoColumnClick(HitInfo.HitColumn, KeysToShiftState(Message.WParam));

  if (FStates.Contains(tsEditPending)) {
    if (HitInfo.HitNode && HitInfo.HitNode == FFocusedNode && HitInfo.HitPositions.Contains(hpOnItem) &&
        CanEditNode(FFocusedNode, HitInfo.HitColumn) &&
        TreeOptionsObject()->MiscOptions().Contains(toEditOnClick)) {
      FEditColumn = FFocusedColumn;
      // The editor opens after a delay, which leaves time for a second click: HandleMouseDblClick
      // stops this timer and takes over.
      SetTimer(Handle(), EditTimer, FEditDelay, nullptr);
    } else {
      DoStateChange({}, {tsEditPending});
    }
  }
}

// --- Double click ---

void TBaseVirtualTree::HandleMouseDblClick(TMessage& Message, const TNodeHitInfo& HitInfo) {
  const TVTMiscOptions misc = TreeOptionsObject()->MiscOptions();
  // Tested before a running edit is ended below, so a double click that closes one editor does not
  // open the next.
  bool canEdit = !FStates.Contains(tsEditing) && misc.Contains(toEditOnDblClick);
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  const TNodeHitPositions at = HitInfo.HitPositions;
  PVirtualNode hitNode = HitInfo.HitNode;
  if (!FStates.Contains(tsEditing) || DoEndEdit()) {
    const TShiftState shift = KeysToShiftState(Message.WParam);
    if (HitInfo.HitColumn == Header()->Columns()->ClickIndex()) DoColumnDblClick(HitInfo.HitColumn, shift);
    PVirtualNode edgeNode = nullptr;
    // The edge is tested first and takes the double click even when resizing is off or refused, so
    // the row is not toggled there. Editing stays possible in that case.
    if (at.Contains(hpOnItem) && OnFixedColumnEdge(HitInfo, edgeNode)) {
      if (misc.Contains(toNodeHeightDblClickResize) && edgeNode &&
          DoNodeHeightDblClickResize(edgeNode, HitInfo.HitColumn, shift, Message.Pos())) {
        SetNodeHeight(edgeNode, FDefaultNodeHeight);
        Update();
        canEdit = false;
      }
    } else if (at.Contains(hpOnCheckBox)) {
      // The second press of a quick pair counts as a check click of its own, so fast clicking on a
      // check box loses no click.
      if (hitNode && StartCheckClick(hitNode)) canEdit = false;
    } else if (at.Contains(hpOnButton)) {
      if (hitNode) ToggleNodeExpansion(hitNode);
      canEdit = false;
    } else if (misc.Contains(toToggleOnDblClick) && hitNode &&
               (at.Contains(hpOnLabel) || at.Contains(hpOnImage) || at.Contains(hpOnStateImage) ||
                TreeOptionsObject()->SelectionOptions().Contains(toFullRowSelect))) {
      // Toggling rules out editing, so toToggleOnDblClick wins over toEditOnDblClick where both
      // would apply.
      ToggleNodeExpansion(hitNode);
      canEdit = false;
    }
  }
  if (canEdit && FFocusedNode && hitNode == FFocusedNode && HitInfo.HitColumn == FFocusedColumn &&
      CanEditNode(FFocusedNode, FFocusedColumn)) {
    DoStateChange({tsEditPending});
    FEditColumn = FFocusedColumn;
    SetTimer(Handle(), EditTimer, FEditDelay, nullptr);
  }
}

// True means an edge of a fixed column was hit, even when no node belongs to it; callers have to
// test Node separately.
bool TBaseVirtualTree::OnFixedColumnEdge(const TNodeHitInfo& HitInfo, PVirtualNode& Node) {
  Node = nullptr;
  TVirtualTreeColumns* columns = Header()->Columns();
  if (!HitInfo.HitPositions.Contains(hpOnItem) || !IsEdge(HitInfo) || !columns->ColumnIndexValid(HitInfo.HitColumn) ||
      !columns->ItemAt(HitInfo.HitColumn)->Options().Contains(coFixed))
    return false;
  // The upper edge of a row is the lower edge of the row above, so it resizes that one: the upper
  // edge of row 4 gives row 3. The root is not a row and is turned into null.
  Node = HitInfo.HitPositions.Contains(hpUpperEdge) ? GetPreviousVisibleNode(HitInfo.HitNode) : HitInfo.HitNode;
  if (Node == FRoot) Node = nullptr;
  return true;
}

}  // namespace vt
