// Nodes: records, access, creation as counts, lazy initialisation, linking and unlinking,
// deletion, reset and re-initialisation, heights, hidden-children flags and the temporary
// node cache.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <utility>

#include "platform/win/com/OleClipboard.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/gui/rtl/UtilWindow.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

// --- Records ---

size_t TBaseVirtualTree::NodeRecordSize(bool Root) const {
  const bool noUserData = Root || IsDesigning() || FNodeDataSize <= 0;
  return TreeNodeSize + FTotalInternalDataSize + (noUserData ? 0 : size_t(FNodeDataSize));
}

void TBaseVirtualTree::ResolveNodeDataSize() {
  if (FNodeDataSize != -1 || IsDesigning()) return;
  int size = 0;
  DoGetNodeDataSize(size);
  FNodeDataSize = size < -1 ? -1 : size;
}

// Every record is a heap block of its own: freed, it goes back to the heap at once, and the
// memory checkers see each record's bounds and lifetime.
static void* ZeroedRecord(size_t Size) {
  void* block = ::operator new(Size);
  std::memset(block, 0, Size);
  return block;
}

PVirtualNode TBaseVirtualTree::MakeNewNode() {
  ResolveNodeDataSize();
  auto* node = new (ZeroedRecord(NodeRecordSize(false))) TVirtualNode();
  node->NodeHeight = uint16_t(FDefaultNodeHeight);
  node->TotalHeight = FDefaultNodeHeight;
  node->Flags.Include(nfVisible);
  return node;
}

void TBaseVirtualTree::FreeNodeRecord(PVirtualNode Node) {
  if (!Node) return;
  FFreedRecordBytes += NodeRecordSize(Node == FRoot);
  Node->~TVirtualNode();
  ::operator delete(Node);
}

void TBaseVirtualTree::GiveBackFreedRecords() {
  // A trim costs about what freeing some thousand records does: only after many.
  constexpr size_t kTrimAfter = size_t(1) << 20;
  if (FFreedRecordBytes < kTrimAfter) return;
  FFreedRecordBytes = 0;
  malloc_trim(0);
}

// The root's record grows with every internal area; its links and counts move along.
void TBaseVirtualTree::InitRootNode(uint32_t OldSize) {
  auto* root = new (ZeroedRecord(NodeRecordSize(true))) TVirtualNode();
  if (FRoot) {
    std::memcpy(static_cast<void*>(root), FRoot, TreeNodeSize + OldSize);
    FreeNodeRecord(FRoot);
  } else {
    root->Flags = {nfInitialized, nfExpanded, nfHasChildren, nfVisible};
    root->NodeHeight = uint16_t(FDefaultNodeHeight);
    root->TotalHeight = FDefaultNodeHeight;
    root->TotalCount = 1;
    root->Align = 50;
  }
  root->Parent = reinterpret_cast<PVirtualNode>(this);
  root->PrevSibling = root->NextSibling = root;
  FRoot = root;
}

uint32_t TBaseVirtualTree::AllocateInternalDataArea(uint32_t Size) {
  TreeAssert(FRoot == nullptr || FRoot->TotalCount <= 1, "Internal data allocation must be done before any node is created.");
  const uint32_t offset = TreeNodeSize + FTotalInternalDataSize;
  const uint32_t old = FTotalInternalDataSize;
  // Areas and the user data after them hold pointers: keep each 8-byte aligned.
  FTotalInternalDataSize += (Size + 7) & ~7u;
  if (FRoot) InitRootNode(old);
  return offset;
}

void TBaseVirtualTree::DoGetNodeDataSize(int& Size) {
  Size = 0;
  OnGetNodeDataSize(this, Size);
}

// Forgets the node everywhere the tree keeps it at once; OnFreeNode and the record's freeing
// wait for the clean-up message (every removal runs inside a call, whose end posts it).
void TBaseVirtualTree::DoFreeNode(PVirtualNode Node) {
  if (IsRemoved(Node)) return;  // a handler removed it while its removal ran
  Node->Flags.Include(nfRemoved);
  ForgetNode(Node);
  FDeferredFrees.push_back(Node);
}

void TBaseVirtualTree::ForgetNode(PVirtualNode Node) {
  // The edit link writes into the node it was bound to: an edit that the focus change did not
  // end is cancelled without a word, and a link that will not cancel is let go.
  if ((Node == FFocusedNode || Node == FEditNode) && FStates.Contains(tsEditing) && !IsDestroying())
    EndEditOfRemovedNode();
  if (Node == FLastSearchNode) FLastSearchNode = nullptr;
  // Records freed without unlinking (a tree being destroyed) must not stay focused.
  if (Node == FFocusedNode) FFocusedNode = nullptr;
  if (Node == FRangeAnchor) FRangeAnchor = nullptr;
  // A check click waiting for its release must not commit on a freed node.
  if (Node == FCheckNode) FCheckNode = nullptr;
  if (Node == FLastChangedNode) FLastChangedNode = nullptr;
  // A pending structure change must not hand a freed node to its handler.
  if (Node == FLastStructureChangeNode) FLastStructureChangeNode = nullptr;
  // The mouse may still point at it or track its height.
  if (Node == FHotNode) FHotNode = nullptr;
  if (Node == FHeightTrackNode) FHeightTrackNode = nullptr;
  // A drag may still be over it: the drop, the drag-over and the auto-expand timer read these.
  if (Node == FDropTargetNode) FDropTargetNode = nullptr;
  if (Node == FLastLibDragTarget) FLastLibDragTarget = nullptr;
  if (!FDragSelection.empty()) std::erase(FDragSelection, Node);
  // Removal takes a node out of the selection first; this catches one selected again by a
  // handler. A tree being destroyed drops its selection whole.
  if (Node->Flags.Contains(nfSelected) && !IsDestroying()) {
    InternalRemoveFromSelection(Node);
    PackSelection();
  }
  ForgetHintNode(Node);
  for (PVirtualNode* watched : FWatchedNodes)
    if (*watched == Node) *watched = nullptr;
}

