#pragma once
// Node streams in tests: a builder of stream bytes (header, chunks, base fields) for streams
// the writer would never make, a string tree that keeps each node's caption beside it the
// way an application does (OnGetText, OnNewText, OnFreeNode), and a text picture of a tree's
// nodes to compare trees and to show that a tree did not change.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tree/tests/NodeTestTree.h"

namespace vt::testing {

namespace streambytes {
std::string U16(uint16_t Value);
std::string U32(uint32_t Value);
// The 12-byte header (Space: the fifth unit) and, for version 2, the count.
std::string Header(uint16_t Version = 2, uint32_t Count = 1, uint16_t Space = 0x20);
std::string Chunk(uint32_t Type, std::string_view Body);
// A base chunk of version 2 (17 field bytes) followed by the children's anchor chunks.
std::string Base(uint32_t ChildCount, uint32_t Height, uint16_t Flags, std::string_view Children = {},
                 uint8_t CheckState = 0, uint8_t CheckType = 0, uint8_t Align = 50);
// The 12 field bytes of version 1 with a one-byte flag field.
std::string BaseV1(uint32_t ChildCount, uint32_t Height, uint8_t Flags, std::string_view Children = {});
std::string Caption(std::u16string_view Text);
// An anchor chunk of the chunks given.
std::string Node(std::string_view Chunks);
// A leaf of flags 0x81 (initialised, visible) with a caption.
std::string Leaf(std::u16string_view Text, uint16_t Flags = 0x81);
}  // namespace streambytes

// A string tree whose captions live in a map kept by its events.
class TCaptionTree : public TNodeTree {
  QUORVEX_CLASS(TCaptionTree, TNodeTree)

public:
  explicit TCaptionTree(gui::TComponent* AOwner = nullptr);
  // The map goes before the base class frees the nodes.
  ~TCaptionTree() override { OnFreeNode = {}; }

  // Adds a child with a caption, initialised.
  PVirtualNode Add(PVirtualNode Parent, std::u16string Caption);
  // Adds the nodes of an outline of single-letter-or-digit captions with children in brackets
  // ("a[a1 a2] b") at the top level.
  void AddOutline(std::string_view Nodes);
  // Every node in tree order (links only, nothing initialised): "level flags children height
  // caption" a line, flags in hex without the states of the moment streams leave out.
  std::string Picture() const;
  // The bytes SaveToStream writes for all nodes.
  std::string Saved();
  void Load(const std::string& Bytes);

  std::map<PVirtualNode, std::u16string> Captions;
  int Freed = 0;  // OnFreeNode calls
};

// The nodes below Parent in tree order, over links only, as AddOutline takes them.
std::string Outline(const TCaptionTree* Tree, PVirtualNode Parent = nullptr);
// The node with that caption; a test failure when there is none.
PVirtualNode Named(const TCaptionTree* Tree, std::u16string_view Caption);

}  // namespace vt::testing
