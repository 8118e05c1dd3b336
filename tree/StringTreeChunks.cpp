// The string tree's caption chunk: the main column's text in UTF-16LE, written for
// initialised nodes with a text when toSaveCaptions is on, and handed to OnNewText on reading.
#include "tree/StringTree.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt {
using namespace gui;

bool TCustomVirtualStringTree::ReadChunk(TStream& Stream, int Version, PVirtualNode Node, int ChunkType, int ChunkSize) {
  if (ChunkType != CaptionChunk) return inherited::ReadChunk(Stream, Version, Node, ChunkType, ChunkSize);
  // The bounds are checked: the chunk lies within the data. An odd last byte is no character.
  std::u16string text(size_t(uint32_t(ChunkSize) / 2), u'\0');
  Stream.ReadBuffer(text.data(), int64_t(2 * text.size()));
  // No repaint: the node may not be in the tree yet, and its tree is repainted once it is.
  DoNewText(Node, Header()->GetMainColumn(), text);
  return true;
}

void TCustomVirtualStringTree::WriteChunks(TStream& Stream, PVirtualNode Node) {
  inherited::WriteChunks(Stream, Node);
  if (!TreeOptions()->StringOptions().Contains(toSaveCaptions) || Node == RootNode() ||
      !Node->Flags.Contains(nfInitialized))
    return;
  const std::u16string text = GetCellText(Node, Header()->GetMainColumn());
  if (text.empty()) return;
  const uint32_t header[] = {uint32_t(CaptionChunk), uint32_t(2 * text.size())};
  Stream.WriteBuffer(header, ChunkHeaderSize);
  Stream.WriteBuffer(text.data(), int64_t(2 * text.size()));
}

}  // namespace vt
