// Navigation and iteration: tree order, children-above order, visible order, their reverse
// orders and the filtered walks over selected, marked and initialised nodes.
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/core/NodeWalk.h"

namespace vt {
using namespace gui;

// --- The walk ---

TNodeWalk::TNodeWalk(TBaseVirtualTree* Tree, bool Init, bool ChildrenAbove, bool ShowFiltered)
    : TNodeWalk(Tree, Tree->RootNode(), Init, ChildrenAbove, ShowFiltered) {}

// Makes a walk over the bare links below Root. The tree pointer may be null because FTree is used
// only when FInit is set, and Init is false here, so no node is initialised and no children are
// created on the way.
TNodeWalk TNodeWalk::Links(PVirtualNode Root, bool ChildrenAbove, bool ShowFiltered) {
  return TNodeWalk(nullptr, Root, false, ChildrenAbove, ShowFiltered);
}

// Gives a node its initialisation just before a step answers it, and passes null and the walk's
// root through untouched. InitNode may remove the node, which is why the public methods further
// down test the answer of a step with Removed.
PVirtualNode TNodeWalk::Prepared(PVirtualNode Node) {
  if (FInit && Node && Node != FRoot && !Node->Flags.Contains(nfInitialized)) FTree->InitNode(Node);
  return Node;
}

// Fills in the children of a node that promises some but has none yet, so that the callers' next
// look at FirstChild or LastChild sees them. It does nothing in a walk without Init or for the
// walk's root.
void TNodeWalk::CreateChildren(PVirtualNode Node, bool OnlyExpanded) {
  if (!FInit || Node == FRoot) return;
  // Initialise first: the flags tested below are read as initialisation leaves them.
  Prepared(Node);
  // Visible walks pass OnlyExpanded, so a collapsed node keeps its children uncreated until
  // something needs them.
  if (OnlyExpanded && !Node->Flags.Contains(nfExpanded)) return;
  if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) FTree->InitChildren(Node);
}

// Tests the node's own flags only. A node can be shown in this sense while a collapsed or hidden
// ancestor keeps it out of view; BreakOnPath answers that question.
bool TNodeWalk::Shown(PVirtualNode Node) const {
  return Node->Flags.Contains(nfVisible) && (FShowFiltered || !Node->Flags.Contains(nfFilteredOut));
}

// With children above, the first node is the one reached by following first children down to a
// leaf; otherwise it is the root's first child. An empty tree gives null.
PVirtualNode TNodeWalk::FirstStep() {
  PVirtualNode node = FRoot->FirstChild;
  // CreateChildren runs before each test of FirstChild, so the descent also enters branches that
  // come into being during the walk. It ends at a node that still has no child afterwards.
  if (node && FChildrenAbove)
    for (CreateChildren(node); node->FirstChild; CreateChildren(node)) node = node->FirstChild;
  return Prepared(node);
}

// Node must lie below the walk's root. For A with children B and C, followed by D, the plain order
// is A, B, C, D and the children-above order is B, C, A, D.
PVirtualNode TNodeWalk::NextStep(PVirtualNode Node) {
  PVirtualNode result = nullptr;
  if (FChildrenAbove) {
    if (Node->NextSibling) {
      result = Node->NextSibling;
      // A sibling's whole subtree comes before the sibling itself, so the step goes down to its
      // first leaf. In the example, a D with children would be entered through the first of them.
      for (CreateChildren(result); result->FirstChild; CreateChildren(result)) result = result->FirstChild;
    } else if (Node->Parent != FRoot) {
      // The last sibling is done, so the parent follows: after C comes A. Under the root the walk
      // ends with null, as the root is not part of the order.
      result = Node->Parent;
    }
  } else {
    CreateChildren(Node);
    // Without a child, the next node is the following sibling of Node or of its nearest ancestor
    // that has one: C has none, so the climb reaches A and answers D.
    result = Node->FirstChild ? Node->FirstChild : ClimbToNextSibling(Node);
  }
  return Prepared(result);
}

