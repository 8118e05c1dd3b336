// Nodes: creation, initialisation, child counts, linking, deletion, checks, heights, expanding, sorting, moving.
#include <cstring>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::PropagateCheckToParent(PVirtualNode) {}
void TBaseVirtualTree::ClearTempNodeCache() {}
int TBaseVirtualTree::CountLevelDifference(PVirtualNode, PVirtualNode) { return 0; }
uint32_t TBaseVirtualTree::CountVisibleChildren(PVirtualNode) { return 0; }
void TBaseVirtualTree::DetermineHiddenChildrenFlag(PVirtualNode) {}
void TBaseVirtualTree::DetermineHiddenChildrenFlagAllNodes() {}
TCheckState TBaseVirtualTree::ComputeNextCheckState(TCheckType, TCheckState) { return csUncheckedNormal; }
void TBaseVirtualTree::DoChecked(PVirtualNode Node) { OnChecked(this, Node); }
// A read-only tree refuses before the event is raised, so the handler is not even asked. Otherwise
// the change goes through unless the handler clears the flag.
bool TBaseVirtualTree::DoChecking(PVirtualNode Node, TCheckState& NewCheckState) { if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return false;
  bool allowed = true;
  OnChecking(this, Node, NewCheckState, allowed);
  return allowed; }
void TBaseVirtualTree::DoCollapsed(PVirtualNode Node) { OnCollapsed(this, Node); }
// The flag starts as true, so a collapse is stopped only when a handler clears it. DoExpanding,
// DoNodeCopying and DoNodeMoving use the same pattern.
bool TBaseVirtualTree::DoCollapsing(PVirtualNode Node) { bool allowed = true;
  OnCollapsing(this, Node, allowed);
  return allowed; }
// The result starts at 0, so two nodes for which the handler sets nothing compare as equal.
int TBaseVirtualTree::DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) { int result = 0;
  OnCompareNodes(this, Node1, Node2, Column, result);
  return result; }
void TBaseVirtualTree::DoExpanded(PVirtualNode Node) { OnExpanded(this, Node); }
bool TBaseVirtualTree::DoExpanding(PVirtualNode Node) { bool allowed = true;
  OnExpanding(this, Node, allowed);
  return allowed; }
// Forgets the node everywhere the tree keeps it, tells OnFreeNode and frees the record.
void TBaseVirtualTree::DoFreeNode(PVirtualNode Node) {
  // This pointer would otherwise go on pointing at a record that is freed two steps further down.
  if (Node == FLastSearchNode) FLastSearchNode = nullptr;
  // Nodes that were created but never initialised go without an event. It has to come before
  // FreeNodeRecord, because the handler receives the node and may still read its data.
  if (Node->Flags.Contains(nfInitialized)) OnFreeNode(this, Node);
  FreeNodeRecord(Node);
}
// The result tells whether a handler is attached, not whether it set a count. Without one
// ChildCount keeps the caller's value.
bool TBaseVirtualTree::DoInitChildren(PVirtualNode Node, uint32_t& ChildCount) { if (!OnInitChildren) return false;
  OnInitChildren(this, Node, ChildCount);
  return true; }
void TBaseVirtualTree::DoInitNode(PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& InitStates) { OnInitNode(this, Parent, Node, InitStates); }
void TBaseVirtualTree::DoMeasureItem(gui::TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight) { OnMeasureItem(this, TargetCanvas, Node, NodeHeight); }
void TBaseVirtualTree::DoNodeCopied(PVirtualNode Node) { OnNodeCopied(this, Node); }
bool TBaseVirtualTree::DoNodeCopying(PVirtualNode Node, PVirtualNode NewParent) { bool allowed = true;
  OnNodeCopying(this, Node, NewParent, allowed);
  return allowed; }
