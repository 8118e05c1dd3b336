// The navigation family: orders, filters and what the plain walks initialise and create.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "tree/TreeErrors.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using Paths = std::vector<std::string>;

// 0 (expanded): 0.0, 0.1 (hidden), 0.2 (collapsed: 0.2.0, 0.2.1); 1 (filtered out, expanded):
// 1.0; 2.
class TreeNavigation : public TreeTest {
protected:
  // The flags of 0.1 and 1 are written straight to the nodes, which updates no totals, so the
  // recomputation has to come last. Without it the visible count would still include the hidden
  // and the filtered nodes. Node 0.2 is never expanded, which keeps its two children out of view.
  TreeNavigation() {
    tree = MakeTree<TNodeTree>();
    tree->SetRootNodeCount(3);
    tree->SetNodeChildCount(NodeAt(tree, {0}), 3);
    tree->SetNodeChildCount(NodeAt(tree, {0, 2}), 2);
    tree->SetNodeChildCount(NodeAt(tree, {1}), 1);
    tree->SetNodeExpanded(NodeAt(tree, {0}), true);
    tree->SetNodeExpanded(NodeAt(tree, {1}), true);
    NodeAt(tree, {0, 1})->Flags.Exclude(nfVisible);
    NodeAt(tree, {1})->Flags.Include(nfFilteredOut);
    tree->RecomputeHeightsAndVisibleCount();
  }
  // Changes this one paint option and keeps the others, so a test can switch back and forth on the
  // same tree.
  void SetChildrenAbove(bool Value) {
    TStringTreeOptions* options = tree->TreeOptions();
    options->SetPaintOptions(Value ? options->PaintOptions() + TVTPaintOptions{toChildrenAbove}
                                   : options->PaintOptions() - TVTPaintOptions{toChildrenAbove});
  }
  TNodeTree* tree;
};

// One order as four functions. First and Next walk it forwards, Last and Previous backwards, and
// both walks are held against the one Expected list, which is written forwards.
struct Order {
  const char* Name;
  // Sets the tree's option before the walk. The visible walks take the direction from it, while
  // the plain tree-order steps are also given it as an argument.
  bool ChildrenAbove;
  std::function<PVirtualNode(TNodeTree*)> First, Last;
  std::function<PVirtualNode(TNodeTree*, PVirtualNode)> Next, Previous;
  Paths Expected;
};

TEST_F(TreeNavigation, EveryOrderWalksBothWays) {
  // The visible order drops 0.1 (hidden), 0.2.0 and 0.2.1 (inside a collapsed node) and 1 with its
  // child 1.0 (filtered out). Including filtered nodes brings back 1 and 1.0 but not 0.1, since
  // hidden and filtered are separate flags. With children above, a parent follows all its
  // children, so 0.2 comes after 0.2.1.
  const Order orders[] = {
      {"tree", false, [](TNodeTree* t) { return t->GetFirstNodeNoInit(); },
       [](TNodeTree* t) { return t->GetLastNodeNoInit(); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextNodeNoInit(n); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousNodeNoInit(n); },
       {"0", "0.0", "0.1", "0.2", "0.2.0", "0.2.1", "1", "1.0", "2"}},
      {"children above", true, [](TNodeTree* t) { return t->GetFirstNodeNoInit(); },
       [](TNodeTree* t) { return t->GetLastNodeNoInit(); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextNodeNoInit(n, true); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousNodeNoInit(n, true); },
       {"0.0", "0.1", "0.2.0", "0.2.1", "0.2", "0", "1.0", "1", "2"}},
      {"visible", false, [](TNodeTree* t) { return t->GetFirstVisibleNodeNoInit(); },
       [](TNodeTree* t) { return t->GetLastVisibleNodeNoInit(); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextVisibleNodeNoInit(n); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousVisibleNodeNoInit(n); },
       {"0", "0.0", "0.2", "2"}},
      {"visible with filtered", false, [](TNodeTree* t) { return t->GetFirstVisibleNodeNoInit(nullptr, true, true); },
       [](TNodeTree* t) { return t->GetLastVisibleNodeNoInit(nullptr, true, true); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextVisibleNodeNoInit(n, true, true); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousVisibleNodeNoInit(n, true, true); },
       {"0", "0.0", "0.2", "1", "1.0", "2"}},
      {"visible, children above", true, [](TNodeTree* t) { return t->GetFirstVisibleNodeNoInit(); },
       [](TNodeTree* t) { return t->GetLastVisibleNodeNoInit(); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextVisibleNodeNoInit(n); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousVisibleNodeNoInit(n); },
       {"0.0", "0.2", "0", "2"}},
      {"visible, plain kind", false, [](TNodeTree* t) { return t->GetFirstVisibleNode(); },
       [](TNodeTree* t) { return t->GetLastVisibleNode(); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetNextVisibleNode(n); },
       [](TNodeTree* t, PVirtualNode n) { return t->GetPreviousVisibleNode(n); },
       {"0", "0.0", "0.2", "2"}},
  };
  for (const Order& order : orders) {
    SetChildrenAbove(order.ChildrenAbove);
    EXPECT_EQ(Walk([&] { return order.First(tree); }, [&](PVirtualNode n) { return order.Next(tree, n); }), order.Expected)
        << order.Name;
    Paths backwards = Walk([&] { return order.Last(tree); }, [&](PVirtualNode n) { return order.Previous(tree, n); });
    // Turns the backward walk around, so it must equal the same list as the forward one.
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, order.Expected) << order.Name;
  }
  // Four are 0, 0.0, 0.2 and 2: filtered nodes are not counted, even though one of the walks can
  // include them.
  EXPECT_EQ(tree->VisibleCount(), 4u);
}

