// The focused cell (a node and a column): every change is asked (OnFocusChanging), applied
// (edit ended, auto expand, repaint, scrolled into view) and reported (OnFocusChanged); and
// what the window does when it gains or loses the keyboard focus.
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// Moves the focused cell in three stages shared by the setters: ask, apply, report. DoFocusNode
// returns nothing, so its callers compare FFocusedNode with the node they wanted to learn whether
// the move took place, and only then call DoFocusChange. A null FFocusedNode means no node has the
// focus. The focus message handlers repaint what depends on the keyboard focus, and losing it also
// ends pending mouse, edit, scroll and search activity.
bool TBaseVirtualTree::DoFocusChanging(PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn,
                                       TColumnIndex NewColumn) {
  // An unchanged column is not tested, so moving between rows is not refused for its sake. The
  // handler receives this as a starting value and may overrule it either way.
  bool allowed = OldColumn == NewColumn || Header()->ColumnAllowsFocus(NewColumn);
  OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, allowed);
  return allowed;
}

void TBaseVirtualTree::DoFocusChange(PVirtualNode Node, TColumnIndex Column) {
  OnFocusChanged(this, Node, Column);
  for (win::DWORD event : {win::EVENT_OBJECT_LOCATIONCHANGE, win::EVENT_OBJECT_NAMECHANGE, win::EVENT_OBJECT_VALUECHANGE,
                           win::EVENT_OBJECT_STATECHANGE, win::EVENT_OBJECT_SELECTION, win::EVENT_OBJECT_FOCUS})
    NotifyAccessible(event);
}

// With Ask false the move skips OnFocusChanging. When the move is refused, the code below still
// repaints the node that kept the focus and may scroll it into view.
void TBaseVirtualTree::DoFocusNode(PVirtualNode Node, bool Ask) {
  // An edit that refuses to end keeps the focus where it is, and nothing else happens.
  if (FStates.Contains(tsEditing) && !DoEndEdit()) return;
  if (Node == FRoot) Node = nullptr;
  const TVTAutoOptions autoOptions = TreeOptionsObject()->AutoOptions();
  if (Node != FFocusedNode && (!Ask || DoFocusChanging(FFocusedNode, Node, FFocusedColumn, FFocusedColumn))) {
    if (FFocusedNode) {
      // Walking among siblings folds up the one left behind.
      if (autoOptions.Contains(toAutoExpand) && FFocusedNode->Flags.Contains(nfExpanded) && Node &&
          Node->Parent == FFocusedNode->Parent)
        ToggleNodeExpansion(FFocusedNode);
      else
        InvalidateNode(FFocusedNode);
    }
    // The handlers may have removed the node meant to get the focus.
    if (Node && IsRemoved(Node)) return;
    FFocusedNode = Node;
  }
  if (FFocusedNode) {
    // A stale or unset column falls back to the main column, but only when there are columns at
    // all.
    if (Header()->Columns()->Count() > 0 && !Header()->Columns()->ColumnIndexValid(FFocusedColumn))
      FFocusedColumn = Header()->MainColumn();
    if (autoOptions.Contains(toAutoExpand) && !FFocusedNode->Flags.Contains(nfExpanded))
      ToggleNodeExpansion(FFocusedNode);
    InvalidateNode(FFocusedNode);
    if (FUpdateCount == 0 && !autoOptions.Contains(toDisableAutoscrollOnFocus)) {
      const bool buttonDown = FStates.Contains(tsLeftButtonDown) || FStates.Contains(tsMiddleButtonDown) ||
                              FStates.Contains(tsRightButtonDown);
      // A pressed mouse button rules out centring, which would pull the row away from under the
      // pointer.
      const bool center = TreeOptionsObject()->SelectionOptions().Contains(toCenterScrollIntoView) && !buttonDown;
      ScrollNodeIntoView(FFocusedNode, center, true);
    }
  }
  // Without a selection there is no range to extend, so the anchor is set anew.
  if (FSelectionCount == 0) ResetRangeAnchor();
}

