// The selection: nfSelected in every selected node, and the same nodes in an array sorted by
// address, so that membership is a binary search and adding many nodes is one merge.
//
// Entries compare by std::less, one total order of addresses for search, sort and merge (a
// signed difference of two addresses would disagree with the unsigned order of the merge
// for addresses far apart). An entry with bit 0 set is a removal mark, gone at the next pack.
#include <algorithm>
#include <functional>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

namespace {

constexpr std::less<PVirtualNode> Before;

// The mark sits in bit 0, which alignment leaves clear in a real node address. It adds one to the
// address, so a marked entry keeps its place in the sorted array. It no longer equals the node, so
// a search misses it, and it must not be dereferenced.
PVirtualNode WithRemovalMark(PVirtualNode Node) {
  return reinterpret_cast<PVirtualNode>(reinterpret_cast<uintptr_t>(Node) | 1);
}

bool HasRemovalMark(PVirtualNode Entry) { return (reinterpret_cast<uintptr_t>(Entry) & 1) != 0; }

}  // namespace

bool TBaseVirtualTree::GetNodeSelected(PVirtualNode Node) const { return Node && Node->Flags.Contains(nfSelected); }

// Binary search over the entries LowBound to HighBound; a negative bound stands for that end of
// the array. Index receives the position of P, or the place where it would have to be inserted.
// With entries 10, 20, 30, searching 20 gives index 1 and true; searching 25 moves low to 2, then
// high to 1, and gives index 2 and false.
bool TBaseVirtualTree::FindNodeInSelection(PVirtualNode P, int& Index, int LowBound, int HighBound) {
  int low = LowBound < 0 ? 0 : LowBound;
  int high = HighBound < 0 ? FSelectionCount - 1 : HighBound;
  bool found = false;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (Before(FSelection[size_t(mid)], P)) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (FSelection[size_t(mid)] == P) {
        found = true;
        // With high already at mid - 1, this ends the loop and leaves the match in Index.
        low = mid;
      }
    }
  }
  Index = low;
  return found;
}

// Moves the unmarked entries to the front in their old order and returns how many there are, or -1
// for a Count of 0. The vector keeps its size, so what lies beyond the returned count is leftover
// and must not be read.
int TBaseVirtualTree::PackNodeArray(std::vector<PVirtualNode>& Nodes, int Count) {
  if (Count == 0) return -1;
  const auto end = Nodes.begin() + Count;
  return int(std::remove_if(Nodes.begin(), end, HasRemovalMark) - Nodes.begin());
}

void TBaseVirtualTree::PackSelection() {
  const int count = PackNodeArray(FSelection, FSelectionCount);
  if (count >= 0) FSelectionCount = count;
  // Cuts off the leftovers, so that the vector and FSelectionCount agree again.
  FSelection.resize(size_t(FSelectionCount));
}

// Returns true when at least one node was added. NewItems is working space: refused entries are
// marked and packed away and the rest is sorted, so the caller's order is lost. Repainting and
// reporting are left to the callers.
bool TBaseVirtualTree::InternalAddNodesToSelection(std::vector<PVirtualNode>& NewItems, int NewLength,
                                                   bool ForceInsert) {
  if (NewLength <= 0) return false;
  const TVTSelectionOptions options = TreeOptionsObject()->SelectionOptions();
  if (!ForceInsert) {
    // While no level or anchor is set, the first new node supplies it, and the rest of the batch
    // is measured against that node.
    if (options.Contains(toLevelSelectConstraint) && FLastSelectionLevel < 0)
      FLastSelectionLevel = TColumnIndex(GetNodeLevel(NewItems[0]));
    if (options.Contains(toSiblingSelectConstraint) && !FRangeAnchor) FRangeAnchor = NewItems[0];
  }
  for (int i = 0; i < NewLength; ++i) {
    // A reference, because a refusal is written back into the array as a mark. The flag is set at
    // once on acceptance, so a node listed twice is refused the second time and cannot enter the
    // selection twice.
    PVirtualNode& node = NewItems[size_t(i)];
    // Forcing skips the constraints, never the check for a node already in the array.
    const bool refused =
        node->Flags.Contains(nfSelected) || IsRemoved(node) ||
        (!ForceInsert &&
         (node->Flags.Contains(nfDisabled) ||
          (options.Contains(toLevelSelectConstraint) && TColumnIndex(GetNodeLevel(node)) != FLastSelectionLevel) ||
          (options.Contains(toSiblingSelectConstraint) && node->Parent != FRangeAnchor->Parent)));
    if (refused) node = WithRemovalMark(node);
    else node->Flags.Include(nfSelected);
  }
  const int count = PackNodeArray(NewItems, NewLength);
  if (count <= 0) return false;
  std::sort(NewItems.begin(), NewItems.begin() + count, Before);
  if (FSelection.size() < size_t(FSelectionCount + count)) FSelection.resize(size_t(FSelectionCount + count));
  // Merge from the back, so that every entry moves once.
  int tail = FSelectionCount - 1, next = count - 1, write = FSelectionCount + count - 1;
  // Merging 20, 40 into 10, 30 writes 40, 30, 20 into slots 3, 2, 1. The loop can stop once the
  // new nodes are placed, since the old entries left over, here 10, are already in their slots.
  while (next >= 0) {
    if (tail >= 0 && Before(NewItems[size_t(next)], FSelection[size_t(tail)]))
      FSelection[size_t(write--)] = FSelection[size_t(tail--)];
    else
      FSelection[size_t(write--)] = NewItems[size_t(next--)];
  }
  FSelectionCount += count;
  return true;
}