void TBaseVirtualTree::DoNodeMoved(PVirtualNode Node) { OnNodeMoved(this, Node); }
bool TBaseVirtualTree::DoNodeMoving(PVirtualNode Node, PVirtualNode NewParent) { bool allowed = true;
  OnNodeMoving(this, Node, NewParent, allowed);
  return allowed; }
void TBaseVirtualTree::DoResetNode(PVirtualNode Node) { OnResetNode(this, Node); }
bool TBaseVirtualTree::DoValidateCache() { return false; }
int TBaseVirtualTree::MaxRightExtent() { return 0; }
void TBaseVirtualTree::InitChildren(PVirtualNode) {}
void TBaseVirtualTree::InitNode(PVirtualNode) {}
void TBaseVirtualTree::InternalCacheNode(PVirtualNode) {}
void TBaseVirtualTree::InternalConnectNode(PVirtualNode, PVirtualNode, TBaseVirtualTree*, TVTNodeAttachMode) {}
void TBaseVirtualTree::InternalDisconnectNode(PVirtualNode, bool, bool) {}
void TBaseVirtualTree::ScheduleCacheValidation() {}
void TBaseVirtualTree::DoGetNodeDataSize(int& Size) { OnGetNodeDataSize(this, Size); }
// Leaves linking, indexes and totals to SetNodeChildCount. That method appends at the end, which
// is why the added node is picked up from LastChild. A null Parent stands for the root.
PVirtualNode TBaseVirtualTree::AddChildNode(PVirtualNode Parent, void* UserData) {
  if (!Parent) Parent = FRoot;
  // User data is stored as one pointer, so the data area needs room for it: with 8-byte pointers a
  // size of 4 is refused and 8 is accepted. The cast keeps the comparison signed; without it a
  // size of -1 would turn into a huge unsigned number and pass. The test comes before any node is
  // made.
  if (UserData && FNodeDataSize < int(sizeof(void*))) RaiseTreeError(TreeErrorMessage(hcTFCannotSetUserData), hcTFCannotSetUserData);
  SetNodeChildCount(Parent, Parent->ChildCount + 1);
  PVirtualNode node = Parent->LastChild;
  if (UserData) {
    // Copies the pointer value itself, not what it points to, behind the first
    // FTotalInternalDataSize bytes of the node's data. With memcpy that address needs no
    // particular alignment.
    std::memcpy(node->Data() + FTotalInternalDataSize, &UserData, sizeof UserData);
    node->Flags.Include(nfUserDataPreset);
  }
  return node;
}
// Frees the records in bulk and then resets the root's totals by hand, since DeleteChildRecords
// adjusts no counts or heights.
void TBaseVirtualTree::RemoveAllNodes() {
  if (!FRoot) return;
  // The two can disagree: while loading, SetRootNodeCount stores a count without making nodes, so
  // ChildCount may be 5 with FirstChild still null.
  if (FRoot->ChildCount > 0 || FRoot->FirstChild) {
    // An iteration in progress would be left holding a pointer to a freed node.
    TreeAssert(!FStates.Contains(tsIterating), "Deleting nodes is not allowed while iterating.");
    DeleteChildRecords(FRoot);
  }
  FRoot->ChildCount = 0;
  // The root counts itself, so an empty tree has a TotalCount of 1 and a TotalHeight equal to the
  // root's own NodeHeight, not 0.
  FRoot->TotalCount = 1;
  FRoot->TotalHeight = FRoot->NodeHeight;
  FVisibleCount = 0;
  FStates -= {tsCopyPending, tsCutPending};
}
void TBaseVirtualTree::FullCollapse(PVirtualNode) {}
void TBaseVirtualTree::FullExpand(PVirtualNode) {}
TRect TBaseVirtualTree::InvalidateNode(PVirtualNode Node) {
  // Repaints the whole control, not just the node's row. Nothing happens for a null node, inside
  // an update or before the window handle exists.
  if (Node && FUpdateCount == 0 && HandleAllocated()) Invalidate();
  return {};
}
void TBaseVirtualTree::ReinitChildren(PVirtualNode, bool) {}
void TBaseVirtualTree::ReinitNode(PVirtualNode, bool) {}
void TBaseVirtualTree::ResetNode(PVirtualNode) {}
void TBaseVirtualTree::SortChildren(PVirtualNode, TColumnIndex, TSortDirection, bool) {}
void TBaseVirtualTree::SortTree(TColumnIndex, TSortDirection, bool) {}


