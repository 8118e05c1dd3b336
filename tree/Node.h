#pragma once
// The node record: a fixed header, then the internal areas the tree classes reserve, then the
// caller's user data, all in one zero-filled heap block. The links are pointer-sized (a
// 64-bit build), so the header is TreeNodeSize bytes rather than the 44 of a 32-bit layout;
// every byte format that leaves the process keeps its own fixed layout.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/gui/rtl/Set.h"
#include "tree/TreeTypes.h"

namespace vt {

QUORVEX_ENUM(TVirtualNodeFlag, nfInitialized, nfCheckUpdating, nfCutCopyMarked, nfDisabled, nfBeingDeleted,
             nfExpanded, nfHasChildren, nfVisible, nfSelected, nfUserDataPreset, nfChildrenAllHidden,
             nfChildrenClearing, nfMultiline, nfHeightKnown, nfToggleInProgress, nfFilteredOut, nfRemoved)
// nfRemoved: the node left the tree; its record waits for the tree's outermost call to end.
using TVirtualNodeFlags = gui::TSet<TVirtualNodeFlag, 32>;

// A node's flags, kept in one atomic word: the position cache's worker reads them while the
// GUI thread sets bits the walk does not look at (measuring, initialising, selecting). Only
// the GUI thread writes, so a load and a store make a change; the order of what the worker
// sees comes from the validation protocol, hence relaxed.
class TNodeFlagWord {
public:
  TNodeFlagWord() = default;
  TNodeFlagWord(TVirtualNodeFlags Flags) : FBits(Bits(Flags)) {}
  TNodeFlagWord(const TNodeFlagWord& Other) : FBits(Other.FBits.load(std::memory_order_relaxed)) {}
  TNodeFlagWord& operator=(const TNodeFlagWord& Other) { return *this = Other.Load(); }
  TNodeFlagWord& operator=(TVirtualNodeFlags Flags) {
    FBits.store(Bits(Flags), std::memory_order_relaxed);
    return *this;
  }

  TVirtualNodeFlags Load() const { return std::bit_cast<TVirtualNodeFlags>(FBits.load(std::memory_order_relaxed)); }
  operator TVirtualNodeFlags() const { return Load(); }
  bool Contains(TVirtualNodeFlag Flag) const { return Load().Contains(Flag); }
  bool Empty() const { return Load().Empty(); }

  TNodeFlagWord& Include(TVirtualNodeFlag Flag) { return *this = Load().Include(Flag); }
  TNodeFlagWord& Exclude(TVirtualNodeFlag Flag) { return *this = Load().Exclude(Flag); }
  TNodeFlagWord& operator+=(const TVirtualNodeFlags& Other) { return *this = Load() + Other; }
  TNodeFlagWord& operator-=(const TVirtualNodeFlags& Other) { return *this = Load() - Other; }
  TNodeFlagWord& operator*=(const TVirtualNodeFlags& Other) { return *this = Load() * Other; }

private:
  static uint64_t Bits(TVirtualNodeFlags Flags) { return std::bit_cast<uint64_t>(Flags); }
  std::atomic<uint64_t> FBits{0};
};

class TBaseVirtualTree;

struct TVirtualNode {
  uint32_t Index = 0;       // position among its siblings
  uint32_t ChildCount = 0;  // children that exist
  uint16_t NodeHeight = 0;
  TNodeFlagWord Flags;
  uint8_t Align = 50;  // tree lines and button, percent of the height
  TCheckState CheckState = csUncheckedNormal;
  TCheckType CheckType = ctNone;
  uint8_t Reserved = 0;
  uint32_t TotalCount = 1;   // the subtree's nodes, this one included
  uint32_t TotalHeight = 0;  // own height plus the visible children's when expanded
  // For the hidden root: Parent holds the tree, the sibling links point to the root itself.
  PVirtualNode Parent = nullptr;
  PVirtualNode PrevSibling = nullptr;
  PVirtualNode NextSibling = nullptr;
  PVirtualNode FirstChild = nullptr;
  PVirtualNode LastChild = nullptr;

  // The internal areas and the user data follow the header.
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + HeaderSize(); }
  static constexpr size_t HeaderSize();
  bool IsRoot() const { return NextSibling == this; }
};
using TVirtualNodeRecord = TVirtualNode;

// The record header's size: the offset of the first internal area.
inline constexpr uint32_t TreeNodeSize = uint32_t((sizeof(TVirtualNode) + 7) & ~size_t(7));
constexpr size_t TVirtualNode::HeaderSize() { return TreeNodeSize; }
static_assert(TreeNodeSize % alignof(TVirtualNode) == 0, "internal areas must keep the record aligned");

}  // namespace vt
