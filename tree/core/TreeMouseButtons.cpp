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

TNodeHitInfo HitTest(TBaseVirtualTree* Tree, const TMessage& Message) {
  TNodeHitInfo hit;
  Tree->GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, hit);
  return hit;
}

TShiftState ShiftOf(const TMessage& Message) {
  return KeysToShiftState(Message.WParam) * TShiftState{ssShift, ssAlt, ssCtrl};
}

bool IsEdge(const TNodeHitInfo& Hit) {
  return Hit.HitPositions.Contains(hpUpperEdge) || Hit.HitPositions.Contains(hpLowerEdge);
}

}  // namespace

// --- Messages ---

void TBaseVirtualTree::WMLButtonDown(TMessage& Message) {
  DoStateChange({tsLeftButtonDown});
  inherited::Dispatch(Message);
  TNodeHitInfo hit = HitTest(this, Message);
  HandleMouseDown(Message, hit);
}

void TBaseVirtualTree::WMLButtonUp(TMessage& Message) {
  DoStateChange({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsLeftButtonDown});
  HandleMouseUp(Message, HitTest(this, Message));
  inherited::Dispatch(Message);
}

void TBaseVirtualTree::WMLButtonDblClk(TMessage& Message) {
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
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) return StopWheelPanning();
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  if (FStates.Contains(tsEditing) && !DoEndEdit()) return;
  if (!Focused() && CanFocus()) {
    SetFocus();
    // Taking the focus may have scrolled the focused node into view.
    GetHitTestInfoAt(Message.XPos(), Message.YPos(), true, HitInfo);
  }
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTSelectionOptions selection = options->SelectionOptions();
  const TVTMiscOptions misc = options->MiscOptions();
  TVTHeader* header = Header();
  TVirtualTreeColumns* columns = header->Columns();
  const TNodeHitPositions at = HitInfo.HitPositions;
  PVirtualNode hitNode = HitInfo.HitNode;
  const TColumnIndex hitColumn = HitInfo.HitColumn;
  const TPoint point = Message.Pos();
  columns->SetClickIndex(hitColumn);

  bool columnChange = false;
  TColumnIndex newColumn = FFocusedColumn;
  if (at.Contains(hpOnLabel) || selection.Contains(toFullRowSelect) || misc.Contains(toGridExtensions)) {
    columnChange = hitColumn != FFocusedColumn;
    newColumn = selection.Contains(toExtendedFocus) ? hitColumn : header->MainColumn();
  }
  if (columnChange && !header->ColumnAllowsFocus(newColumn)) {
    columnChange = false;
    newColumn = FFocusedColumn;
  }
  const bool nodeChange = hitNode != FFocusedNode;
  TShiftState shift = ShiftOf(Message);
  const bool altPressed = shift.Contains(ssAlt);
  shift.Exclude(ssAlt);

  const bool isLabelHit = !altPressed && !selection.Contains(toSimpleDrawSelection) &&
                          (at.Contains(hpOnLabel) || at.Contains(hpOnImage));
  const bool isCellHit = !altPressed && !isLabelHit && hitNode && !at.Contains(hpOnButton) &&
                         !at.Contains(hpOnCheckBox) &&
                         (selection.Contains(toFullRowSelect) || (misc.Contains(toGridExtensions) && hitColumn >= 0));
  const bool isAnyHit = isLabelHit || isCellHit;
  const bool multiSelect = selection.Contains(toMultiSelect);
  const bool shiftEmpty = shift.Empty();
  const bool nodeSelected = isAnyHit && hitNode->Flags.Contains(nfSelected);
  const bool fullRowDrag = misc.Contains(toFullRowDrag);

  bool autoDrag = (DragMode() == dmAutomatic || FStates.Contains(tsLibDragging)) && (!isCellHit || fullRowDrag);
  if (hitNode && !autoDrag && DragMode() == dmManual)
    autoDrag = DoDragAllowed(hitNode, newColumn) && (!isCellHit || fullRowDrag);

  PVirtualNode edgeNode = nullptr;
  if (Message.Msg == WM_LBUTTONDOWN && misc.Contains(toNodeHeightResize) && OnFixedColumnEdge(HitInfo, edgeNode)) {
    if (edgeNode) {
      FHeightTrackNode = edgeNode;
      FHeightTrackColumn = hitColumn;
      const TRect cell = GetNodeDisplayRect(edgeNode, hitColumn, false, false, false);
      FHeightTrackPoint = {cell.left, cell.top};
      DoStateChange({tsNodeHeightTrackPending});
      return;
    }
  }
  if (at.Contains(hpOnButton) && hitNode && hitNode->Flags.Contains(nfHasChildren)) return ToggleNodeExpansion(hitNode);
  if (at.Contains(hpOnCheckBox)) {
    if (hitNode) StartCheckClick(hitNode);
    return;
  }

  if ((FRoot->ChildCount > 0 && shiftEmpty) || FSelectionCount == 0) {
    PVirtualNode levelNode = hitNode ? hitNode : GetLastVisibleNode();
    FLastSelectionLevel = levelNode ? TColumnIndex(GetNodeLevel(levelNode)) : -1;
  }
  if (multiSelect && shiftEmpty && isAnyHit && autoDrag && nodeSelected && !FSelectionLocked)
    DoStateChange({tsClearPending});
  const bool canClear =
      !autoDrag && (!FStates.Contains(tsRightButtonDown) || !HasPopupMenu(hitNode, hitColumn, point));
  if (!FSelectionLocked && ((!(isAnyHit || fullRowDrag) && multiSelect && shiftEmpty) ||
                            (isAnyHit && (!nodeSelected || canClear) && (shiftEmpty || !multiSelect)))) {
    TreeAssert(!FStates.Contains(tsClearPending), "Pending and direct clearance are mutual exclusive!");
    if (nodeSelected || (altPressed && hitNode && hitColumn == header->MainColumn())) {
      // Reselecting the hit node alone is a change too when it was not selected before.
      const bool needChange = FSelectionCount > 1 || !hitNode->Flags.Contains(nfSelected);
      InternalClearSelection();
      InternalAddToSelection(hitNode, true);
      if (needChange) {
        Invalidate();
        ReportChange(nullptr);
      }
    } else {
      UnselectAll();
    }
  }
  if (Focused() && (at.Contains(hpOnLabel) || (misc.Contains(toGridExtensions) && at.Contains(hpOnItem))) &&
      nodeSelected && !columnChange && shiftEmpty)
    DoStateChange({tsEditPending});

  if (!selection.Contains(toDisableDrawSelection) && !(isLabelHit || fullRowDrag) && multiSelect) {
    SetCapture(Handle());
    DoStateChange({tsDrawSelPending});
    FDrawSelShiftState = shift;
    const TPoint start{point.x + FEffectiveOffsetX, point.y - FOffsetY};
    FNewDrawSelRect = {start.x, start.y, start.x, start.y};
    FOldDrawSelRect = {};
    if (!isCellHit) return;
  }

  FLastClickPos = point;
  if (isAnyHit && DoFocusChanging(FFocusedNode, hitNode, FFocusedColumn, newColumn)) {
    if (columnChange) {
      InvalidateColumn(FFocusedColumn);
      InvalidateColumn(newColumn);
      FFocusedColumn = newColumn;
    }
    if (DragKind() == dkDock) {
      StopTimer(ScrollTimer);
      DoStateChange({}, {tsScrollPending, tsScrolling});
    }
    PVirtualNode lastFocused = FFocusedNode;
    if (nodeChange) DoFocusNode(hitNode, false);
    if (multiSelect && !shiftEmpty) {
      HandleClickSelection(lastFocused, hitNode, shift, autoDrag);
    } else {
      if (shiftEmpty) FRangeAnchor = hitNode;
      if (!nodeSelected) AddNodeToSelection(hitNode);
    }
    if (nodeChange || columnChange) {
      ScrollNodeIntoView(FFocusedNode, selection.Contains(toCenterScrollIntoView),
                         !options->AutoOptions().Contains(toDisableAutoscrollOnFocus));
      DoFocusChange(FFocusedNode, FFocusedColumn);
    }
  }
  const bool buttonDown = FStates.Contains(tsLeftButtonDown) || FStates.Contains(tsRightButtonDown) ||
                          FStates.Contains(tsMiddleButtonDown);
  if (autoDrag && isAnyHit && buttonDown) BeginNodeDrag(false, -1);
}

