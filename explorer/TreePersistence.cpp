/*
 * Captures an explorer tree's view state as PIDLs, puts it back after nodes were rebuilt, and
 * moves the same state to and from a stream. SaveTree fills the object through CaptureTree, and
 * RestoreTree walks the tree to each saved PIDL, because node pointers do not survive a rebuild.
 * CaptureTree and RestoreNodes also work as a pair for a single branch. Reading fills a second
 * object in ReadRecord, whose content TakeOver then moves here.
 */
#include "explorer/TreePersistence.h"

#include <utility>

#include "explorer/ExplorerTree.h"
#include "explorer/FolderOrder.h"
#include "explorer/ProcessPIDLManager.h"
#include "explorer/StreamRecords.h"
#include "shell/ShellSort.h"
#include "shell/StandardFolders.h"
#include "shell/ThreadManager.h"

namespace vet {
namespace {

using shell::PItemIDList;
using vt::PVirtualNode;

constexpr const char* kTreeStateRecord = "Tree state record";
constexpr uint32_t kIconRequest = 9990, kExpandMarkRequest = 9991;

// Without the global PIDL manager the PIDL is only set to nil, not freed. The nil lets Clear and
// the destructor run one after the other without freeing twice.
void FreeAndNil(PItemIDList& PIDL) {
  if (PIDL && shell::GlobalPIDLManager) PIDLs().FreePIDL(PIDL);
  PIDL = nullptr;
}

// The item of a node when it is still there.
shell::TNamespace* ValidNamespace(TCustomVirtualExplorerTree* Tree, PVirtualNode Node) {
  shell::TNamespace* ns = Tree->NodeNamespace(Node);
  return ns && ns->IsValid() ? ns : nullptr;
}

// The node a capture starts from: the hidden root when the root folder is hidden, else the
// root folder's node.
PVirtualNode StartNode(TCustomVirtualExplorerTree* Tree) {
  return Tree->TreeOptions()->VETFolderOptions().Contains(toHideRootFolder) ? Tree->RootNode()
                                                                             : Tree->RootNode()->FirstChild;
}

// Holds the tree's update and selection-dispatch locks for a scope.
struct TRestoreLocks {
  explicit TRestoreLocks(TCustomVirtualExplorerTree* Tree) : Tree(Tree) {
    Tree->BeginUpdate();
    Tree->LockSelectionDispatch();
  }
  ~TRestoreLocks() {
    Tree->UnlockSelectionDispatch();
    Tree->EndUpdate();
  }
  TCustomVirtualExplorerTree* Tree;
};

}  // namespace

TVETPersistent::TVETPersistent()
    : FExpandedLeaves(std::make_unique<TLeafNodeList>()),
      FSelectedPIDLs(std::make_unique<shell::TCommonPIDLList>()),
      FRootNodeStorage(std::make_unique<TRootNodeStorage>()) {}

TVETPersistent::~TVETPersistent() { FreePIDLs(); }

void TVETPersistent::FreePIDLs() {
  FreeAndNil(FTopNodePIDL);
  FreeAndNil(FSelectionParentPIDL);
  FreeAndNil(FRootFolderCustomPIDL);
  FreeAndNil(FFocusedNodePIDL);
}

void TVETPersistent::Clear() {
  FreePIDLs();
  FExpandedLeaves->Clear();
  FSelectedPIDLs->Clear();
  FRootFolderCustomPath.clear();
  FRootNodeStorage->Clear(false);
  FRootNodeStorage->EnsureChildNodeList();
}

// --- Capture ---

bool TVETPersistent::SaveTree(TCustomVirtualExplorerTree* Tree, bool SaveSelection, bool SaveFocus) {
  // Returns before anything is freed, so an earlier capture stays intact when the root is not
  // valid.
  if (!Tree->ValidateRootNamespace()) return false;
  Tree->InitializeAllNodes();
  FAllInitialized = true;
  // Resets the flag on every way out, exceptions included, so that a later direct CaptureTree
  // initialises its subtree again.
  struct TFlagScope {
    bool& Flag;
    ~TFlagScope() { Flag = false; }
  } flag{FAllInitialized};
  FreeAndNil(FTopNodePIDL);
  FreeAndNil(FFocusedNodePIDL);
  FreeAndNil(FRootFolderCustomPIDL);
  if (PVirtualNode top = Tree->GetTopNode()) {
    shell::TNamespace* ns = ValidNamespace(Tree, top);
    if (!ns) {
      bool wentToParent = false;
      ns = ValidNamespace(Tree, Tree->FindValidNeighbour(top, false, wentToParent));
    }
    if (ns) FTopNodePIDL = PIDLs().DuplicatePIDL(ns->AbsolutePIDL());
  }
  if (SaveFocus)
    if (shell::TNamespace* ns = ValidNamespace(Tree, Tree->FocusedNode()))
      FFocusedNodePIDL = PIDLs().DuplicatePIDL(ns->AbsolutePIDL());
  if (PVirtualNode start = StartNode(Tree)) CaptureTree(Tree, start, SaveSelection);
  FRootFolderCustomPIDL = PIDLs().DuplicatePIDL(Tree->RootFolderCustomPIDL());
  FRootFolder = Tree->RootFolder();
  FRootFolderCustomPath = Tree->RootFolderCustomPath();
  return true;
}

void TVETPersistent::CaptureTree(TCustomVirtualExplorerTree* Tree, PVirtualNode Node, bool SaveSelection) {
  if (!FAllInitialized) Tree->InitializeSubtree(Node);
  if (SaveSelection) CaptureSelection(Tree);
  FExpandedLeaves->Clear();
  CaptureLeaves(Tree, Node);
  // CaptureLeaves looks only below Node, so when it finds nothing Node itself is recorded with its
  // own state. A collapsed Node gives one leaf with Expanded false, which RestoreLeaves uses to
  // collapse it again; an expanded one with collapsed children gives true.
  if (FExpandedLeaves->Count() == 0)
    if (shell::TNamespace* ns = ValidNamespace(Tree, Node))
      FExpandedLeaves->AddLeaf(ns->AbsolutePIDL(), Node->Flags.Contains(vt::nfExpanded));
}

void TVETPersistent::CaptureSelection(TCustomVirtualExplorerTree* Tree) {
  FSelectedPIDLs->Clear();
  FreeAndNil(FSelectionParentPIDL);
  PVirtualNode node = Tree->GetFirstSelectedNode();
  if (!node) return;
  // The parent comes from the first selected node: for desktop\A\b it is desktop\A, and the list
  // then holds b and its selected siblings as relative PIDLs. If the desktop itself comes first,
  // the parent stays nil, and RestoreSelection then selects the first child of the root.
  if (shell::TNamespace* ns = Tree->NodeNamespace(node); ns && !ns->IsDesktop())
    FSelectionParentPIDL = PIDLs().StripLastItemID(PIDLs().DuplicatePIDL(ns->AbsolutePIDL()));
  for (int i = 0; node && i < Tree->SelectedCount(); ++i, node = Tree->GetNextSelectedNode(node))
    if (shell::TNamespace* ns = ValidNamespace(Tree, node)) FSelectedPIDLs->AddPIDLCopy(ns->RelativePIDL());
}

// A leaf is an expanded node none of whose children is expanded; collapsed branches hold
// nothing the user sees.
void TVETPersistent::CaptureLeaves(TCustomVirtualExplorerTree* Tree, PVirtualNode Node) {
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) {
    if (!child->Flags.Contains(vt::nfExpanded)) continue;
    bool hasExpandedChild = false;
    for (PVirtualNode grand = child->FirstChild; grand && !hasExpandedChild; grand = grand->NextSibling)
      hasExpandedChild = grand->Flags.Contains(vt::nfExpanded);
    // With A expanded, its child B expanded and B's children collapsed, A leads to the recursion
    // and only B is recorded; the path to B already contains A.
    if (hasExpandedChild)
      CaptureLeaves(Tree, child);
    else if (shell::TNamespace* ns = ValidNamespace(Tree, child))
      FExpandedLeaves->AddLeaf(ns->AbsolutePIDL(), true);
  }
}

