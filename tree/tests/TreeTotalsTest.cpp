// Totals kept incrementally against a recomputation from scratch, and the walks and the
// position cache against walks of their own, under random changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/streams/Streams.h"
#include "tree/TreeColumns.h"
#include "tree/WorkerThread.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

class TreeTotals : public TreeTest {
protected:
  // The tree has a window, so painting and the cache validation take part in the tests.
  TreeTotals() { tree = MakeTree<TNodeTree>(); }

  static std::vector<PVirtualNode> AllNodes(TBaseVirtualTree* Tree) {
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode n = Tree->GetFirstNodeNoInit(false); n; n = Tree->GetNextNodeNoInit(n)) nodes.push_back(n);
    return nodes;
  }
  PVirtualNode AnyNode(TBaseVirtualTree* Tree) {
    const std::vector<PVirtualNode> nodes = AllNodes(Tree);
    return nodes.empty() ? nullptr : nodes[random() % nodes.size()];
  }
  static void Flip(TNodeTree* Tree, TVTPaintOption Option) {
    TStringTreeOptions* options = Tree->TreeOptions();
    const TVTPaintOptions paint = options->PaintOptions();
    // The setter takes the whole set, so the current options are read first and only the one
    // option changes.
    options->SetPaintOptions(paint.Contains(Option) ? paint - TVTPaintOptions{Option} : paint + TVTPaintOptions{Option});
  }
  // Hiding and filtering have no setters of their own: the flags change, and switching hidden
  // nodes on and off recounts.
  static void Recount(TNodeTree* Tree) {
    // The first flip recounts with the option changed, and the second restores it and recounts
    // again, so the flags count but the option ends as it was.
    Flip(Tree, toShowHiddenNodes);
    Flip(Tree, toShowHiddenNodes);
  }

  struct Operation {
    const char* Name;
    std::function<void(TNodeTree*, PVirtualNode)> Apply;
  };
  // What both random tests do to nodes.
  std::vector<Operation> NodeChanges() {
    // A new node goes under the chosen one two times out of three, otherwise to the top level.
    // Child counts run from 0 to 4, where 0 removes all children, and heights from 5 to 44.
    return {
        {"add", [this](TNodeTree* T, PVirtualNode n) { T->AddChildNode(random() % 3 ? n : nullptr); }},
        {"delete", [](TNodeTree* T, PVirtualNode n) { T->RemoveNode(n); }},
        {"child count", [this](TNodeTree* T, PVirtualNode n) { T->SetNodeChildCount(n, random() % 5); }},
        {"toggle", [](TNodeTree* T, PVirtualNode n) { T->SetNodeExpanded(n, !T->GetNodeExpanded(n)); }},
        {"height", [this](TNodeTree* T, PVirtualNode n) { T->SetNodeHeight(n, 5 + random() % 40); }},
    };
  }

  TNodeTree* tree;
  // The seed is fixed and the fixture is made anew for each test, so a failing step can be
  // reproduced.
  std::mt19937 random{20261212};
};

TEST_F(TreeTotals, RandomChangesKeepEveryTotalEqualToARecount) {
  tree->SetRootNodeCount(5);
  std::vector<Operation> operations = NodeChanges();
  operations.insert(operations.end(), {
      {"reset", [](TNodeTree* T, PVirtualNode n) { T->ResetNode(n); }},
      {"move",
       [this](TNodeTree* T, PVirtualNode n) {
         PVirtualNode target = AnyNode(T);
         // Moving a node next to or into itself, or into its own subtree, would cut that subtree
         // off from the root in a ring, so such targets are skipped.
         if (target == n || T->NodeHasAncestor(target, n)) return;
         constexpr TVTNodeAttachMode kModes[] = {amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast};
         T->InterruptValidation();  // as every caller that relinks does
         // The node must leave its old place before it is linked at the new one, so that its
         // totals are taken from the old ancestors and then added to the new.
         T->InternalDisconnectNode(n, false, true);
         T->InternalConnectNode(n, target, T, kModes[random() % 4]);
       }},
      {"filter",
       [](TNodeTree* T, PVirtualNode n) {
         n->Flags.Include(nfFilteredOut);
         // A single flip recounts and leaves the option changed, so later steps run with hidden
         // nodes shown as well as not shown.
         Flip(T, toShowHiddenNodes);
       }},
  });
  for (int step = 0; step < 3000; ++step) {
    PVirtualNode node = AnyNode(tree);
    if (!node) {
      // Deletions can empty the tree. It gets 1 to 6 new top-level nodes, and the step is used up
      // without an operation.
      tree->SetRootNodeCount(1 + random() % 6);
      continue;
    }
    const Operation& operation = operations[random() % operations.size()];
    operation.Apply(tree, node);
    const std::string faults = CheckTreeBookkeeping(tree);
    ASSERT_EQ(faults, "") << "step " << step << ", " << operation.Name;
    // The visible walk agrees with the count as well.
    uint32_t walked = 0;
    // Counts by stepping from node to node, independently of the total kept by the tree.
    for (PVirtualNode n = tree->GetFirstVisibleNodeNoInit(); n; n = tree->GetNextVisibleNodeNoInit(n)) ++walked;
    ASSERT_EQ(walked, tree->VisibleCount()) << "step " << step << ", " << operation.Name;
  }
  EXPECT_GT(AllNodes(tree).size(), 0u);
}