void TBaseVirtualTree::ReleaseNode(PVirtualNode Node) {
  // Handlers may have handed the removed node back to the tree (focus, selection, anchor).
  ForgetNode(Node);
  DoReleaseNode(Node);
  FreeNodeRecord(Node);
}

void TBaseVirtualTree::DoReleaseNode(PVirtualNode Node) {
  if (Node->Flags.Contains(nfInitialized) || Node->Flags.Contains(nfUserDataPreset)) OnFreeNode(this, Node);
}

// Records being read from a stream hang outside the tree's totals (or below a node whose totals
// are set when the read ends): a handler cannot take nodes out from under the reader.
void TBaseVirtualTree::AssertNotReading() const {
  TreeAssert(FReadBounds.DataEnd == 0, "Nodes cannot be removed while nodes are read from a stream.");
}

void TBaseVirtualTree::EnterCall() { ++FCallDepth; }

void TBaseVirtualTree::LeaveCall() {
  if (--FCallDepth == 0 && !FDeferredFrees.empty()) PostNodeCleanUp();
}

// One message at a time; the window outlives handle changes of the tree's own.
void TBaseVirtualTree::PostNodeCleanUp() {
  if (FCleanUpPosted || IsDestroying()) return;
  if (!FCleanUpWindow) FCleanUpWindow = AllocateHWnd(Bind(this, &TBaseVirtualTree::CleanUpWndProc), "TVTCleanUp");
  FCleanUpPosted = win::PostMessage(FCleanUpWindow, WM_FREENODES, 0, 0) != win::FALSE;
}

// A message loop inside a handler (a modal dialog) delivers it under a call: the end of that
// call posts it again.
void TBaseVirtualTree::CleanUpWndProc(TMessage& Message) {
  if (Message.Msg != WM_FREENODES) {
    Message.Result = win::DefWindowProc(FCleanUpWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  FCleanUpPosted = false;
  FreeDeferredNodes();
}

TBaseVirtualTree* TreeOfSender(TVTHeader* Sender) { return Sender ? Sender->Treeview() : nullptr; }

void EnterTreeCall(TBaseVirtualTree* Tree) {
  if (Tree) Tree->EnterCall();
}

void LeaveTreeCall(TBaseVirtualTree* Tree) {
  if (Tree) Tree->LeaveCall();
}

// In removal order, so children hear OnFreeNode before their parents; nodes removed by these
// handlers join the list and go in the same pass.
void TBaseVirtualTree::FreeDeferredNodes() {
  if (FDeferredFrees.empty() || FCallDepth != 0) return;
  ++FCallDepth;
  for (size_t i = 0; i < FDeferredFrees.size(); ++i) ReleaseNode(FDeferredFrees[i]);
  // A large removal's list is not kept for later.
  if (FDeferredFrees.capacity() > 1024) std::vector<PVirtualNode>().swap(FDeferredFrees);  // `= {}` keeps the capacity
  else FDeferredFrees.clear();
  --FCallDepth;
  GiveBackFreedRecords();
}

void TBaseVirtualTree::FreeRemovedNodes() {
  FCallDepth = 0;
  FreeDeferredNodes();
}

// --- Access ---

void* TBaseVirtualTree::GetNodeUserData(PVirtualNode Node) const {
  TreeAssert(FNodeDataSize > 0, "NodeDataSize not initialized.");
  if (!Node || Node == FRoot) return nullptr;
  return Node->Data() + FTotalInternalDataSize;
}

uint32_t TBaseVirtualTree::GetNodeChildCount(PVirtualNode Node) const { return (Node ? Node : FRoot)->ChildCount; }

bool TBaseVirtualTree::GetChildrenInitialized(PVirtualNode Node) const {
  return !(Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0);
}

bool TBaseVirtualTree::GetNodeExpanded(PVirtualNode Node) const { return Node && Node->Flags.Contains(nfExpanded); }


TCheckState TBaseVirtualTree::GetNodeCheckState(PVirtualNode Node) const { return Node->CheckState; }
TCheckType TBaseVirtualTree::GetNodeCheckType(PVirtualNode Node) const { return Node->CheckType; }

uint32_t TBaseVirtualTree::GetNodeHeight(PVirtualNode Node) {
  if (!Node || Node == FRoot) return 0;
  if (TreeOptionsObject()->MiscOptions().Contains(toVariableNodeHeight)) {
    if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
    MeasureNodeHeight(Canvas(), Node);
  }
  return Node->NodeHeight;
}

bool TBaseVirtualTree::IsFilteredOut(PVirtualNode Node) const {
  return Node->Flags.Contains(nfFilteredOut) && !TreeOptionsObject()->PaintOptions().Contains(toShowHiddenNodes);
}

bool TBaseVirtualTree::IsNodeVisible(PVirtualNode Node) {
  return Initialized(Node ? Node : FRoot)->Flags.Contains(nfVisible);
}

bool TBaseVirtualTree::IsEffectivelyVisible(PVirtualNode Node) const {
  return Node->Flags.Contains(nfVisible) && !IsFilteredOut(Node);
}

bool TBaseVirtualTree::IsVisiblePath(PVirtualNode Node) const {
  TreeAssert(Node != nullptr && Node != FRoot, "Invalid parameters.");
  for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent)
    if (!p->Flags.Contains(nfExpanded) || !p->Flags.Contains(nfVisible)) return false;
  return true;
}

bool TBaseVirtualTree::IsFullyVisible(PVirtualNode Node) const {
  TreeAssert(Node != nullptr, "Invalid parameter.");
  return Node == FRoot || (Node->Flags.Contains(nfVisible) && IsVisiblePath(Node));
}

bool TBaseVirtualTree::InVisibleWalk(PVirtualNode Node) const {
  if (Node == FRoot) return true;
  if (!IsEffectivelyVisible(Node) || IsRemoved(Node)) return false;
  for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent)
    if (!p->Flags.Contains(nfExpanded) || !IsEffectivelyVisible(p) || IsRemoved(p)) return false;
  return true;
}

