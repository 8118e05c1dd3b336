// The explorer tree driven to a place in the shell namespace: the node of an absolute PIDL,
// found among the nodes that exist or reached by creating and expanding the nodes on the way,
// and browsing there (also to the target of a shortcut).
#include "explorer/ExplorerTree.h"
#include "platform/win/kernel/LastError.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"
#include "shell/VirtualShellLink.h"

namespace vet {
using vt::PVirtualNode;

namespace {

// Whether Item, an absolute PIDL of Depth items, is PIDL itself or a folder above it: the
// first Depth items of PIDL, compared without cutting PIDL.
bool LeadsTo(shell::PItemIDList Item, int Depth, shell::PItemIDList PIDL) {
  return Item && shell::GlobalPIDLManager->ItemIDCount(Item) == Depth &&
         (shell::ILIsEqualSafe(Item, PIDL) || shell::ILIsParentSafe(Item, PIDL, false));
}

// The first child of Node whose item is the first Level items of PIDL; children an
// application added without an item are stepped over.
PVirtualNode ChildLeadingTo(const TCustomVirtualExplorerTree& Tree, PVirtualNode Node, int Level,
                            shell::PItemIDList PIDL) {
  for (PVirtualNode child = Node->ChildCount > 0 ? Node->FirstChild : nullptr; child; child = child->NextSibling)
    if (shell::TNamespace* ns = Tree.NodeNamespace(child); ns && LeadsTo(ns->AbsolutePIDL(), Level, PIDL))
      return child;
  return nullptr;
}

}  // namespace

PVirtualNode TCustomVirtualExplorerTree::WalkToPIDL(shell::PItemIDList PIDL, bool Select, bool Walk, bool Reinit,
                                                    bool Expand) {
  PVirtualNode node = TreeOptions()->VETFolderOptions().Contains(toHideRootFolder) ? RootNode() : GetFirstNode();
  shell::TNamespace* start = NodeNamespace(node);
  if (!PIDL || !start || !start->AbsolutePIDL()) return nullptr;
  shell::TCommonPIDLManager& pidls = *shell::GlobalPIDLManager;
  if (!shell::ILIsEqualSafe(start->AbsolutePIDL(), PIDL)) {
    if (!shell::ILIsParentSafe(start->AbsolutePIDL(), PIDL, false)) return nullptr;
    const int depth = pidls.ItemIDCount(PIDL);
    for (int level = pidls.ItemIDCount(start->AbsolutePIDL()) + 1; node && level <= depth; ++level) {
      if (Walk) {
        if (Reinit)
          ReinitChildren(node, false);
        else if (Expand)
          SetNodeExpanded(node, true);
      }
      PVirtualNode found = ChildLeadingTo(*this, node, level, PIDL);
      // Servers and shares the network folder does not list can still be reached.
      shell::TNamespace* network = shell::SpecialFolderNetwork;
      if (!found && Walk && network && pidls.ItemIDCount(network->AbsolutePIDL()) < level &&
          shell::ILIsParentSafe(network->AbsolutePIDL(), PIDL, false)) {
        shell::PItemIDList prefix = pidls.DuplicatePIDL(PIDL);
        for (int extra = depth - level; extra > 0; --extra) pidls.StripLastItemID(prefix);
        found = AddNamespaceNode(node, new shell::TNamespace(prefix, nullptr), vt::ctNone, false);
      }
      node = found;
    }
  }
  if (Select && node) {
    UnselectAll();
    SetNodeSelected(node, true);
    ScrollNodeIntoView(node, false, false);
    SetFocusedNode(node);
  }
  return node;
}

PVirtualNode TCustomVirtualExplorerTree::FindLoadedNodeByPIDL(shell::PItemIDList PIDL) {
  PVirtualNode node = TreeOptions()->VETFolderOptions().Contains(toHideRootFolder) ? RootNode() : GetFirstNodeNoInit();
  shell::TNamespace* start = NodeNamespace(node);
  if (!start || !start->AbsolutePIDL()) return nullptr;
  shell::TCommonPIDLManager& pidls = *shell::GlobalPIDLManager;
  if (pidls.IsDesktopPIDL(PIDL) || shell::ILIsEqualSafe(start->AbsolutePIDL(), PIDL)) return node;
  const int depth = pidls.ItemIDCount(PIDL), startDepth = pidls.ItemIDCount(start->AbsolutePIDL());
  // Nothing above the start or beside it is a node of this tree.
  if (depth <= startDepth) return nullptr;
  for (int level = startDepth + 1; node && level <= depth; ++level) node = ChildLeadingTo(*this, node, level, PIDL);
  return node;
}

bool TCustomVirtualExplorerTree::BrowseToPath(shell::PItemIDList PIDL, bool ExpandTarget, bool SelectTarget,
                                              bool SetFocus, bool CollapseFirst, bool ExpandPath) {
  TListingOperation listing(this);
  if (!CanBrowseToPath(PIDL)) {
    listing.Fail(win::ERROR_PATH_NOT_FOUND);
    return false;
  }
  FBrowseStates.Include(bsBrowsing);
  LockSelectionDispatch();
  BeginTreeUpdate();
  PVirtualNode node = nullptr;
  // Also when a step raises: the target is selected as far as it was found, the update ends
  // and the dispatch lock goes, so linked controls hear one change.
  const auto selectTarget = [&] {
    if (!SelectTarget || !node) return;
    SetFocusedNode(nullptr);
    UnselectAll();
    SetNodeSelected(node, true);
    SetFocusedNode(node);
  };
  const auto close = [&] {
    EndTreeUpdate();
    if (node) ScrollNodeIntoView(node, false, TreeOptions()->VETMiscOptions().Contains(toAutoScrollHorz));
    FBrowseStates.Exclude(bsBrowsing);
    UnlockSelectionDispatch();
  };
  try {
    if (PIDL) node = WalkToPIDL(PIDL, false, true, false, ExpandPath);
    if (node) {
      if (CollapseFirst) FullCollapse(nullptr);
      if (ExpandTarget) SetNodeExpanded(node, true);
      if (SetFocus && CanFocus()) this->SetFocus();
    }
    selectTarget();
  } catch (...) {
    close();
    throw;
  }
  close();
  if (!node) listing.Fail(win::ERROR_PATH_NOT_FOUND);
  return node != nullptr;
}

void TCustomVirtualExplorerTree::BrowseToLinkTarget(shell::TNamespace* Namespace) {
  if (!Namespace || !Namespace->IsLink()) return;
  shell::TVirtualShellLink link;
  if (!link.ReadLink(Namespace->DisplayNameForParsingAddress()) || !shell::DirExistsW(link.TargetPath) ||
      !CanBrowseToPath(link.TargetIDList))
    return;
  const TVETSyncOptions sync = TreeOptions()->VETSyncOptions();
  BrowseToPath(link.TargetIDList, sync.Contains(toExpandTarget), sync.Contains(toSelectTarget), false,
               sync.Contains(toCollapseTargetFirst), true);
}

}  // namespace vet
