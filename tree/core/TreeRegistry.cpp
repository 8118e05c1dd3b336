/*
 * Hands a tree a 32-bit id on first request and resolves ids back to trees, through two maps that
 * mirror each other under one mutex. TreeIdOf fills both and ForgetTreeId clears both, so they
 * must change together. The lock covers the lookup alone: TreeById returns a bare pointer, and the
 * caller must see that the tree outlives its use.
 */
#include "tree/core/TreeRegistry.h"

#include <mutex>
#include <unordered_map>

namespace vt {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<uint32_t, TBaseVirtualTree*> trees;
  std::unordered_map<TBaseVirtualTree*, uint32_t> ids;
  uint32_t last = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

uint32_t TreeIdOf(TBaseVirtualTree* Tree) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  if (auto found = r.ids.find(Tree); found != r.ids.end()) return found->second;
  // 0 stays "no tree"; ids are not reused while any tree still holds one.
  do ++r.last;
  while (r.last == 0 || r.trees.contains(r.last));
  r.trees.emplace(r.last, Tree);
  r.ids.emplace(Tree, r.last);
  return r.last;
}

TBaseVirtualTree* TreeById(uint32_t Id) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  const auto found = r.trees.find(Id);
  return found == r.trees.end() ? nullptr : found->second;
}

void ForgetTreeId(TBaseVirtualTree* Tree) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  if (auto found = r.ids.find(Tree); found != r.ids.end()) {
    r.trees.erase(found->second);
    r.ids.erase(found);
  }
}

}  // namespace vt
