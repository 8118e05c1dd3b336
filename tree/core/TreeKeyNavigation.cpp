// The navigation keys: Home/End, paging, the arrows, Backspace and Tab move the focused cell
// (with Ctrl most of them scroll instead); then one selection step follows for all of them:
// plain keys select the new focus alone, Shift extends from the range anchor.
#include "tree/TreeColumns.h"
#include "tree/core/KeyHandling.h"

namespace vt {
using namespace gui;
using namespace win;

// Takes a snapshot of the options and the focus before the key moves anything. UpdateSelection
// later compares the new focus with FLastFocused to see what has to change.
TKeyNavigation::TKeyNavigation(TBaseVirtualTree& Tree, WORD Key, TShiftState Shift)
    : T(Tree),
      FKey(Key),
      FShift(Shift),
      FGrid(Tree.TreeOptionsObject()->MiscOptions().Contains(toGridExtensions)),
      FExtendedFocus(Tree.TreeOptionsObject()->SelectionOptions().Contains(toExtendedFocus)) {
  const bool multiSelect = T.TreeOptionsObject()->SelectionOptions().Contains(toMultiSelect);
  FExtend = FShift.Contains(ssShift) && multiSelect && !T.FStates.Contains(tsEditing);
  // These keys can jump over many rows, so the nodes between must be toggled as a range.
  // LeftOrRight sets the flag later for one more case.
  FRangeSelect = FExtend && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME);
  FNeedInvalidate = FRangeSelect || T.FSelectionCount > 1;
  // Ctrl with an arrow outside grid mode keeps a multiple selection, since it just scrolls.
  // Backspace and Tab clear it with or without modifiers.
  FClearSelection = FShift.Empty() || (FGrid && !FShift.Contains(ssShift)) || !multiSelect || Key == VK_BACK ||
                    Key == VK_TAB;
  FLastFocused = T.FFocusedNode;
  // With a modifier held and nothing focused, a range still needs a node to start from.
  if (!FLastFocused && !FShift.Empty()) FLastFocused = T.GetFirstVisibleNode();
  if (!T.FRangeAnchor) {
    T.FRangeAnchor = T.GetFirstSelectedNode();
    if (!T.FRangeAnchor) T.FRangeAnchor = T.GetFirstNode();
  }
  FDirection = T.UseRightToLeftAlignment() ? -1 : 1;
}

void TKeyNavigation::Run() {
  switch (FKey) {
    case VK_HOME:
    case VK_END:
      // When no column will take the focus the key does nothing, so the selection step is skipped
      // as well.
      if (!HomeOrEnd()) return;
      break;
    case VK_PRIOR: PageUpOrDown(true); break;
    case VK_NEXT: PageUpOrDown(false); break;
    case VK_UP: UpOrDown(true); break;
    case VK_DOWN: UpOrDown(false); break;
    case VK_LEFT: LeftOrRight(true); break;
    case VK_RIGHT: LeftOrRight(false); break;
    case VK_BACK: Backspace(); break;
    case VK_TAB: Tab(); break;
  }
  UpdateSelection();
}

bool TKeyNavigation::HomeOrEnd() {
  // In right-to-left layout End leads to the first node and Home to the last.
  const bool first = (FKey == VK_HOME) == (FDirection > 0);
  TVirtualTreeColumns* columns = T.Header()->Columns();
  PVirtualNode node = first ? T.GetFirstVisibleNode(nullptr, true) : T.GetLastVisibleNode(nullptr, true);
  TColumnIndex column = NoColumn;
  if (T.Header()->HasColumns()) column = first ? columns->FirstVisibleColumn() : columns->LastVisibleColumn();
  // A handler can refuse a column, so the search goes inwards from the edge until one is accepted.
  while (column > NoColumn && !T.DoFocusChanging(T.FFocusedNode, T.FFocusedNode, T.FFocusedColumn, column))
    column = first ? columns->NextVisibleColumn(column) : columns->PreviousVisibleColumn(column);
  // Without columns the value is NoColumn, which must pass this test so that Home and End still
  // work on a plain tree.
  if (column <= InvalidColumn) return false;
  const TVTAutoOptions autoOptions = T.TreeOptionsObject()->AutoOptions();
  if (FShift == TShiftState{ssCtrl} && !FGrid) {
    if (node)
      T.ScrollNodeIntoView(node, T.TreeOptionsObject()->SelectionOptions().Contains(toCenterScrollIntoView),
                           !autoOptions.Contains(toDisableAutoscrollOnFocus));
    T.SetOffsetX(FKey == VK_HOME && FDirection > 0 ? 0 : -2147483647);
    return true;
  }
  // In grid mode Home and End stay in the row and change the column; Ctrl moves to the first or
  // last node too. Outside it the node alone changes.
  if (!FGrid || FShift.Contains(ssCtrl)) T.SetFocusedNode(node);
  if (FGrid && !T.TreeOptionsObject()->SelectionOptions().Contains(toFullRowSelect)) T.SetFocusedColumn(column);
  return true;
}

