// Totals kept incrementally against a recomputation from scratch, under random changes.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

class TreeTotals : public TreeTest {
protected:
  TreeTotals() { tree = MakeTree<TNodeTree>(); }

  std::vector<PVirtualNode> AllNodes() {
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode n = tree->GetFirstNodeNoInit(false); n; n = tree->GetNextNodeNoInit(n)) nodes.push_back(n);
    return nodes;
  }
  PVirtualNode AnyNode(std::mt19937& random) {
    const std::vector<PVirtualNode> nodes = AllNodes();
    return nodes.empty() ? nullptr : nodes[random() % nodes.size()];
  }
  TNodeTree* tree;
};

TEST_F(TreeTotals, RandomChangesKeepEveryTotalEqualToARecount) {
  std::mt19937 random(20261212);
  tree->SetRootNodeCount(5);
  struct Operation {
    const char* Name;
    std::function<void(PVirtualNode)> Apply;
  };
  const Operation operations[] = {
      {"add", [&](PVirtualNode n) { tree->AddChildNode(random() % 3 ? n : nullptr); }},
      {"delete", [&](PVirtualNode n) { tree->RemoveNode(n); }},
      {"child count", [&](PVirtualNode n) { tree->SetNodeChildCount(n, random() % 5); }},
      {"reset", [&](PVirtualNode n) { tree->ResetNode(n); }},
      {"toggle", [&](PVirtualNode n) { tree->SetNodeExpanded(n, !tree->GetNodeExpanded(n)); }},
      {"height", [&](PVirtualNode n) { tree->SetNodeHeight(n, 5 + random() % 40); }},
      {"move",
       [&](PVirtualNode n) {
         PVirtualNode target = AnyNode(random);
         if (target == n || tree->NodeHasAncestor(target, n)) return;
         constexpr TVTNodeAttachMode kModes[] = {amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast};
         tree->InterruptValidation();  // as every caller that relinks does
         tree->InternalDisconnectNode(n, false, true);
         tree->InternalConnectNode(n, target, tree, kModes[random() % 4]);
       }},
      {"filter",
       [&](PVirtualNode n) {
         // Filtering has no setter of its own: the flag and the option switch recount.
         n->Flags.Include(nfFilteredOut);
         TStringTreeOptions* options = tree->TreeOptions();
         const TVTPaintOptions paint = options->PaintOptions();
         options->SetPaintOptions(paint.Contains(toShowHiddenNodes) ? paint - TVTPaintOptions{toShowHiddenNodes}
                                                                    : paint + TVTPaintOptions{toShowHiddenNodes});
       }},
  };
  for (int step = 0; step < 3000; ++step) {
    PVirtualNode node = AnyNode(random);
    if (!node) {
      tree->SetRootNodeCount(1 + random() % 6);
      continue;
    }
    const Operation& operation = operations[random() % std::size(operations)];
    operation.Apply(node);
    const std::string faults = CheckTreeBookkeeping(tree);
    ASSERT_EQ(faults, "") << "step " << step << ", " << operation.Name;
    // The visible walk agrees with the count as well.
    uint32_t walked = 0;
    for (PVirtualNode n = tree->GetFirstVisibleNodeNoInit(); n; n = tree->GetNextVisibleNodeNoInit(n)) ++walked;
    ASSERT_EQ(walked, tree->VisibleCount()) << "step " << step << ", " << operation.Name;
  }
  EXPECT_GT(AllNodes().size(), 0u);
}

// A hidden node keeps its own totals but adds nothing to its parent's.
TEST_F(TreeTotals, AHiddenNodeNeitherCountsNorPropagates) {
  tree->SetRootNodeCount(2);
  PVirtualNode hidden = NodeAt(tree, {1});
  hidden->Flags.Exclude(nfVisible);
  tree->RecomputeHeightsAndVisibleCount();
  const uint32_t rootHeight = tree->RootNode()->TotalHeight;
  tree->SetNodeHeight(hidden, 50);
  EXPECT_EQ(hidden->TotalHeight, 50u);
  EXPECT_EQ(tree->RootNode()->TotalHeight, rootHeight);
  tree->SetNodeChildCount(hidden, 3);
  tree->SetNodeExpanded(hidden, true);
  EXPECT_EQ(hidden->TotalHeight, 50u + 3 * tree->DefaultNodeHeight());
  EXPECT_EQ(tree->RootNode()->TotalHeight, rootHeight);
  EXPECT_EQ(tree->VisibleCount(), 1u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeTotals, VariableHeightsAreMeasuredOnceAndCounted) {
  int measured = 0;
  tree->OnMeasureItem = [&](TBaseVirtualTree*, TCanvas*, PVirtualNode Node, int& Height) {
    ++measured;
    Height = 10 + int(Node->Index);
  };
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toVariableNodeHeight});
  tree->SetRootNodeCount(3);
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {2})), 12u);
  EXPECT_EQ(tree->GetNodeHeight(NodeAt(tree, {2})), 12u);
  EXPECT_EQ(tree->GetNodeHeight(tree->RootNode()), 0u);
  EXPECT_EQ(tree->GetNodeHeight(nullptr), 0u);
  // Scheduling the cache measured the others already.
  EXPECT_EQ(measured, 3);
  EXPECT_EQ(tree->RootNode()->TotalHeight, tree->RootNode()->NodeHeight + 10u + 11u + 12u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

}  // namespace
}  // namespace vt::testing
