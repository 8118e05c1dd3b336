#pragma once
// Node records read from a node stream before they join the tree: they hang below a holder
// record whose parent link is the tree's root (but which is no child of it), so that walks up
// from them end in their tree. A failed read leaves nothing; nodes not taken when the set goes
// are freed, OnFreeNode telling the application about each initialised one.
#include <cstdint>

#include "platform/gui/streams/Streams.h"
#include "tree/Node.h"

namespace vt {

class TBaseVirtualTree;

class TLoadedNodes {
public:
  explicit TLoadedNodes(TBaseVirtualTree& Tree);
  ~TLoadedNodes();
  TLoadedNodes(const TLoadedNodes&) = delete;
  TLoadedNodes& operator=(const TLoadedNodes&) = delete;

  // Reads records of the version from the stream's position until its end or until Count
  // records were read, appending them; each subtree's totals are complete. Stream errors
  // raise EVirtualTreeError 2002 to 2006 and free every record of this read.
  void Read(gui::TStream& Stream, int Version, uint32_t Count = UINT32_MAX);
  uint32_t Count() const;
  // The first or last record not yet taken, unlinked from the set; nil when none is left.
  PVirtualNode TakeFirst();
  PVirtualNode TakeLast();

private:
  void Unlink(PVirtualNode Node);
  void FreeFrom(PVirtualNode First);

  TBaseVirtualTree& FTree;
  PVirtualNode FHolder;
};

}  // namespace vt