// Whether the node and every ancestor below the root are visible and expanded.
static bool ShownInTree(PVirtualNode Node) {
  // The root is not tested, so a top-level node depends on its own nfVisible flag alone. Whether
  // Node itself is expanded is not looked at; SetNodeChildCount adds that test when it asks about
  // Node's children.
  for (PVirtualNode p = Node->Parent; p && !p->IsRoot(); p = p->Parent)
    if (!p->Flags.Contains(nfExpanded) || !p->Flags.Contains(nfVisible)) return false;
  return Node->Flags.Contains(nfVisible);
}

// Adds Delta to the total heights from Node's parent up to the root.
static void AdjustTotalHeights(PVirtualNode Node, int64_t Delta) {
  // Starts at the parent, so Node must already have its Parent set, and Node's own total is left
  // alone.
  for (PVirtualNode p = Node->Parent; p; p = p->IsRoot() ? nullptr : p->Parent) {
    // Calculated in signed 64 bits so that a negative Delta subtracts: 100 with a Delta of -18
    // gives 82.
    p->TotalHeight = uint32_t(int64_t(p->TotalHeight) + Delta);
    if (p->IsRoot() || !p->Flags.Contains(nfExpanded)) break;
  }
}

static void AdjustTotalCounts(PVirtualNode Node, int64_t Delta) {
  // Unlike AdjustTotalHeights this begins with Node itself and does not stop at collapsed nodes,
  // because counts include descendants that are not shown. The root is adjusted last and its
  // Parent is not followed.
  for (PVirtualNode p = Node; p; p = p->IsRoot() ? nullptr : p->Parent) p->TotalCount = uint32_t(int64_t(p->TotalCount) + Delta);
}

// Works from the bottom up: the descendants of a child are freed before the child. Counts and
// heights are the caller's business, and the recursion goes as deep as the tree does.
void TBaseVirtualTree::DeleteChildRecords(PVirtualNode Node) {
  PVirtualNode child = Node->FirstChild;
  while (child) {
    // Must be read now, since the child's record is gone after DoFreeNode.
    PVirtualNode next = child->NextSibling;
    DeleteChildRecords(child);
    DoFreeNode(child);
    child = next;
  }
  // Both ends still point at freed records here and have to be cleared before anyone walks the
  // list again.
  Node->FirstChild = Node->LastChild = nullptr;
}