bool TBaseVirtualTree::InternalAddToSelection(PVirtualNode Node, bool ForceInsert) {
  TreeAssert(Node != nullptr, "Node must not be nil!");
  // Reuses a member array instead of building a vector per call. Its content may come back marked,
  // so callers go on with their own Node.
  FSingletonNodeArray[0] = Node;
  return InternalAddNodesToSelection(FSingletonNodeArray, 1, ForceInsert);
}

void TBaseVirtualTree::AddNodeToSelection(PVirtualNode Node) {
  if (FSelectionLocked) return;
  TreeAssert(Node != nullptr, "Node must not be nil!");
  if (!InternalAddToSelection(Node, false)) return;
  InvalidateNode(Node);
  ReportChange(Node);
}

void TBaseVirtualTree::AddNodesToSelection(std::vector<PVirtualNode>& NewItems, int NewLength, bool ForceInsert) {
  if (!InternalAddNodesToSelection(NewItems, NewLength, ForceInsert)) return;
  // NewLength is the number offered, not the number added. For a single node success means that it
  // was accepted, so slot 0 is still valid; for more, the whole tree is repainted and the change
  // is reported without a node.
  if (NewLength == 1) {
    InvalidateNode(NewItems[0]);
    ReportChange(NewItems[0]);
  } else {
    Invalidate();
    ReportChange(nullptr);
  }
}

// Marks the entry instead of erasing it, so a loop over many nodes shifts no entries. Until
// PackSelection runs, FSelectionCount still includes the marked entry, and code reading the array
// must expect marks.
void TBaseVirtualTree::InternalRemoveFromSelection(PVirtualNode Node) {
  int index;
  if (!FindNodeInSelection(Node, index, -1, -1)) return;
  Node->Flags.Exclude(nfSelected);
  FSelection[size_t(index)] = WithRemovalMark(Node);
}

void TBaseVirtualTree::RemoveNodeFromSelection(PVirtualNode Node) {
  if (FSelectionLocked) return;
  TreeAssert(Node != nullptr, "Node must not be nil!");
  if (!Node->Flags.Contains(nfSelected)) return;
  Node->Flags.Exclude(nfSelected);
  int index;
  // Only an entry that is there is taken out: the count follows the array, not the flag.
  if (FindNodeInSelection(Node, index, -1, -1)) {
    // Erasing shifts the later entries down, so order and count are right at once and no pack is
    // needed for this node.
    FSelection.erase(FSelection.begin() + index);
    --FSelectionCount;
  }
  FSelection.resize(size_t(FSelectionCount));
  if (FSelectionCount == 0) ResetRangeAnchor();
  ReportChange(Node);
}

void TBaseVirtualTree::InternalClearSelection() {
  // Marked entries have to go first, because the loop below dereferences each entry to clear its
  // flag.
  PackSelection();
  while (FSelectionCount > 0) FSelection[size_t(--FSelectionCount)]->Flags.Exclude(nfSelected);
  ResetRangeAnchor();
  FSelection.clear();
  DoStateChange({}, {tsClearPending});
}

// The anchor falls back to the focused node, which may be null. Level -1 lets the next unforced
// add choose a new level.
void TBaseVirtualTree::ResetRangeAnchor() {
  FRangeAnchor = FFocusedNode;
  FLastSelectionLevel = -1;
}

void TBaseVirtualTree::UnselectAll() {
  TCallScope call(*this);
  if (FSelectionLocked || FSelectionCount == 0 || IsDestroying()) return;
  // Repaints just the selected nodes in view. This has to come before the clearing, as it finds
  // them by nfSelected. The walk ends at the lower edge of the client area or as soon as every
  // selected node has been met.
  if (FUpdateCount == 0 && HandleAllocated() && FVisibleCount > 0) {
    int met = 0, top = 0;
    for (PVirtualNode node = GetTopNode(); node && top < ClientHeight() && met < FSelectionCount;
         node = GetNextVisibleNodeNoInit(node)) {
      if (node->Flags.Contains(nfSelected)) {
        InvalidateNode(node);
        ++met;
      }
      top += node->NodeHeight;
    }
  }
  InternalClearSelection();
  ReportChange(nullptr);
}