// Mirrors NextStep: the plain order backwards goes to the last leaf of the previous sibling or to
// the parent, while children-above order backwards enters a node's last child first, so C comes
// before A.
PVirtualNode TNodeWalk::PreviousStep(PVirtualNode Node) {
  PVirtualNode result = nullptr;
  if (FChildrenAbove) {
    CreateChildren(Node);
    result = Node->LastChild ? Node->LastChild : ClimbToPreviousSibling(Node);
  } else if (Node->PrevSibling) {
    result = Node->PrevSibling;
    for (CreateChildren(result); result->LastChild; CreateChildren(result)) result = result->LastChild;
  } else if (Node->Parent != FRoot) {
    result = Node->Parent;
  }
  return Prepared(result);
}

// Finds the last node below Node, not Node itself: without children the answer is null.
PVirtualNode TNodeWalk::LastStep(PVirtualNode Node) {
  PVirtualNode result = Node;
  for (CreateChildren(result); result->LastChild; CreateChildren(result)) {
    result = result->LastChild;
    // With children above, a parent follows its subtree, so the direct last child is already the
    // last node. In plain order the descent goes on to the last leaf.
    if (FChildrenAbove) break;
  }
  return result == Node ? nullptr : Prepared(result);
}

// Starts with Node's own sibling and then tries each ancestor's. It stops at the walk's root, so a
// walk over a subtree does not run on into the root's siblings.
PVirtualNode TNodeWalk::ClimbToNextSibling(PVirtualNode Node) const {
  for (; Node != FRoot; Node = Node->Parent)
    if (Node->NextSibling) return Node->NextSibling;
  return nullptr;
}

PVirtualNode TNodeWalk::ClimbToPreviousSibling(PVirtualNode Node) const {
  for (; Node != FRoot; Node = Node->Parent)
    if (Node->PrevSibling) return Node->PrevSibling;
  return nullptr;
}

// Looks only past Node, whose own visibility does not matter. Nothing is initialised here, so
// callers that must answer an initialised node do that themselves.
PVirtualNode TNodeWalk::NextShownSibling(PVirtualNode Node) const {
  for (Node = Node->NextSibling; Node && !Shown(Node);) Node = Node->NextSibling;
  return Node;
}

PVirtualNode TNodeWalk::PreviousShownSibling(PVirtualNode Node) const {
  for (Node = Node->PrevSibling; Node && !Shown(Node);) Node = Node->PrevSibling;
  return Node;
}

// Does not ask whether Node is expanded and, in a walk with Init, creates the children even of a
// collapsed node. Callers that follow visible order test nfExpanded first.
PVirtualNode TNodeWalk::FirstShownChildStep(PVirtualNode Node) {
  CreateChildren(Node);
  PVirtualNode child = Node->FirstChild;
  return child && !Shown(child) ? NextShownSibling(child) : child;
}

PVirtualNode TNodeWalk::LastShownChildStep(PVirtualNode Node) {
  CreateChildren(Node);
  PVirtualNode child = Node->LastChild;
  return child && !Shown(child) ? PreviousShownSibling(child) : child;
}

// Answers the outermost node that keeps Node out of view, or null when nothing does. That is Node
// itself if it is not shown, or an ancestor that is not shown or is collapsed. Node being
// collapsed is no break, since that hides only its children.
PVirtualNode TNodeWalk::BreakOnPath(PVirtualNode Node) const {
  PVirtualNode broken = Shown(Node) ? nullptr : Node;
  // Later finds overwrite earlier ones, so the one nearest the root wins. With A collapsed, B
  // below it collapsed too and C below B, the result for C is A: everything above A is shown and
  // expanded.
  for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent)
    if (!Shown(p) || !p->Flags.Contains(nfExpanded)) broken = p;
  return broken;
}