// --- Restore ---

void TVETPersistent::RestoreTree(TCustomVirtualExplorerTree* Tree, bool RestoreSelection, bool RestoreFocus,
                                 bool RestoreTopNode) {
  PVirtualNode focused = nullptr;
  {
    const TRestoreLocks locks(Tree);
    // Answers to requests of the nodes about to go would land on nodes that no longer exist.
    if (shell::TCommonThreadManager* manager = shell::ExistingGlobalThreadManager()) {
      manager->FlushRequests(Tree, kIconRequest, nullptr);
      manager->FlushRequests(Tree, kExpandMarkRequest, nullptr);
    }
    Tree->ClearSelection();
    // The path is applied first and a custom PIDL after it; the root folder ordinal counts only
    // when both are empty.
    Tree->SetRootFolderCustomPath(FRootFolderCustomPath);
    if (FRootFolderCustomPIDL) Tree->SetRootFolderCustomPIDL(FRootFolderCustomPIDL);
    if (FRootFolderCustomPath.empty() && !FRootFolderCustomPIDL) Tree->SetRootFolder(FRootFolder);
    RestoreLeaves(Tree);
    if (RestoreSelection) this->RestoreSelection(Tree);
    // Comes after the selection, because RestoreSelection clears the focus and moves it to the
    // first selected node.
    if (RestoreFocus && FFocusedNodePIDL) {
      focused = Tree->WalkToPIDL(FFocusedNodePIDL, false, true, false, true);
      if (focused) Tree->SetFocusedNode(focused);
    }
  }
  // Runs once the locks are released. Without a wanted or saved top node the focused node becomes
  // the top one, but a saved top node that cannot be found gives nil and no top node is set.
  PVirtualNode top = RestoreTopNode && FTopNodePIDL ? Tree->WalkToPIDL(FTopNodePIDL, false, true, false, true)
                                                    : focused;
  if (top && top != Tree->RootNode()) Tree->SetTopNode(top);
}