void TBaseVirtualTree::UnselectNodeRange(PVirtualNode StartNode, PVirtualNode EndNode) {
  if (FSelectionLocked) return;
  TreeAssert(EndNode != nullptr, "EndNode must not be nil!");
  // A missing or hidden start is replaced by the next visible node, or failing that by the first
  // node.
  if (!StartNode || !IsFullyVisible(StartNode)) {
    PVirtualNode next = StartNode ? GetNextVisibleNode(StartNode) : nullptr;
    StartNode = next ? next : GetFirstNode();
  }
  if (!StartNode) return;
  // The walk below runs forward and stops after EndNode, so the ends must be in tree order.
  if (CompareNodePositions(StartNode, EndNode) > 0) std::swap(StartNode, EndNode);
  for (PVirtualNode node = StartNode; node; node = node == EndNode ? nullptr : GetNextVisibleNodeNoInit(node))
    InternalRemoveFromSelection(node);
  PackSelection();
}

void TBaseVirtualTree::SelectNodeRange(PVirtualNode StartNode, PVirtualNode EndNode, bool AddOnly) {
  TreeAssert(EndNode != nullptr, "EndNode must not be nil!");
  if (FSelectionLocked) return;
  ClearTempNodeCache();
  if (StartNode && !IsFullyVisible(StartNode)) StartNode = GetPreviousVisibleNode(StartNode);
  if (!StartNode) StartNode = GetFirstVisibleNodeNoInit();
  if (!StartNode) return;
  if (CompareNodePositions(StartNode, EndNode, true) > 0) std::swap(StartNode, EndNode);
  // Saved here because InternalClearSelection moves FRangeAnchor to the focused node. It is put
  // back at the end if it is part of the new selection.
  PVirtualNode anchor = FRangeAnchor;
  if (!AddOnly) InternalClearSelection();
  for (PVirtualNode node = StartNode; node; node = node == EndNode ? nullptr : GetNextVisibleNode(node))
    InternalCacheNode(node);
  AddNodesToSelection(FTempNodeCache, int(FTempNodeCount));
  ClearTempNodeCache();
  int index;
  if (anchor && FindNodeInSelection(anchor, index, -1, -1)) FRangeAnchor = anchor;
}

// Moves the free end of a range while the anchor stays. With the anchor at row 2, going from row 4
// to row 6 toggles 5 and 6 on; going back from 6 to 4 toggles them off again. Row 4 stays as it
// is, since it is not before the anchor.
void TBaseVirtualTree::ToggleSelectionRange(PVirtualNode StartNode, PVirtualNode EndNode) {
  if (FSelectionLocked) return;
  TreeAssert(EndNode != nullptr, "EndNode must not be nil!");
  if (StartNode && !IsFullyVisible(StartNode)) StartNode = GetPreviousVisibleNode(StartNode);
  if (!StartNode) StartNode = GetFirstNode();
  if (!StartNode) return;
  // Without an anchor the start node is the fixed end.
  PVirtualNode anchor = FRangeAnchor ? FRangeAnchor : StartNode;
  const int cmp = CompareNodePositions(StartNode, EndNode);
  if (cmp == 0) return;
  if (cmp > 0) std::swap(StartNode, EndNode);
  ClearTempNodeCache();
  bool removed = false;
  const auto toggle = [this, &removed](PVirtualNode Node) {
    if (Node->Flags.Contains(nfSelected)) {
      InternalRemoveFromSelection(Node);
      removed = true;
    } else {
      InternalCacheNode(Node);
    }
  };
  if (CompareNodePositions(StartNode, anchor) < 0) toggle(StartNode);
  PVirtualNode node = GetNextVisibleNode(StartNode);
  for (; node && node != EndNode; node = GetNextVisibleNode(node)) toggle(node);
  if (node == EndNode && CompareNodePositions(EndNode, anchor) > 0) toggle(EndNode);
  // Packing comes before the count is taken, so that a later difference in the count can come from
  // additions alone.
  PackSelection();
  // A range that crosses the anchor toggles it off: with the anchor at row 2, going from 4 to 1
  // clears 2, 3 and 4 and selects 1. The anchor is therefore queued again.
  if (FRangeAnchor && !FRangeAnchor->Flags.Contains(nfSelected)) InternalCacheNode(FRangeAnchor);
  const int before = FSelectionCount;
  AddNodesToSelection(FTempNodeCache, int(FTempNodeCount));
  ClearTempNodeCache();
  // Removals alone are repainted and reported too, as adding would have been.
  if (FSelectionCount == before && removed) {
    Invalidate();
    ReportChange(nullptr);
  }
}

