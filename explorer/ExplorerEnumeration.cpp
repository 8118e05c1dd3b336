// Folder enumeration and sorting: which shell items become a node's children, the tree kept
// repaintable while a folder answers, the order of the children by column kind or the
// folder's own order, header clicks, and the folder-ordered arrays the refreshes search.
#include <optional>

#include "explorer/ExplorerTree.h"
#include "explorer/FolderIdentity.h"
#include "explorer/FolderOrder.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/shell/ShellItems.h"
#include "tree/TreeColumns.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;
using vt::TColumnIndex;

uint32_t TCustomVirtualExplorerTree::FileObjectsToFlags() const { return shell::FileObjectsToEnumFlags(FFileObjects); }

// One recursive expansion enters each folder once, however links lead back up or tie folders
// together: one key press cannot run away. What is open already, and the way from the root,
// counts as entered; each folder's identity is taken once. It lists in the foreground, as a
// refresh does, so it can go on into the children it lists; runs collecting folders below
// give way to it.
void TCustomVirtualExplorerTree::FullExpand(PVirtualNode Node) {
  const TListingOperation listing(this);
  if (TreeStates().Contains(vt::tsExpanding)) return inherited::FullExpand(Node);
  StopBackgroundEnumForRefresh(Node == RootNode() ? nullptr : Node, true);
  const TForegroundListing foreground(this);
  struct TEnteredScope {
    std::unordered_set<std::u16string>& Entered;
    ~TEnteredScope() { Entered.clear(); }
  } scope{FExpandEntered};
  const auto enter = [this](PVirtualNode node) {
    if (shell::TNamespace* ns = NodeNamespace(node)) FExpandEntered.insert(FolderIdentity(ns));
  };
  const PVirtualNode top = Node ? Node : RootNode();
  for (PVirtualNode above = top->Parent; above && top != RootNode(); above = above == RootNode() ? nullptr : above->Parent)
    enter(above);
  std::vector<PVirtualNode> open{top};
  while (!open.empty()) {
    const PVirtualNode node = open.back();
    open.pop_back();
    if (!node->FirstChild) continue;
    enter(node);
    for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) open.push_back(child);
  }
  inherited::FullExpand(Node);
}

bool TCustomVirtualExplorerTree::EntersFolderFirst(PVirtualNode Node) {
  shell::TNamespace* ns = NodeNamespace(Node);
  return !ns || FExpandEntered.insert(FolderIdentity(ns)).second;
}

bool TCustomVirtualExplorerTree::DoInitChildren(PVirtualNode Node, uint32_t& ChildCount) {
  ChildCount = TreeStates().Contains(vt::tsExpanding) && !EntersFolderFirst(Node) ? 0 : uint32_t(EnumerateFolderChildren(Node));
  // A stored check state is applied as soon as the child exists.
  if (TreeOptions()->MiscOptions().Contains(vt::toCheckSupport))
    for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) InitNode(child);
  inherited::DoInitChildren(Node, ChildCount);
  return true;
}

bool TCustomVirtualExplorerTree::NodeReadyForEnum(PVirtualNode Node) {
  const bool allowed = TreeOptions()->VETFolderOptions().Contains(toFoldersExpandable) ||
                       Node == RootNode()->FirstChild || Node == RootNode();
  shell::TNamespace* ns = NodeNamespace(Node);
  // No path here is a drive root, so every item not gone is ready.
  return allowed && ns && !shell::ItemGone(ns->Validate());
}

