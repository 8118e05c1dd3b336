// Node streams: saving and loading nodes.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

// The caller's own stream is handed over, so the handler's reads move the position from which the
// caller continues. It must consume exactly what was written for this node.
void TBaseVirtualTree::DoLoadNode(PVirtualNode Node, gui::TStream& Stream) { OnLoadNode(this, Node, Stream); }
// Counterpart of DoLoadNode: what a handler writes here, in this order, is what the load handler
// has to read back.
void TBaseVirtualTree::DoSaveNode(PVirtualNode Node, gui::TStream& Stream) { OnSaveNode(this, Node, Stream); }
void TBaseVirtualTree::CompleteChunkHeader(int64_t, gui::TStream&) {}
void TBaseVirtualTree::InternalAddFromStream(gui::TStream&, int, PVirtualNode) {}
bool TBaseVirtualTree::ReadChunk(gui::TStream&, int, PVirtualNode, int, int) { return false; }
void TBaseVirtualTree::ReadNode(gui::TStream&, int, PVirtualNode) {}
void TBaseVirtualTree::SkipNode(gui::TStream&) {}
void TBaseVirtualTree::WriteChunks(gui::TStream&, PVirtualNode) {}
void TBaseVirtualTree::WriteNode(gui::TStream&, PVirtualNode) {}
void TBaseVirtualTree::LoadTreeFromFile(const std::string&) {}
void TBaseVirtualTree::LoadFromStream(gui::TStream&) {}
void TBaseVirtualTree::SaveToStream(gui::TStream&, PVirtualNode) {}

}  // namespace vt
