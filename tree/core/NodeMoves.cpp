// Moving nodes: relinking within a tree, a node stream between trees.
#include <algorithm>
#include <vector>

#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/streams/LoadedNodes.h"
#include "tree/streams/NodeStreamFormat.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::MoveNodeTo(PVirtualNode Source, PVirtualNode Target, TVTNodeAttachMode Mode, bool ChildrenOnly) {
  TCallScope call(*this);
  if (!Source || Source == FRoot || IsRemoved(Source) || (Target && IsRemoved(Target)) || Mode == amNoWhere) return;
  TreeAssert(OwnerTreeOfNode(Source) == this, "The source tree must contain the source node.");
  if (TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  // Onto itself only its children can go, beside it.
  if (Target == Source && !(ChildrenOnly && (Mode == amInsertBefore || Mode == amInsertAfter))) return;

  TBaseVirtualTree* targetTree = this;
  if (!Target) {
    Target = FRoot;
    Mode = amAddChildFirst;
  } else {
    targetTree = OwnerTreeOfNode(Target);
  }
  if (Target == targetTree->FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  if (!Target->Flags.Contains(nfInitialized)) targetTree->InitNode(Target);
  else if (Target->Flags.Contains(nfHasChildren) && Target->ChildCount == 0) targetTree->InitChildren(Target);

  const bool allowed = DoNodeMoving(Source, Target == targetTree->FRoot ? nullptr : Target);
  // The handlers may have removed either end.
  if (IsRemoved(Source) || IsRemoved(Target)) return;
  if (allowed && targetTree == this) {
    InterruptValidation();
    // Its state change may have removed either end.
    if (IsRemoved(Source) || IsRemoved(Target)) return;
    if (NodeHasAncestor(Target, Source)) vt::RaiseTreeError(hcTFWrongMoveError);
    if (!ChildrenOnly) {
      InternalDisconnectNode(Source, true, true);
      InternalConnectNode(Source, Target, this, Mode);
      DoNodeMoved(Source);
    } else {
      // Each child is placed relative to Target with the same mode: taken from the back for
      // amAddChildFirst so that they keep their order. Only the children there at the start
      // go: one a handler adds to the emptied source stays.
      std::vector<PVirtualNode> children;
      children.reserve(Source->ChildCount);
      for (PVirtualNode child = Source->FirstChild; child; child = child->NextSibling) children.push_back(child);
      if (Mode == amAddChildFirst) std::reverse(children.begin(), children.end());
      for (PVirtualNode child : children) {
        if (IsRemoved(Target)) break;
        // Handlers may have moved it, or moved the target below it.
        if (IsRemoved(child) || child->Parent != Source || NodeHasAncestor(Target, child)) continue;
        InternalDisconnectNode(child, true, false);
        InternalConnectNode(child, Target, this, Mode);
        DoNodeMoved(child);
      }
    }
  } else if (allowed) {
    // What joined the target leaves the source, and nothing else: a handler may remove the
    // target midway (the rest stay) or give the source new children (they stay too).
    const std::vector<PVirtualNode> sent = ChildrenOnly ? ChildrenOf(Source) : std::vector<PVirtualNode>{Source};
    std::vector<PVirtualNode> joined;
    TMemoryStream stream;
    for (PVirtualNode node : sent) WriteNode(stream, node);
    stream.SetPosition(0);
    targetTree->BeginTreeUpdate();
    try {
      targetTree->InterruptValidation();
      // All records are read before any joins the target: a failure leaves both trees alone.
      TLoadedNodes loaded(*targetTree);
      loaded.Read(stream, StreamVersion);
      // The children keep their order as they do within a tree.
      const bool fromLast = Mode == amAddChildFirst;
      while (!IsRemoved(Target)) {
        PVirtualNode node = fromLast ? loaded.TakeLast() : loaded.TakeFirst();
        if (!node) break;
        joined.push_back(sent[fromLast ? sent.size() - 1 - joined.size() : joined.size()]);
        targetTree->ConnectLoadedNode(node, Target, Mode);
        DoNodeMoved(node);
      }
      if (fromLast) std::reverse(joined.begin(), joined.end());
    } catch (...) {
      targetTree->EndTreeUpdate();
      throw;
    }
    targetTree->EndTreeUpdate();
    BeginTreeUpdate();
    try {
      if (!ChildrenOnly && !joined.empty()) RemoveNode(Source, true);
      else if (ChildrenOnly && ChildrenOf(Source) == joined) RemoveChildren(Source, false);
      else if (ChildrenOnly) RemoveNamedChildren(Source, joined);
    } catch (...) {
      EndTreeUpdate();
      throw;
    }
    EndTreeUpdate();
  }

  InvalidateCache();
  if (allowed && FUpdateCount == 0) {
    ScheduleCacheValidation();
    RefreshScrollBars(true);
    Invalidate();
    if (targetTree != this) targetTree->Invalidate();
  }
  // The moved node is reported only when it still is one of this tree's and alone.
  ReportStructureChange(ChildrenOnly || targetTree != this ? nullptr : Source, crNodeMoved);
}

}  // namespace vt