uint32_t TBaseVirtualTree::CountVisibleChildren(PVirtualNode Node) {
  if (!Node->Flags.Contains(nfExpanded)) return 0;
  uint32_t count = 0;
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
    if (IsEffectivelyVisible(child)) count += 1 + CountVisibleChildren(child);
  return count;
}

int TBaseVirtualTree::CountLevelDifference(PVirtualNode Node1, PVirtualNode Node2) {
  TreeAssert(Node1 != nullptr && Node2 != nullptr, "Both nodes must be Assigned.");
  return int(GetNodeLevel(Node2)) - int(GetNodeLevel(Node1));
}

// The node's row, as far as it is in view order; the whole client area for a node that is
// not initialised (measuring would initialise it).
TRect TBaseVirtualTree::InvalidateNode(PVirtualNode Node) {
  // A removed node has no row; its removal invalidated what it showed.
  if (!Node || Node == FRoot || IsRemoved(Node) || FUpdateCount != 0 || !HandleAllocated()) return {};
  if (!Node->Flags.Contains(nfInitialized)) {
    win::InvalidateRect(Handle(), nullptr, win::FALSE);
    return ClientRect();
  }
  const TRect row = GetNodeDisplayRect(Node, NoColumn, false);
  if (!win::IsRectEmpty(&row)) win::InvalidateRect(Handle(), &row, win::FALSE);
  return row;
}

void TBaseVirtualTree::InvalidateToBottom(PVirtualNode Node) {
  if (FUpdateCount != 0 || !HandleAllocated()) return;
  if (!Node || Node == FRoot) {
    win::InvalidateRect(Handle(), nullptr, win::FALSE);
    return;
  }
  if (!Node->Flags.Contains(nfInitialized) || !IsEffectivelyVisible(Node) || IsRemoved(Node)) return;
  const TRect client = ClientRect();
  TRect band = GetNodeDisplayRect(Node, NoColumn, false);
  if (win::IsRectEmpty(&band) || band.top >= client.bottom) return;
  // Children shown above their parent change with it too.
  if (TreeOptionsObject()->PaintOptions().Contains(toChildrenAbove) && Node->Flags.Contains(nfExpanded))
    band.top -= int(Node->TotalHeight) - int(Node->NodeHeight);
  band = {client.left, std::max(band.top, client.top), client.right, client.bottom};
  win::InvalidateRect(Handle(), &band, win::FALSE);
}

// --- Creation ---

void TBaseVirtualTree::SetNodeChildCount(PVirtualNode Node, uint32_t NewChildCount) {
  TCallScope call(*this);
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  if (!Node) Node = FRoot;
  if (NewChildCount == 0) return RemoveChildren(Node);
  if (NewChildCount == Node->ChildCount) return;
  InterruptValidation();
  // A removed node takes no children (they would count in the tree); the state change above
  // may have removed it.
  if (IsRemoved(Node)) return;
  if (NewChildCount > Node->ChildCount) {
    uint32_t index = Node->LastChild ? Node->LastChild->Index + 1 : 0;
    if (!Node->LastChild) Node->Flags.Include(nfHasChildren);
    Node->Flags -= {nfChildrenAllHidden, nfHeightKnown};
    const uint32_t added = NewChildCount - Node->ChildCount;
    int64_t heights = 0;
    for (uint32_t i = 0; i < added; ++i) {
      PVirtualNode child = MakeNewNode();
      child->Index = index++;
      child->Parent = Node;
      child->PrevSibling = Node->LastChild;
      if (Node->LastChild) Node->LastChild->NextSibling = child;
      else Node->FirstChild = child;
      Node->LastChild = child;
      heights += child->NodeHeight;
    }
    if (Node->Flags.Contains(nfExpanded)) {
      AdjustTotalHeight(Node, heights, true);
      if (InVisibleWalk(Node)) FVisibleCount += added;
    }
    AdjustTotalCount(Node, added, true);
    Node->ChildCount = NewChildCount;
    if (FUpdateCount == 0 && TreeOptionsObject()->AutoOptions().Contains(toAutoSort) && Header()->SortColumn() >= NoColumn)
      SortChildren(Node, Header()->SortColumn(), Header()->SortDirection(), true);
    InvalidateCache();
  } else {
    // The children past the count now go, last first, and no others: what handlers add
    // meanwhile stays (and cannot keep the shrinking going).
    std::vector<PVirtualNode> extra = ChildrenOf(Node);
    extra.erase(extra.begin(), extra.begin() + NewChildCount);
    auto removal = [this, Node, extra = std::move(extra)] { RemoveNamedChildren(Node, extra); };
    if (DeferRemoval(Node, removal)) return;
    removal();
  }
  if (FUpdateCount == 0) {
    ScheduleCacheValidation();
    RefreshScrollBars(true);
    if (HandleAllocated()) Invalidate();
  }
  // Shrinking reports its deletions with their own reason first.
  ReportStructureChange(Node == FRoot ? nullptr : Node, crChildAdded);
}

