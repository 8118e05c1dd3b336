#include "explorer/VirtualExplorerTree.h"

namespace vet {

void TVirtualExplorerTree::DoChangeEvent(PVirtualNode Node) {
  inherited::DoChangeEvent(Node);
  if (OnChange) OnChange(this, Node);
}

}  // namespace vet