// Descends through expanded nodes to the first (or last) shown child, as far as it goes.
PVirtualNode TNodeWalk::DeepestFirstVisible(PVirtualNode Node) {
  for (;;) {
    CreateChildren(Node, true);
    // The expanded test comes before FirstShownChild, which would otherwise create children of a
    // collapsed node.
    PVirtualNode child = Node->Flags.Contains(nfExpanded) ? FirstShownChild(Node) : nullptr;
    if (!child) return Node;
    Node = child;
  }
}

PVirtualNode TNodeWalk::DeepestLastVisible(PVirtualNode Node) {
  for (;;) {
    CreateChildren(Node, true);
    PVirtualNode child = Node->Flags.Contains(nfExpanded) ? LastShownChild(Node) : nullptr;
    if (!child) return Node;
    Node = child;
  }
}

PVirtualNode TNodeWalk::FirstVisibleStep(PVirtualNode Node) {
  // Below a node that is out of view or collapsed nothing is visible, so the answer is null before
  // any child is created. The root is exempt from both tests.
  if (Node != FRoot && (BreakOnPath(Node) || !Node->Flags.Contains(nfExpanded))) return nullptr;
  CreateChildren(Node, true);
  PVirtualNode child = FirstShownChild(Node);
  // With children above, the first shown child is preceded by its own visible descendants, so the
  // answer is the deepest of the first ones.
  if (child && FChildrenAbove) child = DeepestFirstVisible(child);
  return Prepared(child);
}

PVirtualNode TNodeWalk::LastVisibleStep(PVirtualNode Node) {
  if (Node != FRoot && (BreakOnPath(Node) || !Node->Flags.Contains(nfExpanded))) return nullptr;
  CreateChildren(Node, true);
  PVirtualNode child = LastShownChild(Node);
  // In plain order the last shown child is followed by its visible descendants, so the descent
  // goes on; with children above, that child is itself the last.
  if (child && !FChildrenAbove) child = DeepestLastVisible(child);
  return Prepared(child);
}


// Node need not be visible. broken is what BreakOnPath gives for it, and null states that its path
// is unbroken; the method relies on that without checking.
PVirtualNode TNodeWalk::NextVisibleAfter(PVirtualNode Node, PVirtualNode broken) {
  PVirtualNode result = nullptr;
  if (FChildrenAbove) {
    // A shown ancestor that cut the path comes right after its hidden subtree.
    if (broken && broken != Node && Shown(broken)) return Prepared(broken);
    // Going on from the break passes over the whole subtree it hides, of which Node is a part.
    PVirtualNode from = broken ? broken : Node;
    // The parent needs no test of its own when there is no further sibling: broken is the
    // outermost break, so the nodes above it are shown and expanded.
    if (PVirtualNode sibling = NextShownSibling(from)) result = DeepestFirstVisible(sibling);
    else if (from->Parent != FRoot) result = from->Parent;
  } else {
    // Children can follow only if Node is in view. With a break, the search starts at the break's
    // next shown sibling: for C under a collapsed A, that is the node after A.
    if (!broken) {
      CreateChildren(Node, true);
      if (Node->Flags.Contains(nfExpanded)) result = FirstShownChild(Node);
    }
    // Climbs until some level has a further shown sibling. Reaching the root without one leaves
    // null, the end of the order.
    for (PVirtualNode from = broken ? broken : Node; !result && from != FRoot; from = from->Parent)
      result = NextShownSibling(from);
  }
  return Prepared(result);
}