void TBaseVirtualTree::SetRootNodeCount(uint32_t Value) {
  if (IsLoading()) {
    FRoot->ChildCount = Value;
    DoStateChange({tsNeedRootCountUpdate});
    return;
  }
  if (FRoot->ChildCount == Value) return;
  BeginTreeUpdate();
  try {
    InterruptValidation();
    SetNodeChildCount(FRoot, Value);
  } catch (...) {
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
}

void TBaseVirtualTree::SetNodeDataSize(int Value) {
  if (Value < -1) Value = -1;
  if (FNodeDataSize == Value) return;
  FNodeDataSize = Value;
  if (IsLoading() || IsDesigning()) return;
  const uint32_t count = FRoot->ChildCount;
  RemoveAllNodes();
  SetRootNodeCount(count);
}

PVirtualNode TBaseVirtualTree::AddChildNode(PVirtualNode Parent, void* UserData) {
  TCallScope call(*this);
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return nullptr;
  // The data must fit before anything is added: a refused call leaves the tree unchanged.
  ResolveNodeDataSize();
  if (UserData && FNodeDataSize < int(sizeof(void*))) vt::RaiseTreeError(hcTFCannotSetUserData);
  if (!Parent) Parent = FRoot;
  // A removed node (in its OnFreeNode, say) takes no children: they would count in the tree.
  if (IsRemoved(Parent)) return nullptr;
  if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) DoCancelEdit();
  if (!Parent->Flags.Contains(nfInitialized)) InitNode(Parent);
  ++FUpdateCount;
  try {
    SetNodeChildCount(Parent, Parent->ChildCount + 1);
  } catch (...) {
    --FUpdateCount;
    throw;
  }
  --FUpdateCount;
  Parent->Flags.Exclude(nfChildrenAllHidden);
  PVirtualNode node = Parent->LastChild;
  if (UserData) {
    std::memcpy(node->Data() + FTotalInternalDataSize, &UserData, sizeof UserData);
    node->Flags.Include(nfUserDataPreset);
  }
  InvalidateCache();
  if (FUpdateCount == 0) {
    if (FStates.Contains(tsStructureChangePending)) ReportStructureChange(Parent == FRoot ? nullptr : Parent, crChildAdded);
    if (TreeOptionsObject()->AutoOptions().Contains(toAutoSort) && Header()->SortColumn() >= NoColumn)
      SortChildren(Parent, Header()->SortColumn(), Header()->SortDirection(), true);
    DeferRangeRefresh();
  }
  return node;
}