// A node off the visible order steps to the visible node right after (or before) it.
TEST_F(TreeNavigation, StepsFromNodesOffTheVisibleOrder) {
  struct Case {
    std::initializer_list<uint32_t> From;
    bool ChildrenAbove;
    const char *Next, *Previous;
  };
  // From 0.2.0, inside the collapsed 0.2, the next is 2, because 1 is filtered out, and the
  // previous is 0.2. With children above, 0.2 comes after its children, so it becomes the next
  // one, and the previous is 0.0, because 0.1 is hidden.
  const Case cases[] = {
      {{0, 1}, false, "0.2", "0.0"},  {{0, 2, 0}, false, "2", "0.2"}, {{1, 0}, false, "2", "0.2"},
      {{1}, false, "2", "0.2"},       {{0, 2, 0}, true, "0.2", "0.0"}, {{0, 1}, true, "0.2", "0.0"},
  };
  for (const Case& c : cases) {
    SetChildrenAbove(c.ChildrenAbove);
    PVirtualNode from = NodeAt(tree, c.From);
    EXPECT_EQ(PathOf(tree->GetNextVisibleNodeNoInit(from)), c.Next) << PathOf(from) << c.ChildrenAbove;
    EXPECT_EQ(PathOf(tree->GetPreviousVisibleNodeNoInit(from)), c.Previous) << PathOf(from) << c.ChildrenAbove;
  }
}