void TKeyNavigation::PageUpOrDown(bool Up) {
  // The exact combinations must come first, as the later Ctrl test would also catch Shift+Ctrl.
  // Offsets grow towards the start of the content, so paging up adds a client width or height.
  if (FShift == TShiftState{ssShift, ssCtrl})
    T.SetOffsetX(T.OffsetX() + (Up ? 1 : -1) * T.ClientWidth());
  else if (FShift == TShiftState{ssShift})
    PageColumns(Up);
  else if (FShift.Contains(ssCtrl))
    T.SetOffsetY(T.OffsetY() + (Up ? 1 : -1) * T.ClientHeight());
  else
    PageNodes(Up);
}

// Steps over as many whole columns as fit into the client width beside the fixed ones.
void TKeyNavigation::PageColumns(bool Back) {
  TVirtualTreeColumns* columns = T.Header()->Columns();
  TColumnIndex column = T.FFocusedColumn;
  if (column == InvalidColumn) {
    column = columns->FirstVisibleColumn();
  } else if (columns->ColumnIndexValid(column)) {
    int width = columns->FixedColumnsWidth();
    for (;;) {
      const TColumnIndex next = Back ? columns->PreviousVisibleColumn(column) : columns->NextVisibleColumn(column);
      if (next <= NoColumn || columns->ItemAt(next)->Options().Contains(coFixed)) break;
      const int current = columns->ItemAt(column)->Width();
      // Counts the columns left behind. With a client width of 500, fixed columns of 100 and
      // others of 150, the sum goes 100, 250, 400, and the next would reach 550, so the focus
      // moves two columns.
      if (T.ClientWidth() <= width + current) break;
      width += current;
      column = next;
    }
  }
  T.SetFocusedColumn(column);
}

// Moves the focus by about a client height of rows.
void TKeyNavigation::PageNodes(bool Up) {
  PVirtualNode node = T.FFocusedNode;
  // Without a focus the walk starts at the end it is heading for and stops there at once, so Page
  // Up focuses the first node and Page Down the last.
  if (!node) node = Up ? T.GetFirstVisibleNode(nullptr, true) : T.GetLastVisibleNode(nullptr, true);
  if (!node) return;
  const int clientHeight = T.ClientHeight();
  int height = 0;
  for (;;) {
    PVirtualNode next = Up ? T.GetPreviousVisibleNode(node, true) : T.GetNextVisibleNode(node, true);
    // In a client height of 100 with rows of 20 this stops after four steps, so the row left
    // behind and the new one fit into the window together.
    if (!next || clientHeight <= int(T.GetNodeHeight(node)) + height) break;
    height += int(T.GetNodeHeight(Up ? next : node));
    node = next;
  }
  T.SetFocusedNode(node);
}

void TKeyNavigation::UpOrDown(bool Up) {
  if (FShift.Contains(ssCtrl)) {
    T.SetOffsetY(T.OffsetY() + (Up ? 1 : -1) * int(T.DefaultNodeHeight()));
    return;
  }
  PVirtualNode focused = T.FFocusedNode;
  PVirtualNode node = focused ? (Up ? T.GetPreviousVisibleNode(focused, true) : T.GetNextVisibleNode(focused, true))
                              : (Up ? T.GetLastVisibleNode(nullptr, true) : T.GetFirstVisibleNode(nullptr, true));
  if (!node) {
    // At the first or last row the focus stays, but the selection step still runs: Down on the
    // last row with several nodes selected leaves that row alone selected.
    if (focused) T.InvalidateNode(focused);
    return;
  }
  // The editor belongs to the old focus, so it is closed before the focus moves.
  T.EndEditNode();
  // Moving back towards the anchor shrinks the range by the node left behind.
  if (FExtend && T.FFocusedNode) {
    const int side = T.CompareNodePositions(FLastFocused, T.FRangeAnchor);
    // With the anchor on row 3 and the focus on row 6, Shift+Up drops row 6 and leaves 3 to 5.
    // Moving away from the anchor removes nothing, and UpdateSelection adds the new row.
    if (Up ? side > 0 : side < 0) T.RemoveNodeFromSelection(T.FFocusedNode);
  }
  if (T.FFocusedColumn <= NoColumn) T.FFocusedColumn = T.Header()->MainColumn();
  T.SetFocusedNode(node);
}