// Creates uninitialised children at the end, or deletes them from the end.
void TBaseVirtualTree::SetNodeChildCount(PVirtualNode Node, uint32_t NewChildCount) {
  if (!Node) Node = FRoot;
  // In a read-only tree the call changes nothing, neither adding nor deleting.
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  // Worked out once for both loops: true when the children of Node take part in FVisibleCount,
  // that is for the root or for an expanded node that is itself shown.
  const bool shown = Node->IsRoot() || (ShownInTree(Node) && Node->Flags.Contains(nfExpanded));
  while (Node->ChildCount < NewChildCount) {
    PVirtualNode child = MakeNewNode();
    // Read before the count goes up, so indexes run from 0: with two children present the new one
    // gets Index 2.
    child->Index = Node->ChildCount;
    child->Parent = Node;
    child->PrevSibling = Node->LastChild;
    if (Node->LastChild) Node->LastChild->NextSibling = child;
    else Node->FirstChild = child;
    Node->LastChild = child;
    ++Node->ChildCount;
    AdjustTotalCounts(Node, 1);
    // The children of a collapsed node add no height. The child's Parent must be set by now,
    // because AdjustTotalHeights starts from it.
    if (Node->IsRoot() || Node->Flags.Contains(nfExpanded)) AdjustTotalHeights(child, child->NodeHeight);
    if (shown) ++FVisibleCount;
  }
  // The second test ends the loop when the count is larger than the list, as after a root count
  // stored during loading, instead of following a null LastChild.
  while (Node->ChildCount > NewChildCount && Node->LastChild) {
    PVirtualNode child = Node->LastChild;
    // The child is taken out of the list before it is freed, so a handler of OnFreeNode that walks
    // the siblings no longer meets it.
    Node->LastChild = child->PrevSibling;
    if (Node->LastChild) Node->LastChild->NextSibling = nullptr;
    else Node->FirstChild = nullptr;
    --Node->ChildCount;
    // The whole subtree leaves in one step: a child with a TotalCount of 4 takes 4 off Node and
    // each ancestor. It has to be read while the record still exists.
    AdjustTotalCounts(Node, -int64_t(child->TotalCount));
    // Unlinking left child->Parent in place, and the walk upwards depends on it.
    if (Node->IsRoot() || Node->Flags.Contains(nfExpanded)) AdjustTotalHeights(child, -int64_t(child->TotalHeight));
    if (shown && FVisibleCount > 0) FVisibleCount -= 1 + CountVisibleChildren(child);
    DeleteChildRecords(child);
    DoFreeNode(child);
  }
  if (Node->ChildCount > 0) Node->Flags.Include(nfHasChildren);
}

void TBaseVirtualTree::SetRootNodeCount(uint32_t Value) {
  // Only the number is stored during loading; tsNeedRootCountUpdate records that the nodes for it
  // are still to be made.
  if (IsLoading()) {
    FRoot->ChildCount = Value;
    DoStateChange({tsNeedRootCountUpdate});
    return;
  }
  if (FRoot->ChildCount != Value) SetNodeChildCount(FRoot, Value);
}

// Filtered-out nodes count as visible exactly while toShowHiddenNodes is set.
void TBaseVirtualTree::AdjustForHiddenNodes(bool Shown) {
  // An empty tree leaves before the update begins, so no EndTreeUpdate is owed.
  if (!FRoot->FirstChild) return;
  BeginTreeUpdate();
  InterruptValidation();
  for (PVirtualNode node = FRoot->FirstChild; node;) {
    if (node->Flags.Contains(nfFilteredOut)) {
      if (Shown) ++FVisibleCount;
      else if (FVisibleCount > 0) --FVisibleCount;
      node->Parent->TotalHeight = uint32_t(int64_t(node->Parent->TotalHeight) + (Shown ? 1 : -1) * int64_t(node->NodeHeight));
    }
    // Tree order: first child, else next sibling, else the next sibling of an ancestor.
    if (node->FirstChild) node = node->FirstChild;
    else {
      while (node && !node->IsRoot() && !node->NextSibling) node = node->Parent;
      // Climbing as far as the root means that no node is left, so null ends the loop and the
      // root's own NextSibling is not followed.
      node = node && !node->IsRoot() ? node->NextSibling : nullptr;
    }
  }
  EndTreeUpdate();
}

// Enters the first set of states and leaves the second in one call. This only marks the cache as
// out of date; a caller that wants it rebuilt has to schedule that, as SetPaintOptions does.
void TBaseVirtualTree::InvalidateCache() { DoStateChange({tsValidationNeeded}, {tsUseCache}); }

void TBaseVirtualTree::InterruptValidation() {}

void TBaseVirtualTree::SetNodeDataSize(int Value) {
  // Anything below -1 is stored as -1, a size that AddChildNode treats as too small for user data.
  if (Value < -1) Value = -1;
  FNodeDataSize = Value;
}

}  // namespace vt
