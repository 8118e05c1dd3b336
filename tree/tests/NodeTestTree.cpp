#include "tree/tests/NodeTestTree.h"

#include <functional>

namespace vt::testing {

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
    uint32_t count = 1, height = node->NodeHeight, children = 0, index = 0;
    bool anyShown = false;
    PVirtualNode previous = nullptr;
    const bool expanded = node->Flags.Contains(nfExpanded);
    for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) {
      if (child->Parent != node) fault(child, "parent link", 0, 1);
      if (child->PrevSibling != previous) fault(child, "previous link", 0, 1);
      if (child->Index != index) fault(child, "index", child->Index, index);
      const bool shown = Tree->IsEffectivelyVisible(child);
      anyShown |= shown;
      if (walked && expanded && shown) ++visible;
      auto [childCount, childHeight] = visit(child, walked && expanded && shown);
      count += childCount;
      if (expanded && shown) height += childHeight;
      previous = child;
      ++children;
      ++index;
    }
    if (node->LastChild != previous) fault(node, "last child link", 0, 1);
    if (node->ChildCount != children) fault(node, "ChildCount", node->ChildCount, children);
    if (node->TotalCount != count) fault(node, "TotalCount", node->TotalCount, count);
    if (node->TotalHeight != height) fault(node, "TotalHeight", node->TotalHeight, height);
    if (children > 0 && !node->IsRoot() && node->Flags.Contains(nfChildrenAllHidden) == anyShown)
      fault(node, "nfChildrenAllHidden", node->Flags.Contains(nfChildrenAllHidden), !anyShown);
    return std::pair{count, height};
  };
  visit(Tree->RootNode(), true);
  if (Tree->VisibleCount() != visible) fault(Tree->RootNode(), "VisibleCount", Tree->VisibleCount(), visible);
  return faults;
}

}  // namespace vt::testing
