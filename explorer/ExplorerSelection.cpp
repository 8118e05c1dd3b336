// The explorer tree's selection as the application and linked controls see it: the selected
// path and items, the change report, its dispatch to linked controls with the lock that
// bundles a tree update into one dispatch, and the change links to the controls this tree
// follows.
#include "explorer/ExplorerTree.h"
#include "shell/StandardFolders.h"

namespace vet {
using vt::PVirtualNode;

std::u16string TCustomVirtualExplorerTree::SelectedParsingPath() {
  shell::TNamespace* ns = NodeNamespace(GetFirstSelectedNode());
  return ns && ns->IsFileSystem() ? ns->DisplayNameForParsing() : std::u16string();
}

void TCustomVirtualExplorerTree::SelectedNamespaces(shell::TNamespaceArray& Items) {
  Items.clear();
  for (PVirtualNode node = GetFirstSelectedNode(); node; node = GetNextSelectedNode(node)) {
    shell::TNamespace* ns = NodeNamespace(node);
    if (!ns || !ns->IsValid()) continue;
    // The focused node's item leads.
    if (node == FocusedNode() && !Items.empty()) {
      Items.push_back(Items.front());
      Items.front() = ns;
    } else {
      Items.push_back(ns);
    }
  }
}

shell::TNamespace* TCustomVirtualExplorerTree::FirstSelectedNamespace(shell::TNamespaceArray& Items) {
  shell::TNamespace* first = NodeNamespace(GetFirstSelectedNode());
  Items.clear();
  if (first) SelectedNamespaces(Items);
  return first;
}

void TCustomVirtualExplorerTree::SelectedPIDLs(shell::TPIDLArray& PIDLs) {
  PIDLs.clear();
  for (PVirtualNode node = GetFirstSelectedNode(); node; node = GetNextSelectedNode(node))
    if (shell::TNamespace* ns = NodeNamespace(node); ns && ns->IsValid()) PIDLs.push_back(ns->AbsolutePIDL());
}

// --- The change report and its dispatch ---

void TCustomVirtualExplorerTree::DoChangeEvent(PVirtualNode Node) {
  // Linked controls hear only of changes to a node, and not of the node a right click
  // selects for its menu; the application of every change.
  if (Node && !FContextMenuManager->TemporarySelection()) DispatchSelectionChange();
  inherited::DoChangeEvent(Node);
}

void TCustomVirtualExplorerTree::DispatchSelectionChange() {
  if (FBrowseStates.Contains(bsDispatchLocked) || !GlobalChangeDispatch || TreeStates().Contains(vt::tsDrawSelecting))
    return;
  PVirtualNode node = GetFirstSelectedNode();
  if (!node) node = FocusedNode();
  if (shell::TNamespace* ns = NodeNamespace(node)) GlobalChangeDispatch->DispatchChange(this, ns->AbsolutePIDL());
}

void TCustomVirtualExplorerTree::LockSelectionDispatch() {
  ++FDispatchLockCount;
  FBrowseStates.Include(bsDispatchLocked);
}

void TCustomVirtualExplorerTree::UnlockSelectionDispatch() {
  if (--FDispatchLockCount > 0) return;
  FDispatchLockCount = 0;
  FBrowseStates.Exclude(bsDispatchLocked);
  DispatchSelectionChange();
}

void TCustomVirtualExplorerTree::DoUpdating(vt::TVTUpdateState State) {
  inherited::DoUpdating(State);
  if (State == vt::usBegin) {
    SetBusyCursor(true);
    LockSelectionDispatch();
  } else if (State == vt::usEnd) {
    SetBusyCursor(false);
    UnlockSelectionDispatch();
  }
}

// --- Change links ---

namespace {

// Both absolute PIDLs name the same item, as the desktop orders them.
bool SameItem(shell::PItemIDList A, shell::PItemIDList B) {
  win::ComPtr<win::IShellFolder> desktop =
      shell::SpecialFolderDesktop ? shell::SpecialFolderDesktop->ShellFolderIntf() : nullptr;
  if (!desktop) return shell::ILIsEqualSafe(A, B);
  const win::HRESULT hr = desktop->CompareIDs(0, A, B);
  return win::SUCCEEDED(hr) && win::HRESULT_CODE(hr) == 0;
}

}  // namespace

void TCustomVirtualExplorerTree::SetVirtualExplorerTree(TCustomVirtualExplorerTree* Value) {
  if (Value == FVirtualExplorerTree || Value == this) return;
  FollowServer(FVirtualExplorerTree, Value);
  FVirtualExplorerTree = Value;
}

void TCustomVirtualExplorerTree::SetExplorerComboBox(TCustomVirtualExplorerCombobox* Value) {
  if (Value == FExplorerComboBox) return;
  FollowServer(FExplorerComboBox, Value);
  Refer(FExplorerComboBox, Value);  // a combo box that goes is forgotten with its link
}

void TCustomVirtualExplorerTree::FollowServer(gui::TObject* Old, gui::TObject* New) {
  if (!GlobalChangeDispatch) return;
  if (Old) GlobalChangeDispatch->RemoveLinks(Old, this, clmBoth);
  if (New)
    GlobalChangeDispatch->AddLink(New, this, Bind(this, &TCustomVirtualExplorerTree::ChangeLinkChanged),
                                  Bind(this, &TCustomVirtualExplorerTree::ChangeLinkFreeing));
}

// The link is already out of the list: the property is cleared directly, never through its
// setter, which would look for the link again.
void TCustomVirtualExplorerTree::ChangeLinkFreeing(IVETChangeLink* Link) {
  if (Link->GetClient() != this) return;
  if (Link->GetServer() == FVirtualExplorerTree)
    FVirtualExplorerTree = nullptr;
  else if (Link->GetServer() == FExplorerComboBox)
    Refer(FExplorerComboBox, static_cast<TCustomVirtualExplorerCombobox*>(nullptr));
}

void TCustomVirtualExplorerTree::ChangeLinkChanged(gui::TObject*, shell::PItemIDList PIDL) {
  if (FBrowseStates.Contains(bsLinkSync) || !PIDL || IsDesigning()) return;
  FBrowseStates.Include(bsLinkSync);
  struct TEndSync {
    TBrowseStates& States;
    ~TEndSync() { States.Exclude(bsLinkSync); }
  } endSync{FBrowseStates};
  shell::TNamespace* selected = NodeNamespace(GetFirstSelectedNode());
  if (selected && SameItem(selected->AbsolutePIDL(), PIDL)) return;
  const TVETSyncOptions sync = TreeOptions()->VETSyncOptions();
  BrowseToPath(PIDL, sync.Contains(toExpandTarget), sync.Contains(toSelectTarget), false,
               sync.Contains(toCollapseTargetFirst), true);
}

}  // namespace vet
