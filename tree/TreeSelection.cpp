// Selection, focus and incremental search.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::AddNodeToSelection(PVirtualNode) {}
void TBaseVirtualTree::AddNodesToSelection(const std::vector<PVirtualNode>&) {}
// A plain notification without a result: an objection to the change has to be raised earlier, in
// DoFocusChanging.
void TBaseVirtualTree::DoFocusChange(PVirtualNode Node, TColumnIndex Column) { OnFocusChanged(this, Node, Column); }
// Old and new positions are passed together, so a handler can tell a move between columns of one
// node, where OldNode equals NewNode, from a move to another node. The change is allowed unless
// the flag is cleared.
bool TBaseVirtualTree::DoFocusChanging(PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn) { bool allowed = true;
  OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, allowed);
  return allowed; }
void TBaseVirtualTree::DoFocusNode(PVirtualNode, bool) {}
// The result starts at 0 and is returned just as the handler leaves it. Text is constant, so the
// search text stays as the caller passed it.
int TBaseVirtualTree::DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text) { int result = 0;
  OnIncrementalSearch(this, Node, Text, result);
  return result; }
bool TBaseVirtualTree::FindNodeInSelection(PVirtualNode, int&, int, int) { return false; }
void TBaseVirtualTree::HandleIncrementalSearch(win::WORD) {}
void TBaseVirtualTree::InternalClearSelection() {}
void TBaseVirtualTree::InternalRemoveFromSelection(PVirtualNode) {}
void TBaseVirtualTree::RemoveNodeFromSelection(PVirtualNode) {}
void TBaseVirtualTree::ResetRangeAnchor() {}
void TBaseVirtualTree::SelectNodeRange(PVirtualNode, PVirtualNode, bool) {}
void TBaseVirtualTree::SetFocusedNodeAndColumn(PVirtualNode, TColumnIndex) {}
void TBaseVirtualTree::ToggleSelectionRange(PVirtualNode, PVirtualNode) {}
void TBaseVirtualTree::DeleteSelectedNodes() {}


}  // namespace vt
