// In-place editing.
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

bool TBaseVirtualTree::DoCancelEdit() { return false; }
// Allowed goes on to the handler by reference, so the caller must set it first: its starting value
// is the answer when no handler is attached or the handler leaves it alone.
void TBaseVirtualTree::DoEditing(PVirtualNode Node, TColumnIndex Column, bool& Allowed) { OnEditing(this, Node, Column, Allowed); }
IVTEditLink* TBaseVirtualTree::DoCreateEditor(PVirtualNode Node, TColumnIndex Column) { IVTEditLink* link = nullptr;
  OnCreateEditor(this, Node, Column, link);
  return link; }
void TBaseVirtualTree::DoEdit() {}
bool TBaseVirtualTree::DoEndEdit() { return false; }
void TBaseVirtualTree::UpdateEditBounds() {}
bool TBaseVirtualTree::CanEditNode(PVirtualNode, TColumnIndex) { return false; }
bool TBaseVirtualTree::EditNode(PVirtualNode, TColumnIndex) { return false; }

}  // namespace vt
