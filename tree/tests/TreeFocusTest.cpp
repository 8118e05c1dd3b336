// The focus protocol: asked, applied and reported for nodes and columns; what the window
// does when it gains and loses the keyboard focus.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/controls/Edit.h"
#include "platform/win/user/Timers.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using Lines = std::vector<std::string>;

// Makes SetFocusedNodeAndColumn public, so that a test can move node and column in one call and
// see how the two refusals interact.
class TFocusTree : public TNodeTree {
  QUORVEX_CLASS(TFocusTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::SetFocusedNodeAndColumn;
};

// The handlers copy shared pointers to the log and the veto rule, not the fixture's address. A
// handler that still runs while the tree is destroyed therefore finds both alive.
class TreeFocus : public TreeTest {
protected:
  // Three top-level nodes with two children each (collapsed), three columns, and a log of
  // the focus events that outlives the tree.
  TFocusTree* MakeFocusTree() {
    auto* tree = MakeTree<TFocusTree>();
    // Only top-level nodes, which come with a null Parent, are said to have children. The children
    // get no such state, so the tree stops at two levels.
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent) States = {ivsHasChildren};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    // The nodes are made after both init handlers are in place, so none can be initialised without
    // them.
    tree->SetRootNodeCount(3);
    for (int i = 0; i < 3; ++i) tree->Header()->Columns()->AddColumn();
    // The line is logged before the rule is consulted, so a refused change still leaves its
    // "changing" entry: old node, new node, old column, new column. A refusal shows as that entry
    // without a "changed" after it.
    tree->OnFocusChanging = [log = FLog, veto = FVeto](TBaseVirtualTree*, PVirtualNode OldNode, PVirtualNode NewNode,
                                                       TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed) {
      log->push_back("changing " + Name(OldNode) + " " + Name(NewNode) + " " + std::to_string(OldColumn) + " " +
                     std::to_string(NewColumn));
      if ((*veto)(NewNode, NewColumn)) Allowed = false;
    };
    tree->OnFocusChanged = [log = FLog](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
      log->push_back("changed " + Name(Node) + " " + std::to_string(Column));
    };
    return tree;
  }
  // Null needs its own word because the focus may come from or go to no node; other nodes appear
  // as their path, such as "0" for the first one.
  static std::string Name(PVirtualNode Node) { return Node ? PathOf(Node) : "nil"; }
  Lines& Log() { return *FLog; }
  // Which focus changes OnFocusChanging refuses.
  void Veto(std::function<bool(PVirtualNode, TColumnIndex)> Rule) { *FVeto = std::move(Rule); }

private:
  std::shared_ptr<Lines> FLog = std::make_shared<Lines>();
  // The default rule refuses nothing. It has to be a real function, since calling an empty
  // std::function throws.
  std::shared_ptr<std::function<bool(PVirtualNode, TColumnIndex)>> FVeto =
      std::make_shared<std::function<bool(PVirtualNode, TColumnIndex)>>([](PVirtualNode, TColumnIndex) { return false; });
};

TEST_F(TreeFocus, NodeChangesAreAskedAndReportedAndAVetoKeepsTheNode) {
  TFocusTree* tree = MakeFocusTree();
  PVirtualNode first = NodeAt(tree, {0}), second = NodeAt(tree, {1});
  tree->SetFocusedNode(first);
  // Asked with the columns as they are; the main column takes the focus with the node.
  EXPECT_EQ(Log(), (Lines{"changing nil 0 -1 -1", "changed 0 0"}));
  Log().clear();
  // Focusing the node that already has the focus is no change, so the application is not even
  // asked.
  tree->SetFocusedNode(first);
  EXPECT_TRUE(Log().empty());
  Veto([&](PVirtualNode Node, TColumnIndex) { return Node == second; });
  tree->SetFocusedNode(second);
  EXPECT_EQ(tree->FocusedNode(), first);
  EXPECT_EQ(Log(), Lines{"changing 0 1 0 0"});
  Log().clear();
  // The veto is still in force but names only the second node, so this change passes. Column 0
  // stays focused although no node is.
  tree->SetFocusedNode(tree->RootNode());  // the root stands for no node
  EXPECT_EQ(tree->FocusedNode(), nullptr);
  EXPECT_EQ(Log(), (Lines{"changing 0 nil 0 0", "changed nil 0"}));
}