// Random use of two trees large enough for a position cache: nodes added, removed, resized,
// expanded and focused, children hidden and filtered out, children above switched on and off,
// columns added, deleted and moved, and a header layout of fewer columns loaded. After every
// step the walks and totals hold and every column index the tree keeps names a column; every
// few steps the cache, made again, finds the node a walk finds.
TEST_F(TreeTotals, RandomUseKeepsWalksTotalsLookupsAndColumnIndexesInStep) {
  random.seed(109);
  TNodeTree* trees[] = {tree, MakeTree<TNodeTree>()};
  trees[1]->SetLeft(220);  // both in view, so that both paint
  std::string layout;
  for (TNodeTree* t : trees) {
    t->BeginUpdate();
    // Together with the children of every fifth node this starts well above the 2000 visible nodes
    // beyond which the tree uses its position cache.
    t->SetRootNodeCount(2400);
    for (PVirtualNode node = t->RootNode()->FirstChild; node; node = node->NextSibling)
      if (node->Index % 5 == 0) t->SetNodeChildCount(node, 1 + random() % 4);
    t->EndUpdate();
    for (int i = 0; i < 3; ++i) t->Header()->Columns()->AddColumn()->SetWidth(60);
    t->TreeOptions()->SetSelectionOptions({toExtendedFocus});
    gui::TStringStream saved;
    t->Header()->SaveHeaderToStream(saved);
    // Taken while the header has three columns. Loading it later can therefore remove columns that
    // the main, focused or edited column still names.
    layout = saved.DataString();
  }
  const auto column = [this](TNodeTree* T) {
    // Without columns the maximum avoids a remainder by zero and gives index 0, so the main and
    // focused column are also set to a column that does not exist.
    return TColumnIndex(random() % std::max(1, T->Header()->Columns()->Count()));
  };
  std::vector<Operation> operations = NodeChanges();
  operations.insert(operations.end(), {
      {"hide children",
       [](TNodeTree* T, PVirtualNode n) {
         for (PVirtualNode child = n->FirstChild; child; child = child->NextSibling) child->Flags.Exclude(nfVisible);
         Recount(T);
       }},
      {"show",
       [](TNodeTree* T, PVirtualNode n) {
         n->Flags.Include(nfVisible);
         Recount(T);
       }},
      {"filter",
       [](TNodeTree* T, PVirtualNode n) {
         if (n->Flags.Contains(nfFilteredOut)) n->Flags.Exclude(nfFilteredOut);
         else n->Flags.Include(nfFilteredOut);
         Recount(T);
       }},
      {"children above", [](TNodeTree* T, PVirtualNode) { Flip(T, toChildrenAbove); }},
      {"focus", [](TNodeTree* T, PVirtualNode n) { T->SetFocusedNode(n); }},
      {"paint", [](TNodeTree* T, PVirtualNode) { T->Repaint(); }},
      {"add column", [](TNodeTree* T, PVirtualNode) { T->Header()->Columns()->AddColumn()->SetWidth(40); }},
      {"delete column",
       [&](TNodeTree* T, PVirtualNode) {
         // The count is checked first, because index 0 names nothing in an empty header.
         if (T->Header()->Columns()->Count() > 0) T->Header()->Columns()->Delete(column(T));
       }},
      {"move column",
       [&](TNodeTree* T, PVirtualNode) {
         if (T->Header()->Columns()->Count() > 0) T->Header()->Columns()->ItemAt(column(T))->SetIndex(column(T));
       }},
      {"main column", [&](TNodeTree* T, PVirtualNode) { T->Header()->SetMainColumn(column(T)); }},
      {"focused column", [&](TNodeTree* T, PVirtualNode) { T->SetFocusedColumn(column(T)); }},
      {"load layout",
       [&](TNodeTree* T, PVirtualNode) {
         // A new stream for each load, so that reading starts at the beginning.
         gui::TStringStream stream(layout);
         T->Header()->LoadHeaderFromStream(stream);
       }},
  });
  for (int step = 0; step < 2000; ++step) {
    TNodeTree* t = trees[random() % 2];
    // The root counts itself in TotalCount, so a value below 2 means no nodes are left. The refill
    // also brings the tree back above the size the cache needs.
    if (t->RootNode()->TotalCount < 2) t->SetRootNodeCount(2400);
    const Operation& operation = operations[random() % operations.size()];
    const std::string what = "step " + std::to_string(step) + ", " + operation.Name;
    ASSERT_NO_THROW(operation.Apply(t, AnyNode(t))) << what;
    ASSERT_EQ(CheckTreeBookkeeping(t), "") << what;
    ASSERT_EQ(CheckWalks(t), "") << what;
    const int count = t->Header()->Columns()->Count();
    const TColumnIndex main = t->Header()->MainColumn();
    // With columns the main column must be one of them; without any it must be NoColumn.
    ASSERT_TRUE(count ? main >= 0 && main < count : main == NoColumn) << what << ": main column " << main;
    // Only the upper end is checked, so a negative value for no column passes. With three columns
    // the highest index allowed is 2, and with none it is 0.
    ASSERT_LT(t->FocusedColumn(), std::max(count, 1)) << what;
    ASSERT_LT(t->EditColumn(), std::max(count, 1)) << what;
    // The costly cache checks run at steps 49, 99 and so on, 40 times in all.
    if (step % 50 != 49) continue;
    session.PumpUntilIdle();
    for (TNodeTree* checked : trees) {
      // The root's total includes its own node height, which is not part of the rows. Positions
      // run from 0 to one less than this difference.
      const uint32_t height = checked->RootNode()->TotalHeight - checked->RootNode()->NodeHeight;
      const auto probe = [&] {
        for (int i = 0; i < 20 && height > 0; ++i) {
          const uint32_t position = random() % height;
          ASSERT_EQ(NodeAtPosition(checked, position, true), NodeAtPosition(checked, position, false))
              << what << ", " << position;
        }
      };
      // The cache as the changes left it (in use or not), then made again.
      WaitForValidation(checked);
      probe();
      checked->InvalidateCache();
      checked->ScheduleCacheValidation();
      WaitForValidation(checked);
      // The limit itself is outside: 2000 visible nodes leave the cache unused, and 2001 turn it
      // on.
      ASSERT_EQ(checked->TreeStates().Contains(tsUseCache), checked->VisibleCount() > 2000)
          << what << " " << TEventRecorder::Describe(checked->TreeStates());
      probe();
    }
  }
}

