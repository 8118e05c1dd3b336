// Node streams: reading. Every chunk and field is checked against the end of the data and of
// its enclosing chunk before it is read, nothing is allocated for a stored count before its
// bytes exist, and after each chunk the reader stands at its end, whatever the chunk's reader
// (or the application's handler) did.
#include <cstring>
#include <utility>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/streams/LoadedNodes.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt {
using namespace gui;

namespace {

uint32_t U32At(const uint8_t* Bytes) {
  return uint32_t(Bytes[0]) | uint32_t(Bytes[1]) << 8 | uint32_t(Bytes[2]) << 16 | uint32_t(Bytes[3]) << 24;
}

TVirtualNodeFlags FlagsFromBits(uint16_t Bits) {
  TVirtualNodeFlags flags;
  for (unsigned i = 0; i < 16; ++i)
    if (Bits & (1u << i)) flags.Include(TVirtualNodeFlag(i));
  return flags;
}

// Checks that Size bytes from the position lie inside the data (else 2004) and the enclosing
// chunk (else 2006); answers where they end.
int64_t CheckSpan(int64_t Position, int64_t Size, int64_t DataEnd, int64_t ChunkEnd) {
  const int64_t end = Position + Size;
  if (end > DataEnd) vt::RaiseTreeError(hcTFStreamTooSmall);
  if (end > ChunkEnd) vt::RaiseTreeError(hcTFCorruptStream2);
  return end;
}

// Reads a chunk header inside the bounds; answers the end of the chunk's body, which must lie
// inside them too unless the type is refused first (RequiredType).
int64_t ReadChunkHeader(TStream& Stream, int64_t DataEnd, int64_t ChunkEnd, uint32_t& Type, uint32_t& Size,
                        int RequiredType = 0) {
  const int64_t bodyStart = CheckSpan(Stream.Position(), ChunkHeaderSize, DataEnd, ChunkEnd);
  uint8_t bytes[ChunkHeaderSize];
  Stream.ReadBuffer(bytes, ChunkHeaderSize);
  Type = U32At(bytes);
  Size = U32At(bytes + 4);
  if (RequiredType != 0 && Type != uint32_t(RequiredType)) vt::RaiseTreeError(hcTFCorruptStream1);
  return CheckSpan(bodyStart, Size, DataEnd, ChunkEnd);
}

// Links a child read from a stream as the last child of Parent; no totals move.
void AppendLoadedChild(PVirtualNode Parent, PVirtualNode Child) {
  Child->Parent = Parent;
  Child->PrevSibling = Parent->LastChild;
  Child->NextSibling = nullptr;
  Child->Index = Parent->LastChild ? Parent->LastChild->Index + 1 : 0;
  if (Parent->LastChild) Parent->LastChild->NextSibling = Child;
  else Parent->FirstChild = Child;
  Parent->LastChild = Child;
  ++Parent->ChildCount;
}

}  // namespace

TNodeStreamHeader ReadNodeStreamHeader(TStream& Stream) {
  const int64_t dataEnd = Stream.Size();
  CheckSpan(Stream.Position(), StreamHeaderSize, dataEnd, dataEnd);
  uint8_t bytes[StreamHeaderSize];
  Stream.ReadBuffer(bytes, StreamHeaderSize);
  const auto unit = [&bytes](int I) { return uint16_t(bytes[2 * I] | bytes[2 * I + 1] << 8); };
  // The fifth unit is a space by custom only.
  for (int i : {0, 1, 2, 5})
    if (unit(i) != StreamMagic[i]) vt::RaiseTreeError(hcTFWrongStreamFormat);
  TNodeStreamHeader header;
  header.Version = unit(3);
  if (header.Version != 1 && header.Version != 2) vt::RaiseTreeError(hcTFWrongStreamVersion);
  if (header.Version == 2) {
    CheckSpan(Stream.Position(), 4, dataEnd, dataEnd);
    Stream.ReadBuffer(bytes, 4);
    header.Count = U32At(bytes);
  }
  return header;
}

void TBaseVirtualTree::ReadNode(TStream& Stream, int Version, PVirtualNode Node) {
  const TChunkBounds outer = FReadBounds;
  if (outer.Depth >= MaxNodeNesting) vt::RaiseTreeError(hcTFWrongStreamFormat);
  uint32_t type, size;
  const int64_t end = ReadChunkHeader(Stream, outer.DataEnd, outer.ChunkEnd, type, size, AnchorChunk);
  while (Stream.Position() < end) {
    const int64_t chunkEnd = ReadChunkHeader(Stream, outer.DataEnd, end, type, size);
    FReadBounds = {outer.DataEnd, chunkEnd, outer.Depth + 1};
    // A chunk that handed the application data for the node (its caption, its own data)
    // obliges OnFreeNode when the node goes, whatever the stored flags say or whether they
    // were read at all.
    if (ReadChunk(Stream, Version, Node, int(type), int(size)) && type != BaseChunk)
      Node->Flags.Include(nfUserDataPreset);
    Stream.SetPosition(chunkEnd);
  }
  FReadBounds = outer;
}