// Mirrors NextVisibleAfter but works out the break itself. Here plain order is the case that may
// answer the cutting ancestor, since a parent stands before its children.
PVirtualNode TNodeWalk::PreviousVisibleStep(PVirtualNode Node) {
  PVirtualNode broken = BreakOnPath(Node);
  PVirtualNode result = nullptr;
  if (FChildrenAbove) {
    if (!broken) {
      CreateChildren(Node, true);
      if (Node->Flags.Contains(nfExpanded)) result = LastShownChild(Node);
    }
    // Entered without a result when Node is out of view, collapsed or has no shown child. The
    // nearest shown sibling before it, or before an ancestor, then comes next.
    for (PVirtualNode from = broken ? broken : Node; !result && from != FRoot; from = from->Parent)
      result = PreviousShownSibling(from);
  } else {
    // A shown ancestor that cut the path comes right before its hidden subtree.
    if (broken && broken != Node && Shown(broken)) return Prepared(broken);
    PVirtualNode from = broken ? broken : Node;
    if (PVirtualNode sibling = PreviousShownSibling(from)) result = DeepestLastVisible(sibling);
    else if (from->Parent != FRoot) result = from->Parent;
  }
  return Prepared(result);
}

// --- Past removed nodes ---

namespace {

// Null counts as not removed, which lets the loops below end when a step finds nothing.
bool Removed(PVirtualNode Node) { return Node && TBaseVirtualTree::IsRemoved(Node); }

// A step from a removed node follows the links it had at its removal, to nodes removed after
// it or still in the tree: the walk ends.
template <class Step>
PVirtualNode StepPastRemoved(PVirtualNode Node, Step StepFrom) {
  // The step runs at least once, so the start node is not answered again, even if it is still in
  // the tree.
  do Node = StepFrom(Node);
  while (Removed(Node));
  return Node;
}

// Asked again of the links as they are now: a removed first or last node is gone from them.
template <class Find>
PVirtualNode FindLive(Find FindNow) {
  PVirtualNode node;
  do node = FindNow();
  while (Removed(node));
  return node;
}

}  // namespace

PVirtualNode TNodeWalk::Next(PVirtualNode Node) {
  return StepPastRemoved(Node, [this](PVirtualNode N) { return NextStep(N); });
}

PVirtualNode TNodeWalk::Previous(PVirtualNode Node) {
  return StepPastRemoved(Node, [this](PVirtualNode N) { return PreviousStep(N); });
}

PVirtualNode TNodeWalk::NextVisible(PVirtualNode Node) {
  // The break is worked out anew for each node stepped from, at a cost that grows with its depth.
  return StepPastRemoved(Node, [this](PVirtualNode N) { return NextVisibleAfter(N, BreakOnPath(N)); });
}

// For callers already going through nodes in visible order: it spares the climb to the root that
// NextVisible makes on every step. Node must be in view, because a hidden or collapsed ancestor
// would go unnoticed.
PVirtualNode TNodeWalk::NextInVisibleOrder(PVirtualNode Node) {
  Node = NextVisibleAfter(Node, nullptr);
  // A node removed during the step says nothing reliable about its path, so the walk goes on with
  // the full check.
  return Removed(Node) ? NextVisible(Node) : Node;
}

PVirtualNode TNodeWalk::PreviousVisible(PVirtualNode Node) {
  return StepPastRemoved(Node, [this](PVirtualNode N) { return PreviousVisibleStep(N); });
}

PVirtualNode TNodeWalk::First() {
  return FindLive([this] { return FirstStep(); });
}

PVirtualNode TNodeWalk::Last(PVirtualNode Node) {
  return FindLive([this, Node] { return LastStep(Node); });
}

PVirtualNode TNodeWalk::FirstVisible(PVirtualNode Node) {
  return FindLive([this, Node] { return FirstVisibleStep(Node); });
}

PVirtualNode TNodeWalk::LastVisible(PVirtualNode Node) {
  return FindLive([this, Node] { return LastVisibleStep(Node); });
}

PVirtualNode TNodeWalk::FirstShownChild(PVirtualNode Node) {
  return FindLive([this, Node] { return FirstShownChildStep(Node); });
}

PVirtualNode TNodeWalk::LastShownChild(PVirtualNode Node) {
  return FindLive([this, Node] { return LastShownChildStep(Node); });
}

// --- The tree's navigation family ---