// A hidden node keeps its own totals but adds nothing to its parent's.
TEST_F(TreeTotals, AHiddenNodeNeitherCountsNorPropagates) {
  tree->SetRootNodeCount(2);
  PVirtualNode hidden = NodeAt(tree, {1});
  hidden->Flags.Exclude(nfVisible);
  // The flag was changed directly, so the totals must be recomputed before the height is taken as
  // the reference.
  tree->RecomputeHeightsAndVisibleCount();
  const uint32_t rootHeight = tree->RootNode()->TotalHeight;
  tree->SetNodeHeight(hidden, 50);
  EXPECT_EQ(hidden->TotalHeight, 50u);
  EXPECT_EQ(tree->RootNode()->TotalHeight, rootHeight);
  tree->SetNodeChildCount(hidden, 3);
  tree->SetNodeExpanded(hidden, true);
  // The expanded children add to the hidden node's own total, although none of this reaches the
  // root.
  EXPECT_EQ(hidden->TotalHeight, 50u + 3 * tree->DefaultNodeHeight());
  EXPECT_EQ(tree->RootNode()->TotalHeight, rootHeight);
  // Of the two top-level nodes one is hidden, and its three children do not count either, even
  // though it is expanded.
  EXPECT_EQ(tree->VisibleCount(), 1u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeTotals, VariableHeightsAreMeasuredOnceAndCounted) {
  int measured = 0;
  tree->OnMeasureItem = [&](TBaseVirtualTree*, TCanvas*, PVirtualNode Node, int& Height) {
    ++measured;
    // Gives the three nodes the heights 10, 11 and 12, so a mix-up between them would show.
    Height = 10 + int(Node->Index);
  };
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toVariableNodeHeight});
  tree->SetRootNodeCount(3);
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {2})), 12u);
  // Asked a second time, the node answers from its stored height and is not measured again.
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {2})), 12u);
  // The root and a null node have no row, so their height is 0 and the handler is not called.
  EXPECT_EQ(tree->GetNodeHeight(tree->RootNode()), 0u);
  EXPECT_EQ(tree->GetNodeHeight(nullptr), 0u);
  // Scheduling the cache measured the others already.
  EXPECT_EQ(measured, 3);
  // The three rows add 33 to the root's own height.
  EXPECT_EQ(tree->RootNode()->TotalHeight, tree->RootNode()->NodeHeight + 10u + 11u + 12u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

}  // namespace
}  // namespace vt::testing
