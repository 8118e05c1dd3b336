/*
 * Checks a tree's kept state against its raw links. CheckTreeBookkeeping recurses over FirstChild
 * and NextSibling and rebuilds the numbers from the leaves up, while CheckWalks lists the nodes
 * from those links and compares the tree's own iteration with the list. Both collect differences
 * as text instead of asserting, so a caller expects an empty string. NodeAt and PathOf convert
 * between nodes and child positions, and PathOf also labels the bookkeeping faults.
 */
#include "tree/tests/NodeTestTree.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace vt::testing {

// An empty path gives the root itself; a position past the last sibling, or below a childless
// node, gives nullptr.
PVirtualNode NodeAt(TBaseVirtualTree* Tree, std::initializer_list<uint32_t> Path) {
  PVirtualNode node = Tree->RootNode();
  for (uint32_t position : Path) {
    node = node->FirstChild;
    for (uint32_t i = 0; node && i < position; ++i) node = node->NextSibling;
    if (!node) return nullptr;
  }
  return node;
}

std::string PathOf(PVirtualNode Node) {
  std::string path;
  // Climbs from the node and prepends each Index, so "0" becomes "1.0" one level up. The root
  // yields an empty string.
  for (; !Node->IsRoot(); Node = Node->Parent) path = std::to_string(Node->Index) + (path.empty() ? "" : ".") + path;
  return path;
}

std::string CheckTreeBookkeeping(TBaseVirtualTree* Tree) {
  std::string faults;
  auto fault = [&](PVirtualNode node, const std::string& what, int64_t kept, int64_t computed) {
    faults += (node->IsRoot() ? std::string("root") : PathOf(node)) + ": " + what + " " + std::to_string(kept) +
              " instead of " + std::to_string(computed) + "\n";
  };
  uint32_t visible = 0;
  // Returns the subtree's (count, height); counts visible nodes on the way.
  std::function<std::pair<uint32_t, uint32_t>(PVirtualNode, bool)> visit = [&](PVirtualNode node, bool walked) {
    // The count includes the node itself, as TotalCount does, so a leaf has 1.
    uint32_t count = 1, height = node->NodeHeight, children = 0, index = 0;
    bool anyShown = false;
    PVirtualNode previous = nullptr;
    const bool expanded = node->Flags.Contains(nfExpanded);
    for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) {
      // Links have no number to show, so a broken one reads "0 instead of 1".
      if (child->Parent != node) fault(child, "parent link", 0, 1);
      if (child->PrevSibling != previous) fault(child, "previous link", 0, 1);
      if (child->Index != index) fault(child, "index", child->Index, index);
      const bool shown = Tree->IsEffectivelyVisible(child);
      anyShown |= shown;
      if (walked && expanded && shown) ++visible;
      // Collapsed and hidden branches are visited too, since their totals must also hold; walked
      // only stops their nodes from adding to visible.
      auto [childCount, childHeight] = visit(child, walked && expanded && shown);
      count += childCount;
      // A 20 high node with two shown leaves of 20 totals 60 expanded and 20 collapsed, while its
      // count is 3 either way.
      if (expanded && shown) height += childHeight;
      previous = child;
      ++children;
      ++index;
    }
    if (node->LastChild != previous) fault(node, "last child link", 0, 1);
    if (node->ChildCount != children) fault(node, "ChildCount", node->ChildCount, children);
    if (node->TotalCount != count) fault(node, "TotalCount", node->TotalCount, count);
    if (node->TotalHeight != height) fault(node, "TotalHeight", node->TotalHeight, height);
    // The flag must be the opposite of anyShown, so equality is the fault.
    if (children > 0 && !node->IsRoot() && node->Flags.Contains(nfChildrenAllHidden) == anyShown)
      fault(node, "nfChildrenAllHidden", node->Flags.Contains(nfChildrenAllHidden), !anyShown);
    return std::pair{count, height};
  };
  visit(Tree->RootNode(), true);
  if (Tree->VisibleCount() != visible) fault(Tree->RootNode(), "VisibleCount", Tree->VisibleCount(), visible);
  return faults;
}

