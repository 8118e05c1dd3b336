#pragma once
// A tree whose node internals tests may drive, and helpers that name nodes by their path and
// recompute what the tree keeps incrementally.
#include <initializer_list>
#include <string>
#include <vector>

#include "tree/tests/TreeTestKit.h"

namespace vt::testing {

class TNodeTree : public TTestTree {
  QUORVEX_CLASS(TNodeTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::ComputeNextCheckState;
  using TBaseVirtualTree::CountLevelDifference;
  using TBaseVirtualTree::InitNode;
  using TBaseVirtualTree::InternalConnectNode;
  using TBaseVirtualTree::InternalDisconnectNode;
  using TBaseVirtualTree::InvalidateCache;
  using TBaseVirtualTree::InterruptValidation;
  using TBaseVirtualTree::RecomputeHeightsAndVisibleCount;
  using TBaseVirtualTree::ReportChange;
  using TBaseVirtualTree::ReportStructureChange;
  using TBaseVirtualTree::ScheduleCacheValidation;
  using TBaseVirtualTree::SetNodeDataSize;
  using TBaseVirtualTree::UnselectAll;
  using TBaseVirtualTree::UnselectNodeRange;
};

// The node at a path of child positions from the root: {1, 0} is the first child of the
// second top-level node. Links only.
PVirtualNode NodeAt(TBaseVirtualTree* Tree, std::initializer_list<uint32_t> Path);
// "1.0" for that node.
std::string PathOf(PVirtualNode Node);
// The paths of a walk: First, then Step until nil.
template <class First, class Step>
std::vector<std::string> Walk(First first, Step step) {
  std::vector<std::string> paths;
  for (PVirtualNode node = first(); node; node = step(node)) paths.push_back(PathOf(node));
  return paths;
}

// Differences between what the tree keeps (totals, counts, indexes, links, the visible
// count, the hidden-children flag of nodes with children) and a recomputation from scratch;
// empty when they agree.
std::string CheckTreeBookkeeping(TBaseVirtualTree* Tree);
// Faults of the walks over the tree as it is now, forwards and backwards, against the order
// the links give: the walk over all nodes (with and without children above) visits every node
// once, the visible walk every shown node below expanded, shown ones once. Empty when they hold.
std::string CheckWalks(TBaseVirtualTree* Tree);
// The node covering a vertical position, found by a walk from a cache entry or from the top.
PVirtualNode NodeAtPosition(TBaseVirtualTree* Tree, uint32_t Position, bool UseCache);

}  // namespace vt::testing
