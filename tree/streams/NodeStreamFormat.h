#pragma once
// The node stream's fixed parts: a 12-byte header (six 16-bit units, the fourth the version),
// for version 2 a 32-bit count of top-level records, then records. Every node is an anchor
// chunk holding a base chunk (fields, then the children's anchor chunks), an optional user
// chunk and, in string trees, an optional caption chunk; a chunk is a 32-bit type and a
// 32-bit body size, all little-endian.
#include <bit>
#include <cstdint>

#include "platform/gui/streams/Streams.h"
#include "tree/Node.h"

namespace vt {

// Fields and texts are copied to and from the stream as they lie in memory.
static_assert(std::endian::native == std::endian::little, "node streams are little-endian");

inline constexpr int AnchorChunk = 1, BaseChunk = 2, CaptionChunk = 3, UserChunk = 4;
inline constexpr int ChunkHeaderSize = 8;
inline constexpr int StreamHeaderSize = 12;
inline constexpr uint16_t StreamMagic[] = {0x2045, 'V', 'T', 2, 0x0020, 0x2046};
inline constexpr int StreamVersion = 2;
// Base chunk fields of each version.
inline constexpr int BaseFieldsSizeV1 = 12, BaseFieldsSizeV2 = 17;
// Flags never written: they describe what the tree is doing to the node at the moment.
inline constexpr TVirtualNodeFlags UnsavedFlags{nfCheckUpdating, nfCutCopyMarked, nfBeingDeleted, nfUserDataPreset,
                                                 nfHeightKnown};
// Flags never read, which adds the transient states an older writer let through.
inline constexpr TVirtualNodeFlags UnloadedFlags = UnsavedFlags + TVirtualNodeFlags{nfChildrenClearing, nfToggleInProgress};
// Nodes nested deeper than this are refused: the tree walks subtrees recursively.
inline constexpr int MaxNodeNesting = 1000;

struct TNodeStreamHeader {
  int Version = StreamVersion;
  // Top-level records that follow; version 1 stores none and reads to the end.
  uint32_t Count = UINT32_MAX;
};

// Writes the header and the record count.
void WriteNodeStreamHeader(gui::TStream& Stream, uint32_t Count);
// Reads and checks the header (and the count of version 2) at the stream's position:
// EVirtualTreeError 2004 when the data ends first, 2002 for other leading units, 2003 for a
// version other than 1 and 2.
TNodeStreamHeader ReadNodeStreamHeader(gui::TStream& Stream);

}  // namespace vt