void TVETPersistent::RestoreNodes(TCustomVirtualExplorerTree* Tree, bool RestoreSelection) {
  RestoreLeaves(Tree);
  if (RestoreSelection) this->RestoreSelection(Tree);
}

void TVETPersistent::RestoreLeaves(TCustomVirtualExplorerTree* Tree) {
  for (int i = 0; i < FExpandedLeaves->Count(); ++i) {
    const TLeafNode* leaf = FExpandedLeaves->Leaf(i);
    PVirtualNode node = Tree->WalkToPIDL(leaf->PIDL(), false, true, false, true);
    if (!node) continue;
    // The hidden root has no row to expand, so its children are listed instead; a collapsed leaf
    // on it needs nothing.
    if (node != Tree->RootNode())
      Tree->SetNodeExpanded(node, leaf->Expanded());
    else if (leaf->Expanded())
      Tree->EnumerateFolderChildren(node);
  }
}

void TVETPersistent::RestoreSelection(TCustomVirtualExplorerTree* Tree) {
  Tree->ClearSelection();
  Tree->SetFocusedNode(nullptr);
  {
    Tree->BeginUpdate();
    struct TUpdateScope {
      TCustomVirtualExplorerTree* Tree;
      ~TUpdateScope() { Tree->EndUpdate(); }
    } update{Tree};
    if (FSelectedPIDLs->Count() == 0) {
      // nothing was selected
    } else if (!FSelectionParentPIDL) {
      if (PVirtualNode first = Tree->RootNode()->FirstChild) Tree->SetNodeSelected(first, true);
    } else {
      win::ComPtr<win::IShellFolder> desktop, folder;
      win::SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
      // The desktop folder is used directly because BindToObject needs an item below it. If
      // binding fails, folder stays nil, no parent is looked up and nothing is selected.
      if (desktop && PIDLs().IsDesktopPIDL(FSelectionParentPIDL))
        folder = desktop;
      else if (desktop)
        desktop->BindToObject(FSelectionParentPIDL, nullptr, win::IID_IShellFolder,
                              reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
      PVirtualNode parent = folder ? Tree->WalkToPIDL(FSelectionParentPIDL, false, true, false, true) : nullptr;
      if (parent) {
        TNodeSearchArray children;
        Tree->BuildNodeSearchArray(parent, children, true);
        // Sorted by the folder's order, which the children already are in.
        shell::SortPIDLList(FSelectedPIDLs.get(), folder.Get(), 0, FSelectedPIDLs->Count() - 1, 0);
        // A merge of the two ordered sequences: a saved item that is gone no longer stops
        // the items after it from being found.
        size_t child = 0;
        int saved = 0;
        // With children a, c, d and saved b, d: a is before b, so child advances; c is after b, so
        // saved passes the missing b; c is before d, so child advances; then d matches and is
        // selected. A match advances both indexes, so every round moves at least one and the loop
        // ends.
        while (child < children.size() && saved < FSelectedPIDLs->Count()) {
          const int order =
              PIDLOrder(folder.Get(), children[child].Namespace->RelativePIDL(), FSelectedPIDLs->Items(saved));
          if (order == 0) Tree->SetNodeSelected(children[child].Node, true);
          if (order <= 0) ++child;
          if (order >= 0) ++saved;
        }
      }
    }
  }
  if (PVirtualNode first = Tree->GetFirstSelectedNode()) Tree->SetFocusedNode(first);
}

// --- Streams ---

void TVETPersistent::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // Read into a new object of this class, so that a record that fails changes nothing here.
  const std::unique_ptr<TVETPersistent> fresh = ClassType()->Create<TVETPersistent>();
  // Create uses the runtime class and ReadRecord is virtual, so a derived class that overrides it
  // reads its own record here.
  fresh->ReadRecord(S, Version, ReadVerFromStream);
  TakeOver(*fresh);
}

