// Reading the shell again: one folder merged with its current content, one node reloaded
// with its state kept, the whole tree rebuilt with its state kept, items' cached data
// dropped after attribute or icon changes.
#include <memory>

#include "explorer/BackgroundEnum.h"
#include "explorer/ExplorerTree.h"
#include "explorer/FolderOrder.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/user/Input.h"
#include "shell/StandardFolders.h"
#include "shell/SysImages.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

// --- One folder ---

void TCustomVirtualExplorerTree::RefreshNode(PVirtualNode Node, bool Sort) {
  const TListingOperation listing(this);
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns) return;
  // Only an item that is gone goes; one that cannot be looked at now is listed, and its
  // listing says why it fails.
  win::HRESULT hr = ns->Validate();
  if (shell::ItemGone(hr)) {
    // The hidden root stands for the root folder, which ValidateRootNamespace reports.
    if (Node == RootNode()) return;
    DoNamespaceStructureChange(Node, ns, nscDelete);
    bool wentToParent = false;
    FindValidNeighbour(Node, true, wentToParent);
    DeleteNode(Node);
    return;
  }
  // A file lists nothing: refreshing it is refreshing the folder it is in.
  if (!ns->IsFolder()) {
    if (Node != RootNode() && Node->Parent) RefreshNode(Node->Parent, Sort);
    return;
  }
  const TStoppedRuns stopped = StopBackgroundEnumForRefresh(Node, false);
  TNodeSearchArray old;
  BuildNodeSearchArray(Node, old, true);
  ns->InvalidateNamespace(true);
  shell::TPIDLArray items;
  int count = 0;
  if (win::SUCCEEDED(hr)) hr = EnumerateFolderPIDLs(ns->ShellFolderIntf().Get(), FileObjectsToFlags(), items, count, true);
  if (win::FAILED(hr)) {
    // A folder not listed is no empty folder: every child shown stays.
    NoteListingFailure(ns, win::DWORD(win::FileErrorOfResult(hr)));
    ReopenAfterRefresh(stopped);
    return;
  }
  MergeChildren(Node, ns, old, items, count);
  if (Sort) SortChildren(Node, Header()->SortColumn(), Header()->SortDirection());
  if (Node->ChildCount > 0 && TreeOptions()->VETFolderOptions().Contains(toFoldersExpandable))
    SetNodeHasChildren(Node, true);
  ReopenAfterRefresh(stopped);
}

void TCustomVirtualExplorerTree::MergeChildren(PVirtualNode Node, shell::TNamespace* Namespace, TNodeSearchArray& Old,
                                               shell::TPIDLArray& New, int NewCount) {
  struct TFreeItems {
    shell::TPIDLArray& Items;
    ~TFreeItems() {
      for (shell::PItemIDList& pidl : Items)
        if (pidl) shell::GlobalPIDLManager->FreePIDL(std::exchange(pidl, nullptr));
    }
  } freeItems{New};
  const TUpdateScope update(this);
  win::IShellFolder* folder = Namespace->ShellFolderIntf().Get();
  const bool checks = TreeOptions()->MiscOptions().Contains(vt::toCheckSupport);
  const auto add = [&](shell::PItemIDList& PIDL) {
    std::unique_ptr<shell::TNamespace> child(new shell::TNamespace(std::exchange(PIDL, nullptr), Namespace));
    bool allow = true;
    DoEnumFolder(child.get(), allow);
    if (allow) AddNamespaceNode(Node, child.release(), vt::ctTriStateCheckBox, checks);
  };
  size_t o = 0;
  int n = 0;
  while (o < Old.size() && n < NewCount) {
    const int order = Old[o].Namespace ? PIDLOrder(folder, Old[o].Namespace->RelativePIDL(), New[size_t(n)]) : -1;
    if (order == 0) {
      ++o;
      ++n;
    } else if (order > 0) {
      add(New[size_t(n++)]);
    } else {
      RemoveRefreshedChild(Old[o++].Node);
    }
  }
  for (; n < NewCount; ++n) add(New[size_t(n)]);
  for (; o < Old.size(); ++o) RemoveRefreshedChild(Old[o].Node);
}

void TCustomVirtualExplorerTree::RemoveRefreshedChild(PVirtualNode Child) {
  shell::TNamespace* ns = NodeNamespace(Child);
  if (ns && TreeOptions()->MiscOptions().Contains(vt::toCheckSupport))
    GetRootNodeStorage()->Delete(ns->AbsolutePIDL(), stCheckState, false, false);
  DoNamespaceStructureChange(Child, ns, nscDelete);
  DeleteNode(Child);
}

// --- One node, the whole tree ---

bool TCustomVirtualExplorerTree::ReloadNode(PVirtualNode Node) {
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!AllControlsReady() || !ns) return false;
  const TUpdateScope update(this);
  if (Node == RootNode()) {
    RefreshTree(true);
    return true;
  }
  const TStoppedRuns stopped = StopBackgroundEnumForRefresh(Node, true);
  TVETPersistent state;
  state.CaptureTree(this, Node, true);
  if (Node->ChildCount > 0) RemoveChildren(Node, true);
  ns->FlushCache();
  SetNodeHasChildren(Node, NodeMayHaveChildren(ns, Node->Parent == RootNode() ? nullptr : Node->Parent));
  state.RestoreNodes(this, true);
  ReopenAfterRefresh(stopped);
  InvalidateNode(Node);
  return true;
}

bool TCustomVirtualExplorerTree::RefreshTree(bool RestoreTopNode) {
  if (!AllControlsReady()) return false;
  const TListingOperation listing(this);
  const TBusyScope busy(this);
  // The rebuild reads every folder at once, so the state can be put back on the new nodes.
  const TForegroundListing foreground(this);
  const TStoppedRuns stopped = StopBackgroundEnumForRefresh(nullptr, true);
  if (FPersistent->SaveTree(this, true, true)) FPersistent->RestoreTree(this, true, true, RestoreTopNode);
  ReopenAfterRefresh(stopped);
  return true;
}

// --- Cached item data ---

void TCustomVirtualExplorerTree::RebuildSystemIcons() {
  if (TreeOptions()->VETMiscOptions().Contains(toNoRebuildIconListOnAssocChange)) return;
  // The lists are read from the system again; no setting of the user's is touched for it.
  shell::RefreshSystemImageLists();
  RefreshTree(TreeOptions()->VETMiscOptions().Contains(toRestoreTopNodeOnRefresh));
}

void TCustomVirtualExplorerTree::InvalidateChildNamespaces(PVirtualNode Node, bool KeepIcons) {
  if (!Node) return;
  const TBusyScope busy(this);
  const TUpdateScope update(this);
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
    if (shell::TNamespace* ns = NodeNamespace(child)) {
      ns->InvalidateNamespace(KeepIcons);
      InvalidateNode(child);
    }
}

void TCustomVirtualExplorerTree::RefreshIconsByIndex(int Index) {
  const TBusyScope busy(this);
  const auto walk = [this, Index](auto& Self, PVirtualNode Parent) -> void {
    for (PVirtualNode node = Parent->FirstChild; node; node = node->NextSibling) {
      if (shell::TNamespace* ns = NodeNamespace(node)) {
        int icon = ns->IconIndex(false, 0, false);
        if (icon != Index) icon = ns->IconIndex(true, 0, false);
        if (icon == Index) {
          ns->InvalidateNamespace(true);
          InvalidateNode(node);
        }
      }
      if (node->FirstChild) Self(Self, node);
    }
  };
  walk(walk, RootNode());
}

}  // namespace vet