bool TBaseVirtualTree::ReadChunk(TStream& Stream, int Version, PVirtualNode Node, int ChunkType, int ChunkSize) {
  const TChunkBounds bounds = FReadBounds;
  switch (ChunkType) {
    case BaseChunk: {
      const int fieldsSize = Version == 1 ? BaseFieldsSizeV1 : BaseFieldsSizeV2;
      CheckSpan(Stream.Position(), fieldsSize, bounds.DataEnd, bounds.ChunkEnd);
      uint8_t fields[BaseFieldsSizeV2];
      Stream.ReadBuffer(fields, fieldsSize);
      const uint32_t childCount = U32At(fields), height = U32At(fields + 4);
      const int tail = Version == 1 ? 9 : 10;  // Align, CheckState, CheckType follow the flags
      const uint8_t checkState = fields[tail + 1], checkType = fields[tail + 2];
      if (checkState > uint8_t(csMixedPressed) || checkType > uint8_t(ctButton)) vt::RaiseTreeError(hcTFWrongStreamFormat);
      uint16_t flags = Version == 1 ? fields[8] : uint16_t(fields[8] | fields[9] << 8);
      // Version 1 kept the selection in the visible bit; every node of it is visible.
      if (Version == 1) flags |= (flags & 0x80) ? 0x180 : 0x80;
      Node->Flags = (FlagsFromBits(flags) - UnloadedFlags) + Node->Flags * TVirtualNodeFlags{nfUserDataPreset};
      Node->NodeHeight = uint16_t(height > 0xFFFF ? 0xFFFF : height);
      Node->TotalHeight = Node->NodeHeight;
      Node->Align = fields[tail];
      Node->CheckState = TCheckState(checkState);
      Node->CheckType = TCheckType(checkType);
      // The children present count, up to the stored number: an uninitialised node was
      // written with its count and without them.
      for (uint32_t read = 0; read < childCount && Stream.Position() < bounds.ChunkEnd; ++read) {
        PVirtualNode child = MakeNewNode();
        AppendLoadedChild(Node, child);
        ReadNode(Stream, Version, child);
      }
      // What the flags say about the children follows from the children read.
      if (Node->ChildCount > 0) {
        Node->Flags.Include(nfHasChildren);
        DetermineHiddenChildrenFlag(Node);
      }
      return true;
    }
    case UserChunk: {
      if (ChunkSize == 0) return true;
      const int64_t start = Stream.Position();
      DoLoadNode(Node, Stream);
      return Stream.Position() != start;
    }
    default:
      return false;
  }
}

void TBaseVirtualTree::SkipNode(TStream& Stream) {
  const int64_t dataEnd = Stream.Size();
  uint32_t type, size;
  Stream.SetPosition(ReadChunkHeader(Stream, dataEnd, dataEnd, type, size, AnchorChunk));
}

// Node is linked already (a fresh record); its stored content arrives in place and the totals
// above it follow. A failure leaves it childless with its former place in the totals.
void TBaseVirtualTree::InternalAddFromStream(TStream& Stream, int Version, PVirtualNode Node) {
  TreeAssert(Node != FRoot, "The root node cannot be loaded from stream.");
  const TVirtualNode before = *Node;
  const bool countedBefore = InVisibleWalk(Node);
  const bool heightBefore = Node->Parent->Flags.Contains(nfExpanded) && IsEffectivelyVisible(Node);
  const TChunkBounds outer = FReadBounds;
  const int64_t dataEnd = Stream.Size();
  FReadBounds = {dataEnd, dataEnd, 0};
  try {
    ReadNode(Stream, Version, Node);
  } catch (...) {
    FReadBounds = outer;
    DeleteChildRecords(Node);
    const TVirtualNodeFlags handled = Node->Flags * TVirtualNodeFlags{nfInitialized, nfUserDataPreset};
    *Node = before;
    Node->Flags += handled;  // so that OnFreeNode hears of what the handlers set up
    throw;
  }
  FReadBounds = outer;
  ComputeTotalCounts(Node);
  ComputeTotalHeights(Node);
  AdjustTotalCount(Node->Parent, int64_t(Node->TotalCount) - 1, true);
  const bool heightAfter = Node->Parent->Flags.Contains(nfExpanded) && IsEffectivelyVisible(Node);
  const int64_t heightChange = (heightAfter ? int64_t(Node->TotalHeight) : 0) - (heightBefore ? int64_t(before.TotalHeight) : 0);
  if (heightChange != 0) AdjustTotalHeight(Node->Parent, heightChange, true);
  const uint32_t countedAfter = InVisibleWalk(Node) ? 1 + CountVisibleChildren(Node) : 0;
  FVisibleCount = FVisibleCount - (countedBefore ? 1 : 0) + countedAfter;
  AdoptLoadedSelection(Node);
}