PVirtualNode NodeAtPosition(TBaseVirtualTree* Tree, uint32_t Position, bool UseCache) {
  uint32_t top = 0;
  PVirtualNode node = UseCache ? Tree->FindInPositionCacheByPosition(Position, top) : nullptr;
  if (!node) {
    node = Tree->GetFirstVisibleNodeNoInit();
    // Drops whatever the cache lookup left in top, as the walk now starts at the first visible
    // node.
    top = 0;
  }
  // A row covers its top but not its bottom: with rows of 20, position 19 is the first and 20 the
  // second. The walk only goes forward, so a cached start must not lie below Position; past the
  // last row the result is nullptr.
  while (node && top + node->NodeHeight <= Position) {
    top += node->NodeHeight;
    node = Tree->GetNextVisibleNodeNoInit(node);
  }
  return node;
}

namespace {

// The nodes below Node in the order a walk should give, from the links alone: every node
// (children before their parent with Above), or only those a visible walk shows.
void CollectOrder(const TBaseVirtualTree* Tree, PVirtualNode Node, bool Above, bool VisibleOnly,
                  std::vector<PVirtualNode>& Out) {
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) {
    // Skips the whole subtree: nothing below a hidden node is shown.
    if (VisibleOnly && !Tree->IsEffectivelyVisible(child)) continue;
    if (!Above) Out.push_back(child);
    if (!VisibleOnly || child->Flags.Contains(nfExpanded)) CollectOrder(Tree, child, Above, VisibleOnly, Out);
    if (Above) Out.push_back(child);
  }
}

}  // namespace

std::string CheckWalks(TBaseVirtualTree* Tree) {
  std::string faults;
  const auto check = [&](std::string Name, PVirtualNode First, const auto& Next, PVirtualNode Last,
                         const auto& Previous, bool Above, bool VisibleOnly) {
    std::vector<PVirtualNode> expected, forward, backward;
    CollectOrder(Tree, Tree->RootNode(), Above, VisibleOnly, expected);
    // Lets a walk run one node past the expected size, so one that repeats or cycles still ends
    // and then compares unequal.
    for (PVirtualNode n = First; n && forward.size() <= expected.size(); n = Next(n)) forward.push_back(n);
    for (PVirtualNode n = Last; n && backward.size() <= expected.size(); n = Previous(n)) backward.push_back(n);
    std::reverse(backward.begin(), backward.end());
    if (forward != expected) faults += Name + ": the walk leaves the tree order; ";
    if (backward != expected) faults += Name + ": the backward walk leaves the tree order; ";
  };
  // Children come above their parents only where asked for and the option is set.
  const bool option = Tree->TreeOptionsObject()->PaintOptions().Contains(toChildrenAbove);
  for (const bool above : {false, true}) {
    // The expected order needs both the argument and the option, so with the option off both
    // rounds expect parents first.
    check(above ? "all nodes, children above" : "all nodes", Tree->GetFirstNodeNoInit(above),
          [&](PVirtualNode n) { return Tree->GetNextNodeNoInit(n, above); }, Tree->GetLastNodeNoInit(nullptr, above),
          [&](PVirtualNode n) { return Tree->GetPreviousNodeNoInit(n, above); }, above && option, false);
  }
  // These calls take no such argument, so the option alone decides the order.
  check("visible nodes", Tree->GetFirstVisibleNodeNoInit(),
        [&](PVirtualNode n) { return Tree->GetNextVisibleNodeNoInit(n); }, Tree->GetLastVisibleNodeNoInit(),
        [&](PVirtualNode n) { return Tree->GetPreviousVisibleNodeNoInit(n); }, option, true);
  return faults;
}

}  // namespace vt::testing
