/*
 * Builds node streams byte by byte and turns trees into text that tests can compare. The byte
 * builders nest from the inside out: a chunk takes its size from its finished body, so children
 * are built first and handed to their parent's base chunk. The caption tree's handlers share one
 * map: text requests read it, new text writes it, and a freed node leaves it. Pictures and
 * outlines follow existing links and that map, so looking at a tree initialises no node.
 */
#include "tree/tests/NodeStreamKit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt::testing {

namespace streambytes {

// Low byte first whatever the host's byte order: 0x2045 gives 0x45, 0x20.
std::string U16(uint16_t Value) { return {char(Value & 0xFF), char(Value >> 8)}; }
std::string U32(uint32_t Value) { return U16(uint16_t(Value)) + U16(uint16_t(Value >> 16)); }

std::string Header(uint16_t Version, uint32_t Count, uint16_t Space) {
  // Six units make 12 bytes. The count is added for version 2 alone, so a test of another version
  // that wants one appends it itself.
  std::string bytes = U16(0x2045) + U16('V') + U16('T') + U16(Version) + U16(Space) + U16(0x2046);
  return Version == 2 ? bytes + U32(Count) : bytes;
}

// The stored size leaves out the chunk's own 8 header bytes: Chunk(4, "ab") stores 2 and is 10
// bytes long.
std::string Chunk(uint32_t Type, std::string_view Body) { return U32(Type) + U32(uint32_t(Body.size())) + std::string(Body); }

std::string Base(uint32_t ChildCount, uint32_t Height, uint16_t Flags, std::string_view Children, uint8_t CheckState,
                 uint8_t CheckType, uint8_t Align) {
  const std::string fields = U32(ChildCount) + U32(Height) + U16(Flags) + char(Align) + char(CheckState) +
                             char(CheckType) + U32(0);
  return Chunk(2, fields + std::string(Children));
}

std::string BaseV1(uint32_t ChildCount, uint32_t Height, uint8_t Flags, std::string_view Children) {
  return Chunk(2, U32(ChildCount) + U32(Height) + char(Flags) + char(50) + char(0) + char(0) + std::string(Children));
}

std::string Caption(std::u16string_view Text) {
  std::string body;
  // Works on UTF-16 units, so a surrogate pair takes four bytes and a lone surrogate goes in
  // unchanged.
  for (char16_t c : Text) body += U16(c);
  return Chunk(3, body);
}

std::string Node(std::string_view Chunks) { return Chunk(1, Chunks); }

std::string Leaf(std::u16string_view Text, uint16_t Flags) { return Node(Base(0, 18, Flags) + Caption(Text)); }

}  // namespace streambytes

TCaptionTree::TCaptionTree(gui::TComponent* AOwner) : TNodeTree(AOwner) {
  OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType Type, std::u16string& Text) {
    auto found = Captions.find(Node);
    // A node missing from the map leaves Text as it came, so the tree's default text shows.
    if (Type == ttNormal && found != Captions.end()) Text = found->second;
  };
  OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, std::u16string Text) { Captions[Node] = Text; };
  OnFreeNode = [this](TBaseVirtualTree*, PVirtualNode Node) {
    Captions.erase(Node);
    ++Freed;
  };
}

PVirtualNode TCaptionTree::Add(PVirtualNode Parent, std::u16string Caption) {
  PVirtualNode node = AddChildNode(Parent);
  Captions[node] = std::move(Caption);
  EnsureNodeInitialized(node);
  return node;
}

void TCaptionTree::AddOutline(std::string_view Nodes) {
  // The last entry is the newest node of the current level, the entry before it that level's
  // parent. In "a[a1 a2] b" the opening bracket pushes a level above a, so a1 and a2 go under a;
  // the closing one pops it and b goes to the top. Brackets must balance.
  std::vector<PVirtualNode> parents{nullptr, nullptr};
  std::u16string caption;
  auto flush = [&] {
    if (!caption.empty()) parents.back() = Add(parents[parents.size() - 2], caption);
    caption.clear();
  };
  for (char c : Nodes) {
    if (c == ' ' || c == '[' || c == ']') flush();
    if (c == '[') parents.push_back(nullptr);
    else if (c == ']') parents.pop_back();
    else if (c != ' ') caption += char16_t(c);
  }
  flush();
}

std::string TCaptionTree::Picture() const {
  std::string text;
  for (PVirtualNode node = GetFirstNodeNoInit(false); node; node = GetNextNodeNoInit(node)) {
    char flags[8];
    // Bit n is the flag whose enum value is n, the same numbering the tests use for stored flags.
    std::snprintf(flags, sizeof flags, "%04x", [&] {
      unsigned bits = 0;
      for (TVirtualNodeFlag f : node->Flags - UnloadedFlags) bits |= 1u << unsigned(f);
      return bits;
    }());
    auto found = Captions.find(node);
    // A dash means no map entry, which differs from an entry holding an empty caption.
    text += std::to_string(GetNodeLevel(node)) + " " + flags + " " + std::to_string(node->ChildCount) + " " +
            std::to_string(node->NodeHeight) + " " + (found == Captions.end() ? "-" : gui::WideToUtf8(found->second)) + "\n";
  }
  return text;
}

std::string TCaptionTree::Saved() {
  gui::TStringStream stream;
  SaveToStream(stream);
  return stream.DataString();
}

void TCaptionTree::Load(const std::string& Bytes) {
  gui::TStringStream stream(Bytes);
  LoadFromStream(stream);
}

std::string Outline(const TCaptionTree* Tree, PVirtualNode Parent) {
  std::string text;
  for (PVirtualNode node = (Parent ? Parent : Tree->RootNode())->FirstChild; node; node = node->NextSibling) {
    const auto caption = Tree->Captions.find(node);
    text += (text.empty() ? "" : " ") + (caption == Tree->Captions.end() ? "-" : gui::WideToUtf8(caption->second));
    if (node->FirstChild) text += "[" + Outline(Tree, node) + "]";
  }
  return text;
}

PVirtualNode Named(const TCaptionTree* Tree, std::u16string_view Caption) {
  // The map is ordered by node pointer, so among equal captions the one returned need not be first
  // in the tree.
  for (const auto& [node, caption] : Tree->Captions)
    if (caption == Caption) return node;
  ADD_FAILURE() << "no node " << gui::WideToUtf8(Caption);
  return nullptr;
}

}  // namespace vt::testing