TEST_F(TreeFocus, ColumnChangesNeedAFocusableColumnAndAVetoKeepsTheColumn) {
  TFocusTree* tree = MakeFocusTree();
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->ItemAt(2)->SetOptions(columns->ItemAt(2)->Options() - TVTColumnOptions{coAllowFocus});
  // Focuses the main column 0 along with the node, which is why the first case below starts from
  // column 0.
  tree->SetFocusedNode(NodeAt(tree, {1}));
  Log().clear();
  struct Case {
    const char* Name;
    TColumnIndex Column;
    bool Vetoed;
    TColumnIndex Focused;
    Lines Events;
  };
  // The cases share one tree and depend on their order: the first moves the focus from 0 to 1, and
  // the others start from 1 and must leave it there. Column 2 without coAllowFocus and the missing
  // column 7 are refused only after the application has been asked.
  const Case cases[] = {
      {"focusable", 1, false, 1, {"changing 1 1 0 1", "changed 1 1"}},
      {"the same", 1, false, 1, {}},
      {"without coAllowFocus", 2, false, 1, {"changing 1 1 1 2"}},
      {"vetoed", 0, true, 1, {"changing 1 1 1 0"}},
      {"no such column", 7, false, 1, {"changing 1 1 1 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Veto([&](PVirtualNode, TColumnIndex Column) { return c.Vetoed && Column == c.Column; });
    tree->SetFocusedColumn(c.Column);
    EXPECT_EQ(tree->FocusedColumn(), c.Focused);
    EXPECT_EQ(Log(), c.Events);
    Log().clear();
  }
}

TEST_F(TreeFocus, NodeAndColumnTogetherFallBackWhenEitherIsRefused) {
  TFocusTree* tree = MakeFocusTree();
  tree->SetFocusedNode(NodeAt(tree, {0}));
  Log().clear();
  // The focus was on column 0, yet the event names column 2 as both old and new. Changing both
  // gives one pair of events, not one pair for each.
  tree->SetFocusedNodeAndColumn(NodeAt(tree, {2}), 2);
  EXPECT_EQ(Log(), (Lines{"changing 0 2 2 2", "changed 2 2"}));
  Log().clear();
  // The null check is needed because a change to no node passes a null pointer to the rule.
  Veto([](PVirtualNode Node, TColumnIndex) { return Node && Node->Index == 1; });
  // Node 1 is refused, and column 1 must not slip through without it: the focus stays on node 2,
  // column 2.
  tree->SetFocusedNodeAndColumn(NodeAt(tree, {1}), 1);
  EXPECT_EQ(tree->FocusedNode(), NodeAt(tree, {2}));
  EXPECT_EQ(tree->FocusedColumn(), 2);
}

TEST_F(TreeFocus, AutoExpandOpensTheFocusedNodeAndFoldsTheSiblingLeftBehind) {
  TFocusTree* tree = MakeFocusTree();
  tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoExpand});
  PVirtualNode first = NodeAt(tree, {0}), second = NodeAt(tree, {1});
  tree->SetFocusedNode(first);
  EXPECT_TRUE(first->Flags.Contains(nfExpanded));
  // Moving from node 0 to its sibling node 1 collapses the first and expands the second.
  tree->SetFocusedNode(second);
  EXPECT_FALSE(first->Flags.Contains(nfExpanded));
  EXPECT_TRUE(second->Flags.Contains(nfExpanded));
  // A child is no sibling: its parent stays open.
  tree->SetFocusedNode(NodeAt(tree, {1, 0}));
  EXPECT_TRUE(second->Flags.Contains(nfExpanded));
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeFocus, DeletingTheFocusedNodeFocusesNothingAndSaysSo) {
  TFocusTree* tree = MakeFocusTree();
  tree->SetFocusedNode(NodeAt(tree, {1}));
  Log().clear();
  // A deletion is not open to a veto: the log gets "changed" with no "changing" before it.
  tree->RemoveNode(NodeAt(tree, {1}));
  EXPECT_EQ(tree->FocusedNode(), nullptr);
  EXPECT_EQ(Log(), Lines{"changed 1 0"});  // the old node, told before it goes
  tree->SetFocusedNode(NodeAt(tree, {0}));
  // Clearing the whole tree must drop the focus too, or FocusedNode would point to a freed node.
  tree->RemoveAllNodes();
  EXPECT_EQ(tree->FocusedNode(), nullptr);
}

TEST_F(TreeFocus, LosingTheWindowFocusEndsTheSearchAndStopsTheTimers) {
  TFocusTree* tree = MakeFocusTree();
  tree->SetIncrementalSearch(isAll);
  // A result of 0 counts as a match, so the typed letter finds a node whatever the nodes contain.
  tree->OnIncrementalSearch = [](TBaseVirtualTree*, PVirtualNode, const std::u16string&, int& Result) { Result = 0; };
  tree->SetFocus();
  session.PumpUntilIdle();
  ASSERT_TRUE(tree->Focused());
  // Sets the states by hand, without real mouse input, so that the loss of focus has something to
  // clear.
  tree->DoStateChange({tsIncrementalSearchPending, tsLeftButtonDown, tsScrollPending});
  Send(tree, win::WM_CHAR, 'b');
  EXPECT_EQ(tree->IncrementalSearchText(), u"b");
  EXPECT_TRUE(tree->TreeStates().Contains(tsIncrementalSearching));
  auto* other = new TEdit(Form());
  other->SetParent(Form());
  // Focusing another control on the same form takes the keyboard focus from the tree; the pump
  // lets the messages arrive before the states are read.
  other->SetFocus();
  session.PumpUntilIdle();
  for (TVirtualTreeState state : {tsIncrementalSearching, tsLeftButtonDown, tsScrollPending})
    EXPECT_FALSE(tree->TreeStates().Contains(state));
  EXPECT_EQ(tree->IncrementalSearchText(), u"");
  EXPECT_EQ(tree->IncrementalSearchHit(), nullptr);
  // Timer 7 was stopped with the search: nothing is left to fire.
  EXPECT_FALSE(win::KillTimer(tree->Handle(), SearchTimer));
}

}  // namespace
}  // namespace vt::testing