// A node its OnInitNode handler removed is not answered: its live follower is.
PVirtualNode TBaseVirtualTree::Initialized(PVirtualNode Node) {
  // Null and the root come back untouched, so callers can pass a link without testing it first.
  for (; Node && Node != FRoot; Node = NextLiveSibling(Node)) {
    if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
    if (!IsRemoved(Node)) break;
  }
  return Node;
}

// Builds the walk behind most of the methods below from the arguments and the paint options.
// ConsiderChildrenAbove is only a request: it takes effect when toChildrenAbove is set as well.
// Filtered nodes, in contrast, are let in by either IncludeFiltered or toShowHiddenNodes.
TNodeWalk PlainWalk(const TBaseVirtualTree* Tree, bool Init, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  const TVTPaintOptions paint = Tree->TreeOptionsObject()->PaintOptions();
  // The cast lets const methods share the walk. They pass Init as false, and then the walk does
  // not use the tree pointer to initialise anything.
  return TNodeWalk(const_cast<TBaseVirtualTree*>(Tree), Init, ConsiderChildrenAbove && paint.Contains(toChildrenAbove),
                   IncludeFiltered || paint.Contains(toShowHiddenNodes));
}

namespace {

void AssertNotRoot(const TBaseVirtualTree* Tree, PVirtualNode Node) {
  TreeAssert(Node != Tree->RootNode(), "Node must not be the hidden root node.");
}

}  // namespace

PVirtualNode TBaseVirtualTree::GetFirstNode(bool ConsiderChildrenAbove) {
  return PlainWalk(this, true, ConsiderChildrenAbove, false).First();
}

PVirtualNode TBaseVirtualTree::GetFirstNodeNoInit(bool ConsiderChildrenAbove) const {
  return PlainWalk(this, false, ConsiderChildrenAbove, false).First();
}

// Null stands for the root. Unlike CreateChildren in the walk, this also asks for the root's own
// children when it promises some and has none.
PVirtualNode TBaseVirtualTree::GetFirstChildNode(PVirtualNode Node) {
  if (!Node) Node = FRoot;
  // Initialisation has to come before the look at nfHasChildren, which it may set.
  if (Node != FRoot && !Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  return Initialized(Node->FirstChild);
}

PVirtualNode TBaseVirtualTree::GetLastChildNode(PVirtualNode Node) {
  if (!Node) Node = FRoot;
  if (Node != FRoot && !Node->Flags.Contains(nfInitialized)) InitNode(Node);
  if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  return Initialized(Node->LastChild);
}

PVirtualNode TBaseVirtualTree::GetLastChildNodeNoInit(PVirtualNode Node) const {
  if (!Node) Node = FRoot;
  return Node->Flags.Contains(nfHasChildren) ? Node->LastChild : nullptr;
}

PVirtualNode TBaseVirtualTree::GetLastNode(PVirtualNode Node, bool ConsiderChildrenAbove) {
  return PlainWalk(this, true, ConsiderChildrenAbove, false).Last(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetLastNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove) const {
  return PlainWalk(this, false, ConsiderChildrenAbove, false).Last(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetNextNode(PVirtualNode Node, bool ConsiderChildrenAbove) {
  // Null in gives null out, so a loop can feed each answer back in. The root is refused because it
  // has no place in the order.
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, true, ConsiderChildrenAbove, false).Next(Node);
}

PVirtualNode TBaseVirtualTree::GetNextNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove) const {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, false, ConsiderChildrenAbove, false).Next(Node);
}

PVirtualNode TBaseVirtualTree::GetPreviousNode(PVirtualNode Node, bool ConsiderChildrenAbove) {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, true, ConsiderChildrenAbove, false).Previous(Node);
}

PVirtualNode TBaseVirtualTree::GetPreviousNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove) const {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, false, ConsiderChildrenAbove, false).Previous(Node);
}

PVirtualNode TBaseVirtualTree::GetNextSiblingNode(PVirtualNode Node) {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return Initialized(Node->NextSibling);
}