void TKeyNavigation::LeftOrRight(bool Left) {
  if (FShift.Contains(ssCtrl)) {
    const int step = FDirection * T.Header()->Columns()->ScrollStepWidth();
    T.SetOffsetX(T.OffsetX() + (Left ? step : -step));
    return;
  }
  // With extended focus in a grid the arrows walk cells, so nodes are neither expanded nor
  // collapsed here.
  if (FExtendedFocus && FGrid) {
    TVirtualTreeColumns* columns = T.Header()->Columns();
    const TColumnIndex column = Left ? columns->PreviousVisibleColumn(T.FFocusedColumn, true)
                                     : columns->NextVisibleColumn(T.FFocusedColumn, true);
    if (column > NoColumn) T.SetFocusedColumn(column);
    return;
  }
  PVirtualNode focused = T.FFocusedNode;
  if (focused && FShift.Empty() && focused->Flags.Contains(nfHasChildren) &&
      focused->Flags.Contains(nfExpanded) == Left) {
    T.ToggleNodeExpansion(focused);
    return;
  }
  if (!focused) {
    T.SetFocusedNode(T.GetFirstVisibleNode());
    return;
  }
  if (Left) {
    PVirtualNode parent = focused->Parent;
    if (parent == T.FRoot) return;
    if (FExtend) {
      // Earlier siblings lie between this node and its parent, so the jump has to be handled as a
      // range. For a first child the parent is the row above, and dropping the child is enough
      // when the parent is still after the anchor.
      if (focused->Index > 0)
        FRangeSelect = true;
      else if (T.CompareNodePositions(parent, T.FRangeAnchor) > 0)
        T.RemoveNodeFromSelection(focused);
    }
    T.SetFocusedNode(parent);
    return;
  }
  PVirtualNode child = T.GetFirstVisibleChildNode(focused);
  if (!child) return;
  // A child before the anchor means the step goes towards it, so the parent left behind leaves the
  // range.
  if (FExtend && T.CompareNodePositions(child, T.FRangeAnchor) < 0) T.RemoveNodeFromSelection(focused);
  T.SetFocusedNode(child);
}

void TKeyNavigation::Backspace() {
  if (T.FStates.Contains(tsIncrementalSearching)) {
    T.DoStateChange({tsIncrementalSearchPending});  // the character itself deletes
    return;
  }
  if (T.FFocusedNode && T.FFocusedNode->Parent != T.FRoot) T.SetFocusedNode(T.FFocusedNode->Parent);
}

// Walks the focusable cells row by row, forwards or (with Shift) backwards.
void TKeyNavigation::Tab() {
  if (!FExtendedFocus || !T.Header()->HasColumns()) return;
  TVirtualTreeColumns* columns = T.Header()->Columns();
  const bool forward = !FShift.Contains(ssShift);
  const auto step = [&](TColumnIndex Column) {
    return forward ? columns->NextVisibleColumn(Column, true) : columns->PreviousVisibleColumn(Column, true);
  };
  PVirtualNode node = T.FFocusedNode;
  TColumnIndex column = step(T.FFocusedColumn);
  do {
    // Each candidate cell can be refused, so the walk goes on through the row and then into the
    // following rows. If the rows run out, the focus stays where it was.
    while (column > NoColumn && !T.DoFocusChanging(T.FFocusedNode, node, T.FFocusedColumn, column))
      column = step(column);
    if (column > NoColumn) {
      T.SetFocusedNodeAndColumn(node, column);
      return;
    }
    if (!node) return;  // no focused node: only its row's cells were candidates
    node = forward ? T.GetNextVisibleNode(node, false) : T.GetPreviousVisibleNode(node, false);
    column = forward ? columns->FirstVisibleColumn(true) : columns->LastVisibleColumn(true);
  } while (node);
}

void TKeyNavigation::UpdateSelection() {
  PVirtualNode focused = T.FFocusedNode;
  bool cleared = false;
  // A focus that did not move with a single node selected needs no clearing, which spares a
  // pointless deselect and reselect.
  if (FClearSelection && !(focused == FLastFocused && T.FSelectionCount == 1)) {
    T.UnselectAll();
    cleared = true;
  }
  if (FShift.Empty()) {
    // Plain keys restart the range at the new focus. With a modifier held the anchor stays, so
    // repeated Shift steps extend from the same node.
    T.FRangeAnchor = focused;
    T.FLastSelectionLevel = focused ? TColumnIndex(T.GetNodeLevel(focused)) : -1;
  }
  if (FRangeSelect && focused) T.ToggleSelectionRange(FLastFocused, focused);
  // After a clearing the focused node must be added again even if it did not move. Coming after
  // the range toggle, this also leaves the new focus selected whatever the toggle did to it.
  if (focused && (focused != FLastFocused || cleared)) T.AddNodeToSelection(focused);
  if (FNeedInvalidate) T.Invalidate();
}

}  // namespace vt