void TBaseVirtualTree::SelectAllNodes(bool VisibleOnly) {
  TCallScope call(*this);
  if (FSelectionLocked || !TreeOptionsObject()->SelectionOptions().Contains(toMultiSelect)) return;
  ClearTempNodeCache();
  PVirtualNode node = VisibleOnly ? GetFirstVisibleNode() : GetFirstNode(false);
  for (; node; node = VisibleOnly ? GetNextVisibleNode(node) : GetNextNode(node))
    if (!node->Flags.Contains(nfSelected)) InternalCacheNode(node);
  AddNodesToSelection(FTempNodeCache, int(FTempNodeCount));
  ClearTempNodeCache();
  Invalidate();
}

void TBaseVirtualTree::InvertSelection(bool VisibleOnly) {
  TCallScope call(*this);
  if (FSelectionLocked || !TreeOptionsObject()->SelectionOptions().Contains(toMultiSelect)) return;
  ClearTempNodeCache();
  bool removed = false;
  // A hidden first top-level node is not among the visible ones.
  PVirtualNode node = VisibleOnly ? GetFirstVisibleNodeNoInit() : GetFirstNodeNoInit(false);
  for (; node; node = VisibleOnly ? GetNextVisibleNodeNoInit(node) : GetNextNodeNoInit(node)) {
    if (node->Flags.Contains(nfSelected)) {
      // Marks keep the array in place during the walk; nodes to be added wait in the cache until
      // the removals are packed.
      InternalRemoveFromSelection(node);
      removed = true;
    } else {
      InternalCacheNode(node);
    }
  }
  PackSelection();
  const int before = FSelectionCount;
  AddNodesToSelection(FTempNodeCache, int(FTempNodeCount));
  ClearTempNodeCache();
  Invalidate();
  // Additions were already reported by AddNodesToSelection, so this covers the case where nodes
  // were just removed.
  if (FSelectionCount == before && removed) ReportChange(nullptr);
}

void TBaseVirtualTree::SetNodeSelected(PVirtualNode Node, bool Value) {
  TCallScope call(*this);
  if (FSelectionLocked || !Node || Node == FRoot || Node->Flags.Contains(nfSelected) == Value) return;
  if (Value) {
    // The first selected node becomes the range anchor. Without toMultiSelect an existing
    // selection is dropped first.
    if (FSelectionCount == 0) FRangeAnchor = Node;
    else if (!TreeOptionsObject()->SelectionOptions().Contains(toMultiSelect)) UnselectAll();
    AddNodeToSelection(Node);
    TVirtualTreeColumns* columns = Header()->Columns();
    const auto focusable = [columns](TColumnIndex Column) {
      return columns->ColumnIndexValid(Column) && columns->ItemAt(Column)->Options().Contains(coVisible);
    };
    const TColumnIndex main = Header()->MainColumn();
    // Selecting a node also gives the tree a usable focused column when the current one is invalid
    // or hidden: the main column if it is visible and may take focus, otherwise the first visible
    // column.
    if (!focusable(FFocusedColumn) && main > NoColumn) {
      FFocusedColumn = focusable(main) && columns->ItemAt(main)->Options().Contains(coAllowFocus)
                           ? main
                           : columns->FirstVisibleColumn(true);
    }
    // UnselectAll leaves the anchor null when no node has the focus.
    if (!FRangeAnchor) FRangeAnchor = Node;
  } else {
    RemoveNodeFromSelection(Node);
    if (FSelectionCount == 0) ResetRangeAnchor();
  }
  if (IsFullyVisible(Node) && !IsFilteredOut(Node)) InvalidateNode(Node);
}

void TBaseVirtualTree::DeleteSelectedNodes() {
  TCallScope call(*this);
  if (FSelectionCount == 0 || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  BeginTreeUpdate();
  try {
    // A separate list, since removing nodes can change the selection during the loop. For a1, a2
    // under A and b1 under B, the second argument of RemoveNode is true for b1, false for a2 and
    // true for a1.
    const std::vector<PVirtualNode> nodes = GetSortedSelection(true);
    // From the last to the first: siblings are renumbered once per parent.
    for (size_t i = nodes.size(); i-- > 0;)
      RemoveNode(nodes[i], i == 0 || nodes[i - 1]->Parent != nodes[i]->Parent);
  } catch (...) {
    // The update begun above must be ended on failure too, or the update count would stay raised.
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
}

}  // namespace vt