PVirtualNode TBaseVirtualTree::GetPreviousSiblingNode(PVirtualNode Node) {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return Initialized(Node->PrevSibling);
}

PVirtualNode TBaseVirtualTree::GetFirstInitializedNode(bool ConsiderChildrenAbove) const {
  PVirtualNode node = GetFirstNodeNoInit(ConsiderChildrenAbove);
  // The first node counts only if it is initialised already; otherwise the search goes on from it.
  // Nothing gets initialised along the way.
  return node && !node->Flags.Contains(nfInitialized) ? GetNextInitializedNode(node, ConsiderChildrenAbove) : node;
}

PVirtualNode TBaseVirtualTree::GetNextInitializedNode(PVirtualNode Node, bool ConsiderChildrenAbove) const {
  do Node = GetNextNodeNoInit(Node, ConsiderChildrenAbove);
  while (Node && !Node->Flags.Contains(nfInitialized));
  return Node;
}

// The walks over selected and marked nodes: tree order over existing links, the result
// initialised.
namespace {

// A null Node starts at the first node; any other is stepped past before the first test, so it is
// not answered itself. Uninitialised nodes are passed without being initialised.
PVirtualNode NextFlagged(TBaseVirtualTree* Tree, PVirtualNode Node, TVirtualNodeFlag Flag, bool ConsiderChildrenAbove) {
  do Node = Node ? Tree->GetNextNodeNoInit(Node, ConsiderChildrenAbove) : Tree->GetFirstNodeNoInit(ConsiderChildrenAbove);
  while (Node && !Node->Flags.Contains(Flag));
  return Node;
}

}  // namespace

PVirtualNode TBaseVirtualTree::GetFirstSelectedNode(bool ConsiderChildrenAbove) {
  return GetNextSelectedNode(nullptr, ConsiderChildrenAbove);
}

PVirtualNode TBaseVirtualTree::GetNextSelectedNode(PVirtualNode Node, bool ConsiderChildrenAbove) {
  // Without a selection the answer is known at once, which saves a scan of the whole tree.
  if (FSelectionCount <= 0) return nullptr;
  return Initialized(NextFlagged(this, Node, nfSelected, ConsiderChildrenAbove));
}

PVirtualNode TBaseVirtualTree::GetFirstCutCopyNode(bool ConsiderChildrenAbove) {
  return GetNextCutCopyNode(nullptr, ConsiderChildrenAbove);
}

PVirtualNode TBaseVirtualTree::GetNextCutCopyNode(PVirtualNode Node, bool ConsiderChildrenAbove) {
  // Marks count only while a cut or copy is pending; otherwise the walk is not even started.
  if (!FStates.Contains(tsCutPending) && !FStates.Contains(tsCopyPending)) return nullptr;
  return Initialized(NextFlagged(this, Node, nfCutCopyMarked, ConsiderChildrenAbove));
}

PVirtualNode TBaseVirtualTree::GetFirstVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  return PlainWalk(this, true, ConsiderChildrenAbove, IncludeFiltered).FirstVisible(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetFirstVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove,
                                                         bool IncludeFiltered) const {
  return PlainWalk(this, false, ConsiderChildrenAbove, IncludeFiltered).FirstVisible(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetNextVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, true, ConsiderChildrenAbove, IncludeFiltered).NextVisible(Node);
}

PVirtualNode TBaseVirtualTree::GetNextVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove,
                                                        bool IncludeFiltered) const {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, false, ConsiderChildrenAbove, IncludeFiltered).NextVisible(Node);
}

PVirtualNode TBaseVirtualTree::GetPreviousVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove,
                                                      bool IncludeFiltered) {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, true, ConsiderChildrenAbove, IncludeFiltered).PreviousVisible(Node);
}