void TBaseVirtualTree::ConnectLoadedNode(PVirtualNode Node, PVirtualNode Destination, TVTNodeAttachMode Mode) {
  InternalConnectNode(Node, Destination, this, Mode);
  AdoptLoadedSelection(Node);
}

// The stored selection flags are not the selection yet: the nodes join it in one call.
void TBaseVirtualTree::AdoptLoadedSelection(PVirtualNode Node) {
  const bool multi = TreeOptionsObject()->SelectionOptions().Contains(toMultiSelect);
  std::vector<PVirtualNode> selected;
  for (PVirtualNode run = Node;;) {
    if (run->Flags.Contains(nfSelected)) {
      run->Flags.Exclude(nfSelected);
      if (multi) selected.push_back(run);
    }
    if (run->FirstChild) {
      run = run->FirstChild;
      continue;
    }
    while (run != Node && !run->NextSibling) run = run->Parent;
    if (run == Node) break;
    run = run->NextSibling;
  }
  if (!selected.empty()) AddNodesToSelection(selected, int(selected.size()), true);
}

// --- TLoadedNodes ---

TLoadedNodes::TLoadedNodes(TBaseVirtualTree& Tree) : FTree(Tree), FHolder(Tree.MakeNewNode()) {
  FHolder->Flags = {nfInitialized, nfExpanded, nfHasChildren, nfVisible};
  FHolder->Parent = Tree.FRoot;
}

TLoadedNodes::~TLoadedNodes() {
  FreeFrom(FHolder->FirstChild);
  FTree.FreeNodeRecord(FHolder);
  FTree.GiveBackFreedRecords();
}

uint32_t TLoadedNodes::Count() const { return FHolder->ChildCount; }

void TLoadedNodes::Read(TStream& Stream, int Version, uint32_t Count) {
  PVirtualNode last = FHolder->LastChild;
  const TBaseVirtualTree::TChunkBounds outer = FTree.FReadBounds;
  const int64_t dataEnd = Stream.Size();
  FTree.FReadBounds = {dataEnd, dataEnd, 0};
  try {
    for (uint32_t read = 0; read < Count && Stream.Position() < dataEnd; ++read) {
      PVirtualNode node = FTree.MakeNewNode();
      AppendLoadedChild(FHolder, node);
      FTree.ReadNode(Stream, Version, node);
      FTree.ComputeTotalCounts(node);
      FTree.ComputeTotalHeights(node);
    }
  } catch (...) {
    FTree.FReadBounds = outer;
    PVirtualNode first = last ? last->NextSibling : FHolder->FirstChild;
    if (last) last->NextSibling = nullptr;
    else FHolder->FirstChild = nullptr;
    FHolder->LastChild = last;
    FHolder->ChildCount = last ? last->Index + 1 : 0;
    FreeFrom(first);
    throw;
  }
  FTree.FReadBounds = outer;
}

void TLoadedNodes::FreeFrom(PVirtualNode First) {
  while (First) {
    PVirtualNode next = First->NextSibling;
    FTree.DeleteChildRecords(First);
    FTree.DoFreeNode(First);
    First = next;
  }
}

void TLoadedNodes::Unlink(PVirtualNode Node) {
  if (Node->PrevSibling) Node->PrevSibling->NextSibling = Node->NextSibling;
  else FHolder->FirstChild = Node->NextSibling;
  if (Node->NextSibling) Node->NextSibling->PrevSibling = Node->PrevSibling;
  else FHolder->LastChild = Node->PrevSibling;
  --FHolder->ChildCount;
  Node->Parent = Node->PrevSibling = Node->NextSibling = nullptr;
}

PVirtualNode TLoadedNodes::TakeFirst() {
  PVirtualNode node = FHolder->FirstChild;
  if (node) Unlink(node);
  return node;
}

PVirtualNode TLoadedNodes::TakeLast() {
  PVirtualNode node = FHolder->LastChild;
  if (node) Unlink(node);
  return node;
}

}  // namespace vt