int TCustomVirtualExplorerTree::EnumerateFolderChildren(PVirtualNode Node) {
  if (!NodeReadyForEnum(Node)) return 0;
  SetBusyCursor(true);
  BeginTreeUpdate();
  struct TBusyScope {
    TCustomVirtualExplorerTree* Tree;
    std::optional<win::DWORD> Error;  // the listing's, told last
    ~TBusyScope() {
      Tree->EndTreeUpdate();
      Tree->SetBusyCursor(false);
      if (Error) win::SetLastError(*Error);
    }
  } busy{this, {}};
  shell::TNamespace* ns = NodeNamespace(Node);
  if (Node->ChildCount > 0 || !ns) return 0;

  if (FThreadedEnum && !IsDesigning()) {
    HandleNeeded();
    DoEnumStarted();
    StartBackgroundEnum(Node);
    return 0;
  }

  // Every update level is left while the shell is asked, so the tree can repaint while a
  // slow folder answers; the levels come back as the first item arrives, and in any case
  // before this returns, so the caller's update bracket is whole again.
  FUpdateCountSave = UpdateCount();
  while (UpdateCount() > 0) EndTreeUpdate();
  int restored = 0;
  const int saved = FUpdateCountSave;
  auto restore = [this, &restored, saved] {
    for (; restored < saved; ++restored) BeginTreeUpdate();
  };
  try {
    // The last error the listing leaves says whether the folder was listed.
    ns->EnumerateChildrenEx(
        HandleAllocated() ? Handle() : nullptr, FFileObjects,
        [this, Node](win::HWND, shell::PItemIDList PIDL, shell::TNamespace* Parent, void*, bool&) {
          return AddEnumeratedChild(PIDL, Node, Parent);
        },
        nullptr, [&restore](shell::TNamespace*) { restore(); });
  } catch (...) {
    restore();
    throw;
  }
  busy.Error = win::GetLastError();
  restore();
  if (*busy.Error != win::ERROR_SUCCESS) {
    // What a listing cut short gave is not the folder's content: nothing of it is shown.
    RemoveChildren(Node);
    FUnlistedNode = Node;
    NoteListingFailure(ns, *busy.Error);
    return 0;
  }
  DoCustomNamespace(Node);
  // The children are initialised as they are shown, not for the sort.
  if (Node->ChildCount > 0) SortChildren(Node, Header()->SortColumn(), Header()->SortDirection(), false);
  return int(Node->ChildCount);
}

bool TCustomVirtualExplorerTree::AddEnumeratedChild(shell::PItemIDList PIDL, PVirtualNode Node,
                                                    shell::TNamespace* ParentNamespace) {
  std::unique_ptr<shell::TNamespace> ns(new shell::TNamespace(PIDL, ParentNamespace));
  if (TreeOptions()->VETFolderOptions().Contains(toForceHideRecycleBin) && ns->IsRecycleBin()) return false;
  bool allow = true;
  DoEnumFolder(ns.get(), allow);
  if (!allow) return false;
  PVirtualNode child = AddChildNode(Node);
  if (!child) return false;
  TNodeData* data = InternalData(child);
  data->Namespace = ns.release();
  data->ColumnManager = new TColumnManager(this);
  return true;
}

PVirtualNode TCustomVirtualExplorerTree::AddNamespaceNode(PVirtualNode Parent, shell::TNamespace* Namespace,
                                                          vt::TCheckType CheckType, bool SetCheck) {
  std::unique_ptr<shell::TNamespace> owned(Namespace);
  PVirtualNode node = AddChildNode(Parent);
  if (!node) return nullptr;
  InternalData(node)->Namespace = owned.release();
  if (SetCheck) {
    node->CheckType = CheckType;
    node->CheckState = vt::csUncheckedNormal;
  }
  DoNamespaceStructureChange(node, Namespace, nscAdd);
  return node;
}

void TCustomVirtualExplorerTree::DoCustomNamespace(PVirtualNode AParentNode) {
  if (TreeOptions()->VETFolderOptions().Contains(toForceShowMyDocuments)) AddMyDocumentsNode(AParentNode, true);
  if (OnCustomNamespace) OnCustomNamespace(this, AParentNode);
}

void TCustomVirtualExplorerTree::AddMyDocumentsNode(PVirtualNode Node, bool DesktopOnly) {
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns || (DesktopOnly && !ns->IsDesktop()) || !ns->IsFolder()) return;
  shell::PItemIDList pidl = shell::ParsePathToPIDL(u"::{450d8fba-ad25-11d0-98a8-0800361b1103}", nullptr, false);
  if (!pidl) return;
  std::unique_ptr<shell::TNamespace> documents(new shell::TNamespace(pidl, nullptr));
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
    if (shell::TNamespace* other = NodeNamespace(child); other && shell::ILIsEqualSafe(other->AbsolutePIDL(), pidl))
      return;
  AddNamespaceNode(Node, documents.release(), vt::ctTriStateCheckBox,
                   TreeOptions()->MiscOptions().Contains(vt::toCheckSupport));
}

