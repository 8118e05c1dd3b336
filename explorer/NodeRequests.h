#pragma once
// The thread requests a tree still waits for, counted per node: freeing or hiding a node then
// flushes only that node's requests, and a node with none out costs nothing.
#include <unordered_map>
#include <vector>

#include "tree/Node.h"

namespace vet {

class TNodeRequests {
public:
  void Add(vt::PVirtualNode Node) { ++FCounts[Node]; }
  // A result for the node arrived.
  void Done(vt::PVirtualNode Node) {
    const auto it = FCounts.find(Node);
    if (it != FCounts.end() && --it->second <= 0) FCounts.erase(it);
  }
  // Forgets the node; true when requests of it were out.
  bool Take(vt::PVirtualNode Node) { return FCounts.erase(Node) > 0; }
  // The nodes with requests out that lie below Ancestor (Ancestor itself not); the walk up
  // ends at the tree's hidden Root, whose parent link is no node.
  std::vector<vt::PVirtualNode> Below(vt::PVirtualNode Ancestor, vt::PVirtualNode Root) const {
    std::vector<vt::PVirtualNode> nodes;
    for (const auto& [node, count] : FCounts)
      for (vt::PVirtualNode up = node->Parent; up; up = up == Root ? nullptr : up->Parent)
        if (up == Ancestor) {
          nodes.push_back(node);
          break;
        }
    return nodes;
  }
  std::vector<vt::PVirtualNode> Nodes() const {
    std::vector<vt::PVirtualNode> nodes;
    for (const auto& [node, count] : FCounts) nodes.push_back(node);
    return nodes;
  }
  bool Empty() const { return FCounts.empty(); }
  void Clear() { FCounts.clear(); }

private:
  std::unordered_map<vt::PVirtualNode, int> FCounts;
};

}  // namespace vet
