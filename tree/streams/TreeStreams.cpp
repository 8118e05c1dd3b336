// Node streams: writing nodes, loading a whole tree, the stream header.
#include <cstring>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/streams/LoadedNodes.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt {
using namespace gui;

namespace {

void WriteU32(TStream& Stream, uint32_t Value) {
  const uint8_t bytes[] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), uint8_t(Value >> 24)};
  Stream.WriteBuffer(bytes, 4);
}

void WriteChunkHeader(TStream& Stream, int Type) {
  WriteU32(Stream, uint32_t(Type));
  WriteU32(Stream, 0);  // CompleteChunkHeader fills the size in
}

uint16_t FlagBits(TVirtualNodeFlags Flags) {
  uint16_t bits = 0;
  for (TVirtualNodeFlag flag : Flags) bits |= uint16_t(1u << unsigned(flag));
  return bits;
}

}  // namespace

void WriteNodeStreamHeader(TStream& Stream, uint32_t Count) {
  uint8_t bytes[StreamHeaderSize];
  for (int i = 0; i < StreamHeaderSize / 2; ++i) {
    bytes[2 * i] = uint8_t(StreamMagic[i]);
    bytes[2 * i + 1] = uint8_t(StreamMagic[i] >> 8);
  }
  Stream.WriteBuffer(bytes, StreamHeaderSize);
  WriteU32(Stream, Count);
}

void TBaseVirtualTree::DoLoadNode(PVirtualNode Node, TStream& Stream) { OnLoadNode(this, Node, Stream); }
void TBaseVirtualTree::DoSaveNode(PVirtualNode Node, TStream& Stream) { OnSaveNode(this, Node, Stream); }

void TBaseVirtualTree::CompleteChunkHeader(int64_t StartPos, TStream& Stream) {
  const int64_t end = Stream.Position();
  const int64_t size = end - StartPos - ChunkHeaderSize;
  // A chunk the size field cannot describe would make the stream unreadable.
  if (size < 0 || size > int64_t(UINT32_MAX)) throw EWriteError("Stream write error");
  Stream.SetPosition(StartPos + 4);
  WriteU32(Stream, uint32_t(size));
  Stream.SetPosition(end);
}

namespace {

// Nodes being written around the one WriteNode writes, on this thread.
thread_local int WriteDepth = 0;

struct TDepthStep {
  TDepthStep() { ++WriteDepth; }
  ~TDepthStep() { --WriteDepth; }
  TDepthStep(const TDepthStep&) = delete;
  TDepthStep& operator=(const TDepthStep&) = delete;
};

}  // namespace

void TBaseVirtualTree::SaveToStream(TStream& Stream, PVirtualNode Node) {
  TCallScope call(*this);
  WriteNodeStreamHeader(Stream, Node ? 1 : FRoot->ChildCount);
  if (Node) {
    WriteNode(Stream, Node);
    return;
  }
  for (PVirtualNode child = FRoot->FirstChild; child; child = child->NextSibling) WriteNode(Stream, child);
}

void TBaseVirtualTree::WriteNode(TStream& Stream, PVirtualNode Node) {
  if (TreeOptionsObject()->MiscOptions().Contains(toInitOnSave)) {
    if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
    if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  }
  // The writer refuses what the reader would: nodes nested deeper than MaxNodeNesting.
  if (WriteDepth >= MaxNodeNesting) vt::RaiseTreeError(hcTFWrongStreamFormat);
  const TDepthStep step;
  const int64_t start = Stream.Position();
  WriteChunkHeader(Stream, AnchorChunk);
  WriteChunks(Stream, Node);
  CompleteChunkHeader(start, Stream);
}

void TBaseVirtualTree::WriteChunks(TStream& Stream, PVirtualNode Node) {
  int64_t start = Stream.Position();
  WriteChunkHeader(Stream, BaseChunk);
  uint8_t fields[BaseFieldsSizeV2] = {};
  const uint32_t childCount = Node->ChildCount, height = Node->NodeHeight;
  const uint16_t flags = FlagBits(Node->Flags - UnsavedFlags);
  std::memcpy(fields, &childCount, 4);
  std::memcpy(fields + 4, &height, 4);
  std::memcpy(fields + 8, &flags, 2);
  fields[10] = Node->Align;
  fields[11] = uint8_t(Node->CheckState);
  fields[12] = uint8_t(Node->CheckType);
  Stream.WriteBuffer(fields, BaseFieldsSizeV2);
  // Children are written only when they are what the node says it has.
  if (Node->Flags.Contains(nfInitialized))
    for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) WriteNode(Stream, child);
  CompleteChunkHeader(start, Stream);

  start = Stream.Position();
  WriteChunkHeader(Stream, UserChunk);
  DoSaveNode(Node == FRoot ? nullptr : Node, Stream);
  if (Stream.Position() == start + ChunkHeaderSize) {
    // Nothing written: the header goes again, and with it the stream's end if it made it.
    Stream.SetPosition(start);
    if (Stream.Size() == start + ChunkHeaderSize) Stream.SetSize(start);
  } else {
    CompleteChunkHeader(start, Stream);
  }
}

void TBaseVirtualTree::LoadTreeFromFile(const std::string& FileName) {
  TBufferedFileStream stream(FileName);
  LoadFromStream(stream);
}

// The stream is read completely before the tree changes, so a damaged one leaves it as it was.
void TBaseVirtualTree::LoadFromStream(TStream& Stream) {
  TCallScope call(*this);
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  const TNodeStreamHeader header = ReadNodeStreamHeader(Stream);
  TLoadedNodes loaded(*this);
  loaded.Read(Stream, header.Version, header.Count);
  BeginTreeUpdate();
  try {
    RemoveAllNodes();
    while (PVirtualNode node = loaded.TakeFirst()) ConnectLoadedNode(node, FRoot, amAddChildLast);
  } catch (...) {
    EndTreeUpdate();
    throw;
  }
  EndTreeUpdate();
  DoNodeCopied(nullptr);
}

}  // namespace vt
