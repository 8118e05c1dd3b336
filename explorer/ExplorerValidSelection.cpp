// Keeping a valid node selected and focused while nodes collapse or go away.
#include "explorer/ExplorerTree.h"

namespace vet {
using vt::PVirtualNode;

void TCustomVirtualExplorerTree::SelectIfSelectionBelow(PVirtualNode Node) {
  PVirtualNode selected = GetFirstSelectedNode();
  if (!Node || !selected || !NodeHasAncestor(selected, Node)) return;
  SetFocusedNode(nullptr);
  UnselectAll();
  SetNodeSelected(Node, true);
  SetFocusedNode(Node);
}

bool TCustomVirtualExplorerTree::DoCollapsing(PVirtualNode Node) {
  // The selection never disappears into a collapsed branch.
  SelectIfSelectionBelow(Node);
  return inherited::DoCollapsing(Node);
}

void TCustomVirtualExplorerTree::DeleteNode(PVirtualNode Node, bool Reindex) {
  if (Node && Node == FocusedNode()) {
    // The hidden root never takes the focus.
    PVirtualNode next = Node->NextSibling ? Node->NextSibling : Node->PrevSibling;
    if (!next && Node->Parent != RootNode()) next = Node->Parent;
    SetFocusedNode(next);
    if (next) SetNodeSelected(next, true);
  }
  RemoveNode(Node, Reindex);
}

PVirtualNode TCustomVirtualExplorerTree::FindValidNeighbour(PVirtualNode Node, bool Select, bool& WentToParent) {
  WentToParent = false;
  if (SelectedCount() != 1 || !GetNodeSelected(Node)) return nullptr;
  const auto valid = [this](PVirtualNode Candidate) {
    shell::TNamespace* ns = NodeNamespace(Candidate);
    return ns && ns->IsValid();
  };
  PVirtualNode found = nullptr;
  for (PVirtualNode run = Node->PrevSibling; run && !found; run = run->PrevSibling)
    if (valid(run)) found = run;
  for (PVirtualNode run = Node->NextSibling; run && !found; run = run->NextSibling)
    if (valid(run)) found = run;
  // A folder whose items all went leaves its own node; never the hidden root.
  for (PVirtualNode run = Node->Parent; run && run != RootNode() && !found; run = run->Parent)
    if (valid(run)) {
      found = run;
      WentToParent = true;
    }
  if (Select) {
    SetFocusedNode(nullptr);
    UnselectAll();
    if (found) {
      SetNodeSelected(found, true);
      SetFocusedNode(found);
    }
  }
  return found;
}

}  // namespace vet
