#pragma once
// Live trees by a 32-bit id. Data that leaves a tree (the "Virtual Tree Reference" block, data
// objects that may outlive their tree) names the tree by its id, which is looked up here: an
// id never comes back once its tree is gone, so a stale or forged one finds nothing.
#include <cstdint>

namespace vt {

class TBaseVirtualTree;

// The tree's id, handed out on first use.
uint32_t TreeIdOf(TBaseVirtualTree* Tree);
// The live tree with that id, or nullptr.
TBaseVirtualTree* TreeById(uint32_t Id);
// A dying tree's id stops resolving.
void ForgetTreeId(TBaseVirtualTree* Tree);

}  // namespace vt