PVirtualNode TBaseVirtualTree::GetPreviousVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove,
                                                            bool IncludeFiltered) const {
  if (!Node) return nullptr;
  AssertNotRoot(this, Node);
  return PlainWalk(this, false, ConsiderChildrenAbove, IncludeFiltered).PreviousVisible(Node);
}

PVirtualNode TBaseVirtualTree::GetFirstVisibleChildNode(PVirtualNode Node, bool IncludeFiltered) {
  // The walk finds the child without initialising it, hence the Initialized around it. Node's own
  // expansion and visibility are not tested here.
  return Initialized(PlainWalk(this, true, false, IncludeFiltered).FirstShownChild(Node ? Node : FRoot));
}

PVirtualNode TBaseVirtualTree::GetLastVisibleChildNode(PVirtualNode Node, bool IncludeFiltered) {
  // Differs from GetFirstVisibleChildNode: a node that is collapsed or not fully visible gives
  // null. Null and the root skip the test.
  if (Node && Node != FRoot && !(IsFullyVisible(Node) && Node->Flags.Contains(nfExpanded))) return nullptr;
  return Initialized(PlainWalk(this, true, false, IncludeFiltered).LastShownChild(Node ? Node : FRoot));
}

PVirtualNode TBaseVirtualTree::GetLastVisibleChildNodeNoInit(PVirtualNode Node, bool IncludeFiltered) const {
  if (Node && Node != FRoot && !(IsFullyVisible(Node) && Node->Flags.Contains(nfExpanded))) return nullptr;
  return PlainWalk(this, false, false, IncludeFiltered).LastShownChild(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetNextVisibleSiblingNode(PVirtualNode Node, bool IncludeFiltered) {
  // Null is an error here, while GetNextVisibleNode and its relatives answer it with null.
  TreeAssert(Node != nullptr && Node != FRoot, "Invalid parameter.");
  return Initialized(PlainWalk(this, true, false, IncludeFiltered).NextShownSibling(Node));
}

PVirtualNode TBaseVirtualTree::GetPreviousVisibleSiblingNode(PVirtualNode Node, bool IncludeFiltered) {
  TreeAssert(Node != nullptr && Node != FRoot, "Invalid parameter.");
  return Initialized(PlainWalk(this, true, false, IncludeFiltered).PreviousShownSibling(Node));
}

PVirtualNode TBaseVirtualTree::GetPreviousVisibleSiblingNodeNoInit(PVirtualNode Node, bool IncludeFiltered) const {
  TreeAssert(Node != nullptr && Node != FRoot, "Invalid parameter.");
  return PlainWalk(this, false, false, IncludeFiltered).PreviousShownSibling(Node);
}

PVirtualNode TBaseVirtualTree::GetLastVisibleNode(PVirtualNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  return PlainWalk(this, true, ConsiderChildrenAbove, IncludeFiltered).LastVisible(Node ? Node : FRoot);
}

PVirtualNode TBaseVirtualTree::GetLastVisibleNodeNoInit(PVirtualNode Node, bool ConsiderChildrenAbove,
                                                        bool IncludeFiltered) const {
  return PlainWalk(this, false, ConsiderChildrenAbove, IncludeFiltered).LastVisible(Node ? Node : FRoot);
}

// Answers the nearest ancestor that is fully visible and, unless IncludeFiltered is set, not
// filtered out. When none qualifies the result is the root, not null, so callers have to compare
// with the root.
PVirtualNode TBaseVirtualTree::GetVisibleParent(PVirtualNode Node, bool IncludeFiltered) const {
  TreeAssert(Node != nullptr, "Node must not be nil.");
  TreeAssert(Node != FRoot, "Node must not be the hidden root node.");
  PVirtualNode parent = Node->Parent;
  while (parent != FRoot && !(IsFullyVisible(parent) && (IncludeFiltered || !IsFilteredOut(parent)))) parent = parent->Parent;
  return parent;
}

// Counts the ancestors below the root: a top-level node has level 0 and its child level 1. Null
// and the root also give 0.
uint32_t TBaseVirtualTree::GetNodeLevel(PVirtualNode Node) const {
  uint32_t level = 0;
  if (Node && Node != FRoot)
    for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent) ++level;
  return level;
}

bool TBaseVirtualTree::NodeHasAncestor(PVirtualNode Node, PVirtualNode Ancestor) const {
  if (!Node || !Ancestor || Node == Ancestor) return false;
  // The root counts as an ancestor, but the climb ends there and its own Parent link is not
  // followed. A node is not its own ancestor.
  for (PVirtualNode p = Node->Parent; p; p = p == FRoot ? nullptr : p->Parent)
    if (p == Ancestor) return true;
  return false;
}

// Negative when Node1 comes first, positive when Node2 does. Both nodes must belong to this tree,
// since the climbs below rely on meeting under a common parent.
int TBaseVirtualTree::CompareNodePositions(PVirtualNode Node1, PVirtualNode Node2, bool ConsiderChildrenAbove) const {
  TreeAssert(Node1 != nullptr && Node2 != nullptr, "Nodes must never be nil.");
  if (Node1 == Node2) return 0;
  // The result for Node1 being an ancestor of Node2: -1 as parents normally come first, 1 when
  // children are above.
  const int ancestorFirst = ConsiderChildrenAbove && TreeOptionsObject()->PaintOptions().Contains(toChildrenAbove) ? 1 : -1;
  if (NodeHasAncestor(Node2, Node1)) return ancestorFirst;
  if (NodeHasAncestor(Node1, Node2)) return -ancestorFirst;
  // Neither node contains the other from here on, so the climb cannot make them the same node.
  // Levels 3 and 1 first lift Node1 by two; then both rise together until they are siblings, whose
  // order decides.
  uint32_t level1 = GetNodeLevel(Node1), level2 = GetNodeLevel(Node2);
  for (; level1 > level2; --level1) Node1 = Node1->Parent;
  for (; level2 > level1; --level2) Node2 = Node2->Parent;
  while (Node1->Parent != Node2->Parent) {
    Node1 = Node1->Parent;
    Node2 = Node2->Parent;
  }
  // Widened before subtracting, so that index 2 against 5 gives -3 instead of wrapping around.
  return int(int64_t(Node1->Index) - int64_t(Node2->Index));
}

// Tree order over existing links; with TopLevelOnly a flagged node's subtree is skipped.
static std::vector<PVirtualNode> CollectFlagged(const TBaseVirtualTree* Tree, TVirtualNodeFlag Flag, bool TopLevelOnly) {
  std::vector<PVirtualNode> nodes;
  PVirtualNode root = Tree->RootNode();
  // Parents come before children whatever the paint options say, and no node is initialised.
  // TopLevelOnly depends on that order, as a flagged parent must be met before its descendants.
  TNodeWalk walk = TNodeWalk::Links(root, false, true);
  for (PVirtualNode node = walk.First(); node;) {
    if (node->Flags.Contains(Flag)) {
      nodes.push_back(node);
      if (TopLevelOnly) {
        PVirtualNode next = nullptr;
        // Jumps to the next sibling of the node or of its nearest ancestor that has one. With A,
        // its child B and A's sibling C all flagged, the result is A, C; without TopLevelOnly it
        // is A, B, C.
        for (PVirtualNode p = node; !next && p != root; p = p->Parent) next = p->NextSibling;
        node = next;
        continue;
      }
    }
    node = walk.Next(node);
  }
  return nodes;
}

std::vector<PVirtualNode> TBaseVirtualTree::GetSortedSelection(bool TopLevelOnly) {
  return CollectFlagged(this, nfSelected, TopLevelOnly);
}

std::vector<PVirtualNode> TBaseVirtualTree::GetSortedCutCopySet(bool TopLevelOnly) {
  return CollectFlagged(this, nfCutCopyMarked, TopLevelOnly);
}

}  // namespace vt