void TCustomVirtualExplorerTree::DoEnumStarted() { SetCursor(crHourGlass); }
void TCustomVirtualExplorerTree::DoEnumFinished() { SetCursor(crDefault); }

void TCustomVirtualExplorerTree::RemoveAllNodes() {
  DoStateChange({}, {vt::tsCutPending, vt::tsCopyPending});
  inherited::RemoveAllNodes();
}

// --- Sorting ---

int TCustomVirtualExplorerTree::CompareByColumnKind(TColumnDetails Kind, TColumnIndex Column, PVirtualNode Node1,
                                                    PVirtualNode Node2, shell::TNamespace* NS1,
                                                    shell::TNamespace* NS2) {
  shell::TShellSortHelper& sort = *FSortHelper;
  switch (Kind) {
    case cdFileName: return sort.CompareByShell(0, NS1, NS2);
    case cdSize: return sort.CompareBySize(NS1, NS2);
    case cdType: return sort.CompareByType(NS1, NS2);
    case cdModified: return sort.CompareByFileTime(NS1->LastWriteFileTime(), NS2->LastWriteFileTime(), NS1, NS2);
    case cdAccessed: return sort.CompareByFileTime(NS1->LastAccessFileTime(), NS2->LastAccessFileTime(), NS1, NS2);
    case cdCreated: return sort.CompareByFileTime(NS1->CreationFileTime(), NS2->CreationFileTime(), NS1, NS2);
    case cdAttributes: return sort.CompareByText(NS1->AttributesText(), NS2->AttributesText(), NS1, NS2);
    case cdPath:
      return sort.CompareByText(NS1->DisplayNameForParsingAddress(), NS2->DisplayNameForParsingAddress(), NS1, NS2);
    case cdDOSName: return sort.CompareByText(NS1->ShortFileName(), NS2->ShortFileName(), NS1, NS2);
    case cdCustom: break;
  }
  int result = 0;
  DoCustomColumnCompare(Column, Node1, Node2, result);
  return result;
}

int TCustomVirtualExplorerTree::DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) {
  if (TreeOptions()->VETMiscOptions().Contains(toUserSort)) return inherited::DoCompareNodes(Node1, Node2, Column);
  FSortHelper->FileSort = FFileSort == fsFileExtension ? shell::fsFileExtension : shell::fsFileType;
  shell::TNamespace* ns1 = NodeNamespace(Node1);
  shell::TNamespace* ns2 = NodeNamespace(Node2);
  if (!ns1 || !ns2) return 0;
  shell::TShellSortHelper& sort = *FSortHelper;
  if (Column < 0) return sort.CompareByShell(0, ns1, ns2);
  if (FColumnDetails != cdShellColumns) {
    TVETColumn* column = ExplorerColumn(Column);
    return CompareByColumnKind(column ? column->ColumnDetails() : cdCustom, Column, Node1, Node2, ns1, ns2);
  }
  shell::TNamespace* parent = ns1->ParentNamespace();
  if (parent && (parent->ShellDetailsIntf() || parent->ShellFolder2Intf())) {
    if (Column == 2 && FFileSort == fsFileExtension) return sort.CompareByType(ns1, ns2);
    if (Column >= FShellColumnCount) return CompareByColumnKind(cdCustom, Column, Node1, Node2, ns1, ns2);
    return sort.CompareByShell(Column, ns1, ns2);
  }
  // The built-in columns where the folder describes none: name, size, type, modified.
  static constexpr TColumnDetails kBuiltIn[] = {cdFileName, cdSize, cdType, cdModified};
  return CompareByColumnKind(Column < 4 ? kBuiltIn[Column] : cdFileName, Column, Node1, Node2, ns1, ns2);
}