// The whole-tree walks start and step in the same order, whatever toChildrenAbove says: each
// visits every node once.
TEST_F(TreeNavigation, WholeTreeWalksUnderChildrenAboveVisitEveryNodeOnce) {
  SetChildrenAbove(true);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
    Text = Utf8ToWide("n" + PathOf(Node));
  };
  // The total of the root counts the root itself, hence the minus one: 3 top-level nodes, 3 under
  // 0, 2 under 0.2 and 1 under 1 make 9.
  const int all = int(tree->RootNode()->TotalCount) - 1;
  ASSERT_EQ(all, 9);

  tree->SelectAllNodes(false);
  EXPECT_EQ(tree->SelectedCount(), all);
  tree->UnselectAll();
  tree->SetNodeSelected(NodeAt(tree, {0, 2, 1}), true);
  // With one node of nine selected, inverting gives eight, and the one selected before must be the
  // one left out. A walk that missed a node or met it twice would change the count.
  tree->InvertSelection(false);
  EXPECT_EQ(tree->SelectedCount(), all - 1);
  EXPECT_FALSE(NodeAt(tree, {0, 2, 1})->Flags.Contains(nfSelected));

  const std::string text = tree->ExportToText(tsrAll, "|");
  // Node texts are prefixes of their children's texts: "n0" would also be found in "n0.0". The
  // line break after "n0", "n0.2" and "n1" makes sure that the parent's own line is there.
  for (const char* path : {"n0\r\n", "n0.0", "n0.1", "n0.2\r\n", "n0.2.0", "n0.2.1", "n1\r\n", "n1.0", "n2"})
    EXPECT_NE(text.find(path), std::string::npos) << path << " in " << text;

  // The system query keeps to tree order and answers with node 0, although a walk with children
  // above begins at 0.0.
  EXPECT_EQ(Send(tree, win::TVM_GETNEXTITEM, win::TVGN_ROOT, 0), win::LRESULT(NodeAt(tree, {0})));

  // The search wraps to the first node in tree order, the first top-level node.
  tree->SetIncrementalSearch(isAll);
  tree->OnIncrementalSearch = [this](TBaseVirtualTree*, PVirtualNode Node, const std::u16string& Text, int& Result) {
    // Zero means a match, here when the node's text starts with what was typed so far.
    Result = tree->GetCellText(Node, NoColumn).starts_with(Text) ? 0 : 1;
  };
  // Starts at the last node, which does not match "n0", so the search has to wrap to find
  // anything.
  tree->SetFocusedNode(NodeAt(tree, {2}));
  for (char16_t ch : u"n0") {
    // A loop over a string literal also visits its terminating zero, which must not be sent as a
    // typed character.
    if (!ch) break;
    tree->DoStateChange({tsIncrementalSearchPending});
    Send(tree, win::WM_CHAR, ch);
  }
  // The text of 0.0 starts with "n0" too. Ending at 0 shows that the wrapped search begins at the
  // top-level node and not at the first node of the children-above order.
  EXPECT_EQ(PathOf(tree->FocusedNode()), "0");

  // Expanding and collapsing a node inside a collapsed parent changes no view and keeps the
  // books.
  PVirtualNode inner = NodeAt(tree, {0, 2, 0});
  // Gives 0.2.0 a child, so that there is something to expand; its parent 0.2 stays collapsed
  // throughout.
  tree->SetNodeChildCount(inner, 1);
  const int offset = tree->OffsetY();
  tree->SetNodeExpanded(inner, true);
  EXPECT_TRUE(tree->GetNodeExpanded(inner));
  EXPECT_EQ(tree->OffsetY(), offset);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  tree->SetNodeExpanded(inner, false);
  EXPECT_EQ(tree->OffsetY(), offset);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeNavigation, RelativesLevelsAndPositions) {
  PVirtualNode parent = NodeAt(tree, {0, 2}), child = NodeAt(tree, {0, 2, 1});
  EXPECT_EQ(tree->GetNodeLevel(child), 2u);
  EXPECT_EQ(tree->GetNodeLevel(nullptr), 0u);
  EXPECT_TRUE(tree->NodeHasAncestor(child, NodeAt(tree, {0})));
  // A node does not count as its own ancestor.
  EXPECT_FALSE(tree->NodeHasAncestor(child, child));
  // The sign gives the order: negative when the first node comes before the second. In plain tree
  // order a parent precedes its children; the call with the extra argument below turns that round.
  EXPECT_LT(tree->CompareNodePositions(parent, child), 0);
  EXPECT_LT(tree->CompareNodePositions(child, NodeAt(tree, {1, 0})), 0);
  EXPECT_GT(tree->CompareNodePositions(NodeAt(tree, {2}), child), 0);
  EXPECT_EQ(tree->CompareNodePositions(child, child), 0);
  SetChildrenAbove(true);
  EXPECT_GT(tree->CompareNodePositions(parent, child, true), 0);
  EXPECT_THROW(tree->CompareNodePositions(nullptr, child), EAssertionFailed);
  EXPECT_EQ(tree->GetVisibleParent(child), parent);
  EXPECT_EQ(tree->GetVisibleParent(NodeAt(tree, {1, 0})), tree->RootNode());  // its parent is filtered out
  EXPECT_EQ(tree->GetVisibleParent(NodeAt(tree, {1, 0}), true), NodeAt(tree, {1}));
  // The result is the level of the second node minus that of the first: 0.2.1 is at level 2 and 2
  // at level 0.
  EXPECT_EQ(tree->CountLevelDifference(NodeAt(tree, {2}), child), 2);
  EXPECT_THROW(tree->GetNextNode(tree->RootNode()), EAssertionFailed);
  EXPECT_EQ(tree->GetLastVisibleChildNodeNoInit(NodeAt(tree, {0, 2})), nullptr);  // collapsed
  EXPECT_EQ(PathOf(tree->GetLastVisibleChildNodeNoInit(NodeAt(tree, {0}))), "0.2");
  EXPECT_EQ(PathOf(tree->GetPreviousVisibleSiblingNodeNoInit(NodeAt(tree, {0, 2}))), "0.0");  // skips the hidden one
}

