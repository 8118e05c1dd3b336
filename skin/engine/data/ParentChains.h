#pragma once
// Values inherited along chains of parents (a skin's sections naming their PARENTCLASS), for
// every node at once in time proportional to the nodes, however long the chains. A chain runs
// from a node to its parent and on while the next node is not yet in it, so a chain that
// meets a cycle holds the whole cycle once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skin {

inline constexpr size_t NoParent = SIZE_MAX;

// Parent: each node's parent, or NoParent. Calls Inherit(Node, From) so that each node takes
// what it lacks from From's inherited values: its parent's, complete by then, or none at
// NoParent. A node outside any cycle is called once. A cycle's members are called twice,
// walking the cycle backwards from its last member with From = NoParent first: the second
// round gives each member what the whole cycle after it holds.
template <class TInherit>
void InheritAlongParents(const std::vector<size_t>& Parent, TInherit Inherit) {
  const size_t count = Parent.size();
  enum : uint8_t { kNew, kOnPath, kDone };
  std::vector<uint8_t> state(count, kNew);
  std::vector<size_t> path;
  for (size_t first = 0; first < count; ++first) {
    if (state[first] != kNew) continue;
    path.clear();
    size_t at = first;
    for (; at != NoParent && state[at] == kNew; at = Parent[at]) {
      state[at] = kOnPath;
      path.push_back(at);
    }
    // The walk ended at a root, at a node done before, or back on itself: a cycle.
    size_t outside = path.size();
    if (at != NoParent && state[at] == kOnPath) {
      outside = size_t(std::find(path.begin(), path.end(), at) - path.begin());
      const size_t length = path.size() - outside;
      size_t from = NoParent;
      for (size_t step = 0; step < 2 * length; ++step) {
        const size_t member = path[outside + (length - 1 - step % length)];
        Inherit(member, from);
        from = member;
      }
    }
    for (size_t n = outside; n-- > 0;) Inherit(path[n], Parent[path[n]]);
    for (size_t node : path) state[node] = kDone;
  }
}

}  // namespace skin