void TCustomVirtualExplorerTree::DoHeaderClick(const vt::TVTHeaderHitInfo& HitInfo) {
  inherited::DoHeaderClick(HitInfo);
  if (HitInfo.Button == mbRight) return;
  SetBusyCursor(true);
  struct TBusyScope {
    TCustomVirtualExplorerTree* Tree;
    ~TBusyScope() { Tree->SetBusyCursor(false); }
  } busy{this};
  const bool shift = HitInfo.Shift.Contains(ssShift), ctrl = HitInfo.Shift.Contains(ssCtrl);
  const TColumnIndex column = HitInfo.Column;
  if (!shift && !ctrl) {
    if (column < 0) return;
    vt::TVTHeader* header = Header();
    if (column != header->SortColumn())
      header->SetSortColumn(column);
    else
      header->SetSortDirection(header->SortDirection() == vt::sdAscending ? vt::sdDescending : vt::sdAscending);
    SortTree(column, header->SortDirection());
    return;
  }
  TColumnManager* manager = NodeColumnManager(RootNode()->FirstChild);
  if (!manager) return;
  if (ctrl)
    manager->ToggleFitColumn(column);
  else
    manager->ToggleCollapseColumn(column);
}

// --- Folder-ordered arrays ---

win::HRESULT TCustomVirtualExplorerTree::EnumerateFolderPIDLs(win::IShellFolder* Folder, uint32_t Flags,
                                                              shell::TPIDLArray& PIDLs, int& Count, bool Sort) {
  Count = 0;
  if (!Folder) return win::HRESULT_FROM_WIN32(win::ERROR_PATH_NOT_FOUND);
  constexpr size_t kStep = 8192;
  if (PIDLs.empty()) PIDLs.resize(kStep);
  win::ComPtr<win::IEnumIDList> items;
  if (const win::HRESULT hr = Folder->EnumObjects(nullptr, Flags, items.ReleaseAndGetAddressOf()); win::FAILED(hr) || !items)
    return win::FAILED(hr) ? hr : win::E_FAIL;
  shell::PItemIDList pidl = nullptr;
  win::ULONG fetched = 0;
  win::HRESULT next;
  while ((next = items->Next(1, &pidl, &fetched)) == win::S_OK) {
    if (size_t(Count) == PIDLs.size()) PIDLs.resize(PIDLs.size() + kStep);
    PIDLs[size_t(Count++)] = pidl;
  }
  if (win::FAILED(next)) {
    // A listing cut short is no listing: what it gave is freed, none of it taken for the folder.
    for (int i = 0; i < Count; ++i) shell::GlobalPIDLManager->FreePIDL(PIDLs[size_t(i)]);
    Count = 0;
    PIDLs.clear();
    return next;
  }
  PIDLs.resize(size_t(Count));
  if (Sort && Count > 0) shell::SortPIDLArray(PIDLs, Folder, 0, Count - 1);
  return win::S_OK;
}

void TCustomVirtualExplorerTree::BuildNodeSearchArray(PVirtualNode Node, TNodeSearchArray& Items, bool Sort) {
  Items.clear();
  if (!Node) return;
  Items.reserve(Node->ChildCount);
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
    Items.push_back({child, NodeNamespace(child)});
  shell::TNamespace* ns = NodeNamespace(Node);
  if (Sort && ns && !Items.empty()) SortNodeSearchArray(Items, ns->ShellFolderIntf().Get(), 0, int(Items.size()) - 1);
}

namespace {
int SearchOrder(win::IShellFolder* Folder, const TNodeSearchRec& A, const TNodeSearchRec& B) {
  return PIDLOrder(Folder, A.Namespace ? A.Namespace->RelativePIDL() : nullptr,
                   B.Namespace ? B.Namespace->RelativePIDL() : nullptr);
}
}  // namespace

void TCustomVirtualExplorerTree::SortNodeSearchArray(TNodeSearchArray& Items, win::IShellFolder* Folder, int Low,
                                                     int High) {
  if (!Folder || Low < 0 || High >= int(Items.size())) return;
  while (Low < High) {
    const TNodeSearchRec pivot = Items[size_t((Low + High) / 2)];
    int i = Low, j = High;
    while (i <= j) {
      while (SearchOrder(Folder, Items[size_t(i)], pivot) < 0) ++i;
      while (SearchOrder(Folder, Items[size_t(j)], pivot) > 0) --j;
      if (i <= j) std::swap(Items[size_t(i++)], Items[size_t(j--)]);
    }
    if (Low < j) SortNodeSearchArray(Items, Folder, Low, j);
    Low = i;
  }
}

}  // namespace vet