void TBaseVirtualTree::SetFocusedNode(PVirtualNode Node) {
  TCallScope call(*this);
  if (Node == FRoot) Node = nullptr;  // as DoFocusNode takes it, so that the change is reported
  // Taken before DoFocusNode overwrites FFocusedNode; afterwards a real move could not be told
  // from a request for the node already focused.
  const bool differs = Node != FFocusedNode;
  DoFocusNode(Node, true);
  if (differs && FFocusedNode == Node) DoFocusChange(FFocusedNode, FFocusedColumn);
}

void TBaseVirtualTree::SetFocusedColumn(TColumnIndex Column) {
  // The same node is passed as old and new, which tells the handler that just the column moves.
  if (Column == FFocusedColumn || !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, Column)) return;
  if (FStates.Contains(tsEditing)) DoCancelEdit();
  // The old column must be invalidated while FFocusedColumn still holds it.
  InvalidateColumn(FFocusedColumn);
  InvalidateColumn(Column);
  FFocusedColumn = Column;
  // The scrolling happens inside this condition, and the row is repainted only when
  // ScrollNodeIntoView returns true.
  if (FFocusedNode && !TreeOptionsObject()->AutoOptions().Contains(toDisableAutoscrollOnFocus) &&
      ScrollNodeIntoView(FFocusedNode, TreeOptionsObject()->SelectionOptions().Contains(toCenterScrollIntoView), true))
    InvalidateNode(FFocusedNode);
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  DoFocusChange(FFocusedNode, FFocusedColumn);
}

void TBaseVirtualTree::SetFocusedNodeAndColumn(PVirtualNode Node, TColumnIndex Column) {
  // A column that may not take the focus does not stop the node from moving; the current column is
  // kept.
  if (!Header()->ColumnAllowsFocus(Column)) Column = FFocusedColumn;
  const bool changed = Node != FFocusedNode || Column != FFocusedColumn;
  const TColumnIndex oldColumn = FFocusedColumn;
  // Set ahead of the node so that DoFocusNode validates and scrolls with the new column. If the
  // node does not get the focus, the old column is put back below and nothing is reported.
  FFocusedColumn = Column;
  DoFocusNode(Node, true);
  if (FFocusedNode != Node) {
    FFocusedColumn = oldColumn;
    return;
  }
  if (FStates.Contains(tsEditing)) DoCancelEdit();
  // An edit waiting for its timer belongs to the earlier click, so timer and flag go together.
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  if (changed) DoFocusChange(FFocusedNode, FFocusedColumn);
}

// An invalid index is ignored, so callers may pass the old focused column unchecked. A column 100
// wide scrolled to -30 gives a strip from -30 to 70 over the full client height.
void TBaseVirtualTree::InvalidateColumn(TColumnIndex Column) {
  TVirtualTreeColumns* columns = Header()->Columns();
  if (FUpdateCount > 0 || !HandleAllocated() || !columns->ColumnIndexValid(Column)) return;
  const TVirtualTreeColumn* column = columns->ItemAt(Column);
  const int left = column->ScrolledLeft();
  const TRect strip{left, 0, left + column->Width(), ClientHeight()};
  win::InvalidateRect(Handle(), &strip, win::FALSE);
}

void TBaseVirtualTree::WMSetFocus(TMessage& Message) {
  inherited::Dispatch(Message);
  // The repaint is skipped only when nothing is selected and toGhostedIfUnfocused is set.
  if (FSelectionCount > 0 || !TreeOptionsObject()->PaintOptions().Contains(toGhostedIfUnfocused)) Invalidate();
}

void TBaseVirtualTree::WMKillFocus(TMessage& Message) {
  inherited::Dispatch(Message);
  Application->CancelHint();
  StopWheelPanning();
  // Timers left running could start an edit, expand a node or scroll after the focus has gone. The
  // states that go with them are cleared below, along with the mouse button and drag states.
  for (uintptr_t timer : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) StopTimer(timer);
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
  DoStateChange({}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                     tsLeftButtonDown, tsMiddleButtonDown, tsOLEDragPending, tsRightButtonDown, tsScrolling,
                     tsScrollPending, tsLibDragPending});
  // With no selection and ghosting on, the focused row is the only one repainted; otherwise the
  // whole window is.
  if (FSelectionCount == 0 && TreeOptionsObject()->PaintOptions().Contains(toGhostedIfUnfocused)) {
    if (FFocusedNode) InvalidateNode(FFocusedNode);
  } else {
    Invalidate();
  }
}

}  // namespace vt