TEST_F(TreeNavigation, SelectedAndMarkedNodesInTreeOrder) {
  EXPECT_EQ(tree->GetFirstSelectedNode(), nullptr);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  // Selected in the order 2, 0, 0.2.1, so the expected lists can only come from the position in
  // the tree and not from the order of selecting.
  for (auto path : {std::initializer_list<uint32_t>{2}, {0}, {0, 2, 1}}) tree->SetNodeSelected(NodeAt(tree, path), true);
  EXPECT_EQ(Walk([&] { return tree->GetFirstSelectedNode(); }, [&](PVirtualNode n) { return tree->GetNextSelectedNode(n); }),
            (Paths{"0", "0.2.1", "2"}));
  auto paths = [](const std::vector<PVirtualNode>& nodes) {
    Paths result;
    for (PVirtualNode n : nodes) result.push_back(PathOf(n));
    return result;
  };
  EXPECT_EQ(paths(tree->GetSortedSelection(false)), (Paths{"0", "0.2.1", "2"}));
  // With true, a node whose ancestor is in the set as well is left out: 0.2.1 goes because 0 is
  // selected.
  EXPECT_EQ(paths(tree->GetSortedSelection(true)), (Paths{"0", "2"}));
  // Marks count only while a cut or copy is pending.
  NodeAt(tree, {1, 0})->Flags.Include(nfCutCopyMarked);
  EXPECT_EQ(tree->GetFirstCutCopyNode(), nullptr);
  tree->TreeStatesField().Include(tsCopyPending);
  EXPECT_EQ(PathOf(tree->GetFirstCutCopyNode()), "1.0");
  EXPECT_EQ(paths(tree->GetSortedCutCopySet(true)), Paths{"1.0"});
  // Takes back the state that was set by hand, since no real copy is pending.
  tree->TreeStatesField().Exclude(tsCopyPending);
}

// What the plain walks initialise and create, against the NoInit walks.
class TreeLazyWalks : public TreeTest {
protected:
  // The callbacks are in place before the first nodes exist, so no initialisation can go
  // unrecorded. Only top-level nodes claim children, so the tree ends at the second level, with
  // two children under each top-level node once they are created.
  TreeLazyWalks() {
    tree = MakeWindowlessTree<TNodeTree>();
    tree->OnInitNode = [this](TBaseVirtualTree*, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
      inits.push_back(PathOf(Node));
      if (Node->Parent->IsRoot()) States.Include(ivsHasChildren);
    };
    tree->OnInitChildren = [this](TBaseVirtualTree*, PVirtualNode Node, uint32_t& Count) {
      creations.push_back(PathOf(Node));
      Count = 2;
    };
    tree->SetRootNodeCount(2);
  }
  TNodeTree* tree;
  // Paths in the order of the callbacks: nodes that were initialised, and nodes whose children
  // were created.
  Paths inits, creations;
};

// The walk finds just the two top-level nodes. They have not been initialised, so it is not yet
// known that they have children.
TEST_F(TreeLazyWalks, NoInitWalksTouchNothing) {
  EXPECT_EQ(Walk([&] { return tree->GetFirstNodeNoInit(); }, [&](PVirtualNode n) { return tree->GetNextNodeNoInit(n); }),
            (Paths{"0", "1"}));
  EXPECT_TRUE(inits.empty());
  EXPECT_TRUE(creations.empty());
}

// Follows one tree step by step: the first node initialises 0, the visible step initialises 1, and
// the step in tree order creates the children of 0 and initialises 0.0. Node 0.1 then exists but
// is still not initialised.
TEST_F(TreeLazyWalks, TreeOrderCreatesTheChildrenOfCollapsedNodesAndTheVisibleOrderDoesNot) {
  PVirtualNode first = tree->GetFirstNode();
  EXPECT_EQ(inits, Paths{"0"});
  EXPECT_EQ(PathOf(tree->GetNextVisibleNode(first)), "1");  // collapsed: no descent
  EXPECT_TRUE(creations.empty());
  EXPECT_EQ(PathOf(tree->GetNextNode(first)), "0.0");
  EXPECT_EQ(creations, Paths{"0"});
  EXPECT_EQ(inits, (Paths{"0", "1", "0.0"}));
  // Creating the children for the walk must not expand their parent.
  EXPECT_FALSE(first->Flags.Contains(nfExpanded));
  EXPECT_EQ(tree->VisibleCount(), 2u);  // the new children are under a collapsed node
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeLazyWalks, ChildrenAboveStartsAtTheDeepestFirstNode) {
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + TVTPaintOptions{toChildrenAbove});
  // The first node in this order is a child, so asking for it already has to create the children
  // of 0.
  EXPECT_EQ(PathOf(tree->GetFirstNode()), "0.0");
  EXPECT_EQ(Walk([&] { return tree->GetFirstNode(); }, [&](PVirtualNode n) { return tree->GetNextNode(n, true); }),
            (Paths{"0.0", "0.1", "0", "1.0", "1.1", "1"}));
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

}  // namespace
}  // namespace vt::testing