// Must run on an empty object: the PIDL fields are overwritten without freeing what they held. The
// order of reads has to match WriteToStream step by step.
void TVETPersistent::ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  inherited::ReadFromStream(S, Version, ReadVerFromStream);
  const int32_t version = StreamVersion();
  FExpandedLeaves->ReadFromStream(S, version, ReadVerFromStream);
  FSelectionParentPIDL = records::ReadPIDL(S, kTreeStateRecord);
  // Each PIDL record is counted as at least 4 bytes, so a count of 100 with fewer than 400 bytes
  // left is rejected before the loop.
  const int32_t count = records::ReadCount(S, 4, records::kMaxCount, kTreeStateRecord);
  for (int32_t i = 0; i < count; ++i) {
    records::TPIDLHolder pidl(records::ReadPIDL(S, kTreeStateRecord));
    if (!pidl.Get()) records::Malformed(kTreeStateRecord);  // a selected item is always some item
    FSelectedPIDLs->Add(pidl.Release());
  }
  FRootFolderCustomPIDL = records::ReadPIDL(S, kTreeStateRecord);
  FTopNodePIDL = records::ReadPIDL(S, kTreeStateRecord);
  FFocusedNodePIDL = records::ReadPIDL(S, kTreeStateRecord);
  const uint8_t rootFolder = records::ReadValue<uint8_t>(S);
  if (rootFolder >= RootFolderCount) records::Malformed(kTreeStateRecord);
  FRootFolder = TRootFolder(rootFolder);
  FRootFolderCustomPath = records::ReadText(S, version <= 2, kTreeStateRecord);
  FRootNodeStorage->ReadFromStream(S, version, ReadVerFromStream);
}

void TVETPersistent::TakeOver(TVETPersistent& Source) {
  // Emptying this object first means the swaps below hand Source nil PIDLs and an empty list, so
  // no PIDL ends up owned twice.
  Clear();
  inherited::ReadFromStream(nullptr, Source.StreamVersion(), false);  // only takes the version
  FExpandedLeaves->TakeOver(*Source.FExpandedLeaves);
  std::swap(FSelectedPIDLs, Source.FSelectedPIDLs);
  std::swap(FTopNodePIDL, Source.FTopNodePIDL);
  std::swap(FSelectionParentPIDL, Source.FSelectionParentPIDL);
  std::swap(FRootFolderCustomPIDL, Source.FRootFolderCustomPIDL);
  std::swap(FFocusedNodePIDL, Source.FFocusedNodePIDL);
  FRootFolderCustomPath = std::move(Source.FRootFolderCustomPath);
  FRootFolder = Source.FRootFolder;
  // Moves the content and keeps the storage object itself, so pointers from RootNodeStorage stay
  // valid. The selected list is swapped as an object, so a pointer taken earlier from
  // SelectedPIDLs does not.
  FRootNodeStorage->TakeOver(*Source.FRootNodeStorage);
}

// Nil PIDLs are passed on too, since the record has no marks for absent fields and a skipped one
// would shift everything ReadRecord reads after it.
void TVETPersistent::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  FExpandedLeaves->WriteToStream(S, Version, WriteVerToStream);
  PIDLs().SavePIDLToStream(S, FSelectionParentPIDL);
  FSelectedPIDLs->SaveToStream(S);
  PIDLs().SavePIDLToStream(S, FRootFolderCustomPIDL);
  PIDLs().SavePIDLToStream(S, FTopNodePIDL);
  PIDLs().SavePIDLToStream(S, FFocusedNodePIDL);
  records::WriteValue<uint8_t>(S, uint8_t(FRootFolder));
  records::WriteText(S, FRootFolderCustomPath);
  FRootNodeStorage->WriteToStream(S, Version, WriteVerToStream);
}

}  // namespace vet