void TBaseVirtualTree::HandleClickSelection(PVirtualNode, PVirtualNode NewNode, TShiftState Shift, bool DragPending) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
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
  if (FStates.Contains(tsKeyCheckPending) || FStates.Contains(tsMouseCheckPending) ||
      Node->Flags.Contains(nfDisabled))
    return false;
  TCheckState newState = ComputeNextCheckState(Node->CheckType, Node->CheckState);
  if (!DoChecking(Node, newState)) return false;
  DoStateChange({tsMouseCheckPending});
  FCheckNode = Node;
  FPendingCheckState = newState;
  Node->CheckState = PressedCheckState(Node->CheckState);
  InvalidateNode(Node);
  return true;
}

// --- Release ---

void TBaseVirtualTree::HandleMouseUp(TMessage& Message, const TNodeHitInfo& HitInfo) {
  if (GetCapture() == Handle()) ReleaseCapture();
  if (FStates.Contains(tsLibDragPending)) return;
  if (IsDrawSelectionActive()) {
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
  if (columns->ClickIndex() >= 0 && columns->ClickIndex() == HitInfo.HitColumn)
    DoColumnClick(HitInfo.HitColumn, KeysToShiftState(Message.WParam));

  if (FStates.Contains(tsEditPending)) {
    if (HitInfo.HitNode && HitInfo.HitNode == FFocusedNode && HitInfo.HitPositions.Contains(hpOnItem) &&
        CanEditNode(FFocusedNode, HitInfo.HitColumn) &&
        TreeOptionsObject()->MiscOptions().Contains(toEditOnClick)) {
      FEditColumn = FFocusedColumn;
      SetTimer(Handle(), EditTimer, FEditDelay, nullptr);
    } else {
      DoStateChange({}, {tsEditPending});
    }
  }
}

// --- Double click ---

void TBaseVirtualTree::HandleMouseDblClick(TMessage& Message, const TNodeHitInfo& HitInfo) {
  const TVTMiscOptions misc = TreeOptionsObject()->MiscOptions();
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
    if (at.Contains(hpOnItem) && OnFixedColumnEdge(HitInfo, edgeNode)) {
      if (misc.Contains(toNodeHeightDblClickResize) && edgeNode &&
          DoNodeHeightDblClickResize(edgeNode, HitInfo.HitColumn, shift, Message.Pos())) {
        SetNodeHeight(edgeNode, FDefaultNodeHeight);
        Update();
        canEdit = false;
      }
    } else if (at.Contains(hpOnCheckBox)) {
      if (hitNode && StartCheckClick(hitNode)) canEdit = false;
    } else if (at.Contains(hpOnButton)) {
      if (hitNode) ToggleNodeExpansion(hitNode);
      canEdit = false;
    } else if (misc.Contains(toToggleOnDblClick) && hitNode &&
               (at.Contains(hpOnLabel) || at.Contains(hpOnImage) || at.Contains(hpOnStateImage) ||
                TreeOptionsObject()->SelectionOptions().Contains(toFullRowSelect))) {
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

bool TBaseVirtualTree::OnFixedColumnEdge(const TNodeHitInfo& HitInfo, PVirtualNode& Node) {
  Node = nullptr;
  TVirtualTreeColumns* columns = Header()->Columns();
  if (!HitInfo.HitPositions.Contains(hpOnItem) || !IsEdge(HitInfo) || !columns->ColumnIndexValid(HitInfo.HitColumn) ||
      !columns->ItemAt(HitInfo.HitColumn)->Options().Contains(coFixed))
    return false;
  Node = HitInfo.HitPositions.Contains(hpUpperEdge) ? GetPreviousVisibleNode(HitInfo.HitNode) : HitInfo.HitNode;
  if (Node == FRoot) Node = nullptr;
  return true;
}

}  // namespace vt