void TBaseVirtualTree::SetNodeHasChildren(PVirtualNode Node, bool Value) {
  if (!Node || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  if (Value) {
    Node->Flags.Include(nfHasChildren);
  } else {
    Node->Flags.Exclude(nfHasChildren);
    RemoveChildren(Node);
  }
  InvalidateNode(Node);
}

// --- Linking ---

void TBaseVirtualTree::InternalConnectNode(PVirtualNode Node, PVirtualNode Destination, TBaseVirtualTree* Target,
                                           TVTNodeAttachMode Mode) {
  PVirtualNode parent = nullptr;
  switch (Mode) {
    case amInsertBefore:
      parent = Destination->Parent;
      Node->PrevSibling = Destination->PrevSibling;
      Node->NextSibling = Destination;
      if (Node->PrevSibling) Node->PrevSibling->NextSibling = Node;
      else parent->FirstChild = Node;
      Destination->PrevSibling = Node;
      Node->Index = Destination->Index;
      for (PVirtualNode run = Destination; run; run = run->NextSibling) ++run->Index;
      break;
    case amInsertAfter:
      parent = Destination->Parent;
      Node->PrevSibling = Destination;
      Node->NextSibling = Destination->NextSibling;
      if (Node->NextSibling) Node->NextSibling->PrevSibling = Node;
      else parent->LastChild = Node;
      Destination->NextSibling = Node;
      Node->Index = Destination->Index;
      for (PVirtualNode run = Node; run; run = run->NextSibling) ++run->Index;
      break;
    case amAddChildFirst: {
      parent = Destination;
      Node->PrevSibling = nullptr;
      Node->NextSibling = parent->FirstChild;
      if (parent->FirstChild) parent->FirstChild->PrevSibling = Node;
      else parent->LastChild = Node;
      parent->FirstChild = Node;
      uint32_t index = 0;
      for (PVirtualNode run = Node; run; run = run->NextSibling) run->Index = index++;
      break;
    }
    case amAddChildLast:
      parent = Destination;
      Node->NextSibling = nullptr;
      Node->PrevSibling = parent->LastChild;
      if (parent->LastChild) parent->LastChild->NextSibling = Node;
      else parent->FirstChild = Node;
      parent->LastChild = Node;
      Node->Index = Node->PrevSibling ? Node->PrevSibling->Index + 1 : 0;
      break;
    case amNoWhere:
      break;
  }
  if (parent) {
    Node->Parent = parent;
    ++parent->ChildCount;
    parent->Flags.Include(nfHasChildren);
    Target->AdjustTotalCount(parent, Node->TotalCount, true);
    if (parent->Flags.Contains(nfExpanded) && Target->IsEffectivelyVisible(Node))
      Target->AdjustTotalHeight(parent, Node->TotalHeight, true);
    if (Target->InVisibleWalk(Node)) Target->FVisibleCount += 1 + Target->CountVisibleChildren(Node);
  }
  Node->Flags -= {nfCheckUpdating, nfCutCopyMarked, nfBeingDeleted, nfChildrenClearing};
  if (parent && parent != Target->FRoot) {
    if (Target->IsEffectivelyVisible(Node)) parent->Flags.Exclude(nfChildrenAllHidden);
    else if (parent->ChildCount == 1) parent->Flags.Include(nfChildrenAllHidden);
  }
}

void TBaseVirtualTree::InternalDisconnectNode(PVirtualNode Node, bool KeepFocus, bool Reindex) {
  TreeAssert(Node != nullptr && Node != FRoot, "Node must neither be nil nor the root node.");
  if (Node == FFocusedNode && !KeepFocus) {
    const TColumnIndex column = FFocusedColumn;
    DoFocusNode(nullptr, false);
    DoFocusChange(Node, column);
    // Their handlers may have removed it.
    if (IsRemoved(Node)) return;
  }
  if (Node == FRangeAnchor) ResetRangeAnchor();
  PVirtualNode parent = Node->Parent;
  if (Node->Flags.Contains(nfBeingDeleted)) return;
  Node->Flags.Exclude(nfCheckUpdating);
  --parent->ChildCount;
  const bool countedHeight = parent->Flags.Contains(nfExpanded) && IsEffectivelyVisible(Node);
  const bool countedVisible = InVisibleWalk(Node);
  const uint32_t visible = countedVisible ? 1 + CountVisibleChildren(Node) : 0;
  if (parent->ChildCount == 0) {
    parent->Flags -= {nfChildrenAllHidden, nfHasChildren};
    if (parent != FRoot) parent->Flags.Exclude(nfExpanded);
  }
  AdjustTotalCount(parent, -int64_t(Node->TotalCount), true);
  if (countedHeight) AdjustTotalHeight(parent, -int64_t(Node->TotalHeight), true);
  FVisibleCount -= visible;
  if (Node->PrevSibling) Node->PrevSibling->NextSibling = Node->NextSibling;
  else parent->FirstChild = Node->NextSibling;
  if (Node->NextSibling) {
    Node->NextSibling->PrevSibling = Node->PrevSibling;
    if (Reindex) {
      uint32_t index = Node->Index;
      for (PVirtualNode run = Node->NextSibling; run; run = run->NextSibling) run->Index = index++;
    }
  } else {
    parent->LastChild = Node->PrevSibling;
  }
  // Decided without the node: it may have been the only visible child.
  if (parent != FRoot && parent->ChildCount > 0 && !parent->Flags.Contains(nfChildrenClearing)) {
    if (FUpdateCount > 0) FStates.Include(tsUpdateHiddenChildrenNeeded);
    else DetermineHiddenChildrenFlag(parent);
  }
}

// Moving and copying build on the linking above.
void TBaseVirtualTree::DoNodeCopied(PVirtualNode Node) { OnNodeCopied(this, Node); }
bool TBaseVirtualTree::DoNodeCopying(PVirtualNode Node, PVirtualNode NewParent) {
  bool allowed = true;
  OnNodeCopying(this, Node, NewParent, allowed);
  return allowed;
}
void TBaseVirtualTree::DoNodeMoved(PVirtualNode Node) { OnNodeMoved(this, Node); }
bool TBaseVirtualTree::DoNodeMoving(PVirtualNode Node, PVirtualNode NewParent) {
  bool allowed = true;
  OnNodeMoving(this, Node, NewParent, allowed);
  return allowed;
}

// --- Deletion ---

// A removal asked for while another runs (by a handler that one raised) waits until it ends:
// one removal at a time unlinks nodes and keeps counts, selection and focus, and the waiting
// ones run before the outermost returns, while the call that holds the records still runs.
class TBaseVirtualTree::TRemovalScope {
public:
  explicit TRemovalScope(TBaseVirtualTree& Tree) : FTree(Tree), FExceptions(std::uncaught_exceptions()) {
    ++FTree.FRemovalDepth;
  }
  ~TRemovalScope() noexcept(false) {
    if (--FTree.FRemovalDepth != 0) return;
    if (std::uncaught_exceptions() > FExceptions) FTree.FPendingRemovals.clear();
    else FTree.RunPendingRemovals();
  }
  TRemovalScope(const TRemovalScope&) = delete;
  TRemovalScope& operator=(const TRemovalScope&) = delete;

private:
  TBaseVirtualTree& FTree;
  const int FExceptions;
};

bool TBaseVirtualTree::DeferRemoval(PVirtualNode Node, std::function<void()> Removal) {
  if (FRemovalDepth == 0) return false;
  FPendingRemovals.push_back({Node, std::move(Removal)});
  return true;
}

std::vector<PVirtualNode> TBaseVirtualTree::ChildrenOf(PVirtualNode Parent) {
  std::vector<PVirtualNode> children;
  children.reserve(Parent->ChildCount);
  for (PVirtualNode child = Parent->FirstChild; child; child = child->NextSibling) children.push_back(child);
  return children;
}

void TBaseVirtualTree::RemoveNamedChildren(PVirtualNode Parent, const std::vector<PVirtualNode>& Named) {
  for (auto child = Named.rbegin(); child != Named.rend(); ++child)
    if (!IsRemoved(*child) && (*child)->Parent == Parent) RemoveNode(*child, true);
}

// A waiting removal of Parent's children acts on those there when it was asked for: children a
// handler gives meanwhile (a load, a refresh) stay. Unchanged, the children go as Whole does.
std::function<void()> TBaseVirtualTree::NamedChildrenRemoval(PVirtualNode Parent, std::function<void()> Whole) {
  return [this, Parent, named = ChildrenOf(Parent), Whole = std::move(Whole)] {
    if (ChildrenOf(Parent) == named) Whole();
    else RemoveNamedChildren(Parent, named);
  };
}

// Each runs as a removal of its own, so what its handlers ask for waits for it in turn; one
// whose node went meanwhile has nothing left to do.
void TBaseVirtualTree::RunPendingRemovals() {
  for (TPendingRemoval& removal : std::exchange(FPendingRemovals, {}))
    if (!removal.Node || !IsRemoved(removal.Node)) removal.Run();
}

void TBaseVirtualTree::RemoveNode(PVirtualNode Node, bool Reindex) {
  if (!Node || Node == FRoot || IsRemoved(Node) || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  TreeAssert(!FStates.Contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
  AssertNotReading();
  if (DeferRemoval(Node, [this, Node, Reindex] { RemoveNode(Node, Reindex); })) return;
  TCallScope call(*this);
  const TRemovalScope removal(*this);
  RemoveNodeNow(Node, Reindex);
}

void TBaseVirtualTree::RemoveNodeNow(PVirtualNode Node, bool Reindex) {
  PVirtualNode parent = Node->Parent;
  const bool clearing = parent->Flags.Contains(nfChildrenClearing);
  if (!clearing) ReportStructureChange(parent == FRoot ? nullptr : parent, crChildDeleted);
  const TPoint offsets{FOffsetX, FOffsetY};
  if (Node->Flags.Contains(nfSelected)) {
    if (FUpdateCount > 0) {
      InternalRemoveFromSelection(Node);
    } else {
      const bool synch = FStates.Contains(tsSynchMode);
      FStates.Include(tsSynchMode);
      try {
        RemoveNodeFromSelection(Node);
      } catch (...) {
        if (!synch) FStates.Exclude(tsSynchMode);
        throw;
      }
      if (!synch) FStates.Exclude(tsSynchMode);
    }
  }
  InvalidateToBottom(parent);
  if (FStates.Contains(tsHint)) {
    Application->CancelHint();
    DoStateChange({}, {tsHint});
  }
  InterruptValidation();
  // The worker has let go of the tree: no cache entry may name the node once it is freed.
  FPositionCache.clear();
  FStartIndex = 0;
  RemoveChildrenNow(Node, false);
  InternalDisconnectNode(Node, false, Reindex);
  DoFreeNode(Node);
  if (clearing) return;
  GiveBackFreedRecords();
  DetermineHiddenChildrenFlag(parent);
  InvalidateCache();
  if (FUpdateCount == 0) {
    ScheduleCacheValidation();
    RefreshScrollBars(true);
    RepaintIfScrolled(offsets);
  }
}

bool TBaseVirtualTree::RepaintIfScrolled(TPoint Offsets) {
  if (Offsets.x == FOffsetX && Offsets.y == FOffsetY) return false;
  if (HandleAllocated()) win::InvalidateRect(Handle(), nullptr, win::FALSE);
  return true;
}

void TBaseVirtualTree::RemoveChildren(PVirtualNode Node, bool ResetHasChildren) {
  if (!Node) Node = FRoot;
  if (Node->ChildCount == 0 && !Node->FirstChild) return;
  if (IsRemoved(Node) || (TreeOptionsObject()->MiscOptions().Contains(toReadOnly) && !IsDestroying())) return;
  TreeAssert(!FStates.Contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
  AssertNotReading();
  if (DeferRemoval(Node, NamedChildrenRemoval(Node, [this, Node, ResetHasChildren] { RemoveChildren(Node, ResetHasChildren); })))
    return;
  TCallScope call(*this);
  const TRemovalScope removal(*this);
  RemoveChildrenNow(Node, ResetHasChildren);
}

void TBaseVirtualTree::RemoveChildrenNow(PVirtualNode Node, bool ResetHasChildren) {
  if (Node->ChildCount == 0 && !Node->FirstChild) return;
  ++FUpdateCount;
  InterruptValidation();
  const TPoint offsets{FOffsetX, FOffsetY};
  const bool onScreen = Node->Flags.Contains(nfExpanded) && InVisibleWalk(Node);
  Node->Flags.Include(nfChildrenClearing);
  for (PVirtualNode child = Node->LastChild; child;) {
    PVirtualNode previous = child->PrevSibling;
    if (onScreen && IsEffectivelyVisible(child)) --FVisibleCount;
    child->Flags.Include(nfBeingDeleted);
    if (previous) previous->NextSibling = nullptr;
    RemoveNodeNow(child, true);
    child = previous;
  }
  Node->Flags.Exclude(nfChildrenClearing);
  if (ResetHasChildren) Node->Flags.Exclude(nfHasChildren);
  if (Node != FRoot) Node->Flags.Exclude(nfExpanded);
  Node->ChildCount = 0;
  Node->FirstChild = Node->LastChild = nullptr;
  if (Node == FRoot || Node->Flags.Contains(nfBeingDeleted)) {
    Node->TotalHeight = Node->NodeHeight;
    Node->TotalCount = 1;
  } else {
    AdjustTotalHeight(Node, Node->NodeHeight);
    AdjustTotalCount(Node, 1);
  }
  --FUpdateCount;
  InvalidateCache();
  if (FUpdateCount == 0) {
    PackSelection();
    ScheduleCacheValidation();
    RefreshScrollBars(true);
    if (!RepaintIfScrolled(offsets)) InvalidateToBottom(Node);
  }
  // Not within the removal of a larger subtree, which gives back once at its end.
  if (!Node->Flags.Contains(nfBeingDeleted)) GiveBackFreedRecords();
  ReportStructureChange(Node, crChildDeleted);
}

void TBaseVirtualTree::RemoveAllNodes() {
  TCallScope call(*this);
  if (!FRoot) return;
  // A tree being destroyed frees its nodes without further events than OnFreeNode, once the
  // worker has let go of them.
  if (IsDestroying()) {
    InterruptValidation();
    DeleteChildRecords(FRoot);
    GiveBackFreedRecords();
    FRoot->ChildCount = 0;
    FRoot->TotalCount = 1;
    FRoot->TotalHeight = FRoot->NodeHeight;
    FVisibleCount = 0;
    return;
  }
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  AssertNotReading();
  if (DeferRemoval(nullptr, NamedChildrenRemoval(FRoot, [this] { RemoveAllNodes(); }))) return;
  const TRemovalScope removal(*this);
  BeginTreeUpdate();
  try {
    InterruptValidation();
    EndEditOfRemovedNode();
    if (FStates.Contains(tsCopyPending) || FStates.Contains(tsCutPending)) {
      win::OleSetClipboard(nullptr);
      DoStateChange({}, {tsCopyPending, tsCutPending});
    }
    UnselectAll();
    FFocusedNode = FRangeAnchor = nullptr;
    FLastChangedNode = FLastStructureChangeNode = FLastSearchNode = nullptr;
    RemoveChildrenNow(FRoot, true);
  } catch (...) {
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
}

// Frees the children of Node (and theirs) without events beyond OnFreeNode.
void TBaseVirtualTree::DeleteChildRecords(PVirtualNode Node) {
  PVirtualNode child = Node->FirstChild;
  while (child) {
    PVirtualNode next = child->NextSibling;
    DeleteChildRecords(child);
    DoFreeNode(child);
    child = next;
  }
  Node->FirstChild = Node->LastChild = nullptr;
}

// --- Initialisation ---

void TBaseVirtualTree::InitNode(PVirtualNode Node) {
  // A walk may still hold a removed node: it is not brought to life again.
  if (IsRemoved(Node)) return;
  Node->Flags.Include(nfInitialized);
  TVirtualNodeInitStates states;
  DoInitNode(Node->Parent == FRoot ? nullptr : Node->Parent, Node, states);
  if (IsRemoved(Node)) return;  // its handler removed it
  if (states.Contains(ivsDisabled)) Node->Flags.Include(nfDisabled);
  if (states.Contains(ivsHasChildren)) Node->Flags.Include(nfHasChildren);
  if (states.Contains(ivsSelected)) {
    FSingletonNodeArray[0] = Node;
    AddNodesToSelection(FSingletonNodeArray, 1);
  }
  if (states.Contains(ivsMultiline)) Node->Flags.Include(nfMultiline);
  if (Node->Flags.Contains(nfExpanded) != states.Contains(ivsExpanded)) {
    if (states.Contains(ivsExpanded)) ToggleNodeExpansion(Node);
    else if (Node->Flags.Contains(nfHasChildren)) InitChildren(Node);
  }
}

bool TBaseVirtualTree::DoInitChildren(PVirtualNode Node, uint32_t& ChildCount) {
  if (!OnInitChildren) return false;
  OnInitChildren(this, Node, ChildCount);
  return true;
}

void TBaseVirtualTree::DoInitNode(PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& InitStates) {
  OnInitNode(this, Parent, Node, InitStates);
}

void TBaseVirtualTree::InitChildren(PVirtualNode Node) {
  if (!Node || Node == FRoot || IsRemoved(Node) || !Node->Flags.Contains(nfHasChildren)) return;
  uint32_t count = Node->ChildCount;
  DoInitChildren(Node, count);
  if (IsRemoved(Node)) return;
  if (count > 0) {
    SetNodeChildCount(Node, count);
  } else {
    RemoveChildren(Node);
    Node->Flags.Exclude(nfHasChildren);
  }
}

void TBaseVirtualTree::DoResetNode(PVirtualNode Node) { OnResetNode(this, Node); }

void TBaseVirtualTree::ResetNode(PVirtualNode Node) {
  TCallScope call(*this);
  if (!Node || Node == FRoot) return RemoveAllNodes();
  // Collapsed at once, it would keep children counted as shown until their removal ran.
  if (DeferRemoval(Node, [this, Node] { ResetNode(Node); })) return;
  DoCancelEdit();
  DoResetNode(Node);
  if (IsRemoved(Node)) return;
  RemoveChildren(Node);
  // Removed by a handler of that removal, it keeps what OnFreeNode is told by.
  if (IsRemoved(Node)) return;
  Node->Flags -= {nfInitialized, nfCheckUpdating, nfCutCopyMarked, nfBeingDeleted, nfExpanded, nfHasChildren, nfHeightKnown};
  InvalidateNode(Node);
}

void TBaseVirtualTree::ReinitNode(PVirtualNode Node, bool Recursive) {
  TCallScope call(*this);
  if (!Node || Node == FRoot || IsRemoved(Node)) return;
  Node->Flags -= {nfCheckUpdating, nfCutCopyMarked, nfBeingDeleted, nfHeightKnown};
  InitNode(Node);
  if (Recursive && !IsRemoved(Node)) ReinitChildren(Node, true);
}

void TBaseVirtualTree::ReinitChildren(PVirtualNode Node, bool Recursive) {
  TCallScope call(*this);
  if (!Node) Node = FRoot;
  InitChildren(Node);
  for (PVirtualNode child = Node->FirstChild; child; child = NextLiveSibling(child)) ReinitNode(child, Recursive);
}

void TBaseVirtualTree::EnsureNodeInitialized(PVirtualNode Node, bool Recursive) {
  TCallScope call(*this);
  if (!Node) Node = FRoot;
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (!Recursive || IsRemoved(Node)) return;
  if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  for (PVirtualNode child = Node->FirstChild; child; child = NextLiveSibling(child)) EnsureNodeInitialized(child, true);
}

void TBaseVirtualTree::EnsureChildrenInitialized(PVirtualNode Node, bool Recursive) {
  TCallScope call(*this);
  if (!Node) Node = FRoot;
  if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  for (PVirtualNode child = Node->FirstChild; child; child = NextLiveSibling(child)) EnsureNodeInitialized(child, Recursive);
}

// --- Heights and hidden children ---

void TBaseVirtualTree::MeasureNodeHeight(TCanvas* Canvas, PVirtualNode Node) {
  if (Node->Flags.Contains(nfHeightKnown)) return;
  Node->Flags.Include(nfHeightKnown);
  int height = Node->NodeHeight;
  DoMeasureItem(Canvas, Node, height);
  if (height != Node->NodeHeight) SetNodeHeight(Node, uint32_t(std::max(height, 0)));
}

void TBaseVirtualTree::DoMeasureItem(TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight) {
  OnMeasureItem(this, TargetCanvas, Node, NodeHeight);
}

void TBaseVirtualTree::DetermineHiddenChildrenFlag(PVirtualNode Node) {
  if (Node->FirstChild) {
    bool anyVisible = false;
    for (PVirtualNode child = Node->FirstChild; child && !anyVisible; child = child->NextSibling)
      anyVisible = IsEffectivelyVisible(child);
    if (anyVisible) Node->Flags.Exclude(nfChildrenAllHidden);
    else Node->Flags.Include(nfChildrenAllHidden);
  } else if (Node->Flags.Contains(nfHasChildren)) {
    Node->Flags.Exclude(nfChildrenAllHidden);
  } else {
    Node->Flags.Include(nfChildrenAllHidden);
  }
}

void TBaseVirtualTree::DetermineHiddenChildrenFlagAllNodes() {
  for (PVirtualNode node = GetFirstNodeNoInit(false); node; node = GetNextNodeNoInit(node)) DetermineHiddenChildrenFlag(node);
}

// Filtered-out nodes count as visible exactly while toShowHiddenNodes is set. Nested
// filtered nodes make a per-node adjustment unsound, so the totals are recomputed.
void TBaseVirtualTree::AdjustForHiddenNodes(bool) {
  if (!FRoot->FirstChild) return;
  BeginTreeUpdate();
  InterruptValidation();
  RecomputeHeightsAndVisibleCount();
  DetermineHiddenChildrenFlagAllNodes();
  InvalidateCache();
  EndTreeUpdate();
}

// --- The temporary node cache ---

void TBaseVirtualTree::InternalCacheNode(PVirtualNode Node) {
  if (FTempNodeCount == FTempNodeCache.size())
    FTempNodeCache.resize(FTempNodeCache.size() < 100 ? 100 : FTempNodeCache.size() + FTempNodeCache.size() / 10);
  FTempNodeCache[FTempNodeCount++] = Node;
}

void TBaseVirtualTree::ClearTempNodeCache() {
  FTempNodeCache.clear();
  FTempNodeCount = 0;
}

}  // namespace vt
