// The explorer tree's nodes: the shell item and column manager each node keeps, what a node
// starts with (the root folder's item, the expand button), its texts per column kind, its
// icon, overlay and ghosting, its hint and text colours, and freeing.
#include "explorer/ExplorerTree.h"
#include "platform/gui/graphics/Canvas.h"
#include "tree/TreeColumns.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;
using vt::TColumnIndex;

// --- The node area ---

TNodeData* TCustomVirtualExplorerTree::InternalData(PVirtualNode Node) const {
  if (!Node || FInternalDataOffset == 0) return nullptr;
  return reinterpret_cast<TNodeData*>(reinterpret_cast<uint8_t*>(Node) + FInternalDataOffset);
}

shell::TNamespace* TCustomVirtualExplorerTree::NodeNamespace(PVirtualNode Node) const {
  const TNodeData* data = InternalData(Node);
  return data ? data->Namespace : nullptr;
}

bool TCustomVirtualExplorerTree::NodeNamespace(PVirtualNode Node, shell::TNamespace*& Namespace) const {
  Namespace = NodeNamespace(Node);
  return Namespace != nullptr;
}

TColumnManager* TCustomVirtualExplorerTree::NodeColumnManager(PVirtualNode Node) const {
  const TNodeData* data = InternalData(Node);
  return data ? data->ColumnManager : nullptr;
}

bool TCustomVirtualExplorerTree::NodeColumnManager(PVirtualNode Node, TColumnManager*& ColumnManager) const {
  ColumnManager = NodeColumnManager(Node);
  return ColumnManager != nullptr;
}

void TCustomVirtualExplorerTree::FreeHiddenRootNamespace() {
  if (TNodeData* data = InternalData(RootNode())) {
    delete data->Namespace;
    data->Namespace = nullptr;
  }
}

// --- Initialising and freeing ---

void TCustomVirtualExplorerTree::DoInitNode(PVirtualNode Parent, PVirtualNode Node,
                                            vt::TVirtualNodeInitStates& InitStates) {
  const TVETFolderOptions folder = TreeOptions()->VETFolderOptions();
  if (TNodeData* data = InternalData(Node)) {
    // The single top node shows the root folder itself, opened.
    if (!Parent && RootNodeCount() < 2 && !folder.Contains(toHideRootFolder)) {
      delete std::exchange(data->Namespace, nullptr);
      delete std::exchange(data->ColumnManager, nullptr);
      data->Namespace = FRootNamespace ? FRootNamespace->CloneNamespace(true) : new shell::TNamespace(nullptr, nullptr);
      data->ColumnManager = new TColumnManager(this);
      InitStates.Include(vt::ivsExpanded);
    }
    if (shell::TNamespace* ns = data->Namespace) {
      const bool expandable = folder.Contains(toFoldersExpandable);
      if (FThreadedExpandMark) {
        // The button shows at once; a request may take it away (not for a medium or a link,
        // which are never enumerated for it).
        InitStates.Include(vt::ivsHasChildren);
        if (!ns->IsRemovable() && ns->IsFolder() && !ns->IsLink()) QueueExpandMarkRequest(Node, ns);
      } else if (ns->IsRemovable() && expandable) {
        // A removable medium is never enumerated for its button: the shell's word is taken.
        if (ns->HasSubFolder() ||
            (FFileObjects.Contains(shell::foNonFolders) && ns->HasChildrenByFlags(win::SHCONTF_NONFOLDERS)))
          InitStates.Include(vt::ivsHasChildren);
      } else if (NodeMayHaveChildren(ns, Parent)) {
        // Decides also for the top node, which expands without toFoldersExpandable.
        InitStates.Include(vt::ivsHasChildren);
      }
    }
  }
  inherited::DoInitNode(Parent, Node, InitStates);
  InitNodeCheckState(Parent, Node);
}

bool TCustomVirtualExplorerTree::NodeMayHaveChildren(shell::TNamespace* Namespace, PVirtualNode Parent) {
  if (!Namespace) return true;
  const TVETFolderOptions folder = TreeOptions()->VETFolderOptions();
  if (!folder.Contains(toFoldersExpandable) && !(!Parent && !folder.Contains(toHideRootFolder))) return false;
  if (Namespace->IsRecycleBin()) return true;
  // A folder that cannot be asked now (descriptors run out) may have children: its listing,
  // when it is expanded, will tell.
  bool has = false;
  if (const win::HRESULT hr = Namespace->HasSubFolder(has); shell::MayHoldChildren(hr, has)) return true;
  const uint32_t flags = FileObjectsToFlags();
  if (FFileObjects.Contains(shell::foFolders))
    if (const win::HRESULT hr = Namespace->HasEnumeratedChild(flags & ~win::SHCONTF_NONFOLDERS, has);
        shell::MayHoldChildren(hr, has))
      return true;
  if (!FFileObjects.Contains(shell::foNonFolders)) return false;
  const win::HRESULT hr = Namespace->HasEnumeratedChild(flags, has);
  return shell::MayHoldChildren(hr, has);
}

void TCustomVirtualExplorerTree::DoFreeNode(PVirtualNode Node) {
  // No result may arrive for a node that is gone (or for a new node at its address).
  FlushNodeRequests(Node, false);
  FContextMenuManager->NodeFreed(Node);
  if (Node == FReEditNode) FReEditNode = nullptr;
  // The item a drag entered hears that it left while its namespace is still there.
  if (Node == FDropTargetNode) {
    if (shell::TNamespace* ns = NodeNamespace(Node)) ns->ForwardDragLeave();
    FDropTargetNode = nullptr;
  }
  inherited::DoFreeNode(Node);
}

// A listing or a walk on the stack may still use the namespace of a node removed under it.
void TCustomVirtualExplorerTree::DoReleaseNode(PVirtualNode Node) {
  inherited::DoReleaseNode(Node);
  TNodeData* data = InternalData(Node);
  std::unique_ptr<shell::TNamespace> ns(data ? std::exchange(data->Namespace, nullptr) : nullptr);
  std::unique_ptr<TColumnManager> columns(data ? std::exchange(data->ColumnManager, nullptr) : nullptr);
}

void TCustomVirtualExplorerTree::InitializeSubtree(PVirtualNode Node) {
  if (!Node) return;
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) InitializeSubtree(child);
  if (Node != RootNode() && !Node->Flags.Contains(vt::nfInitialized)) InitNode(Node);
}

void TCustomVirtualExplorerTree::InitializeAllNodes() {
  for (PVirtualNode node = RootNode()->FirstChild; node; node = node->NextSibling) InitializeSubtree(node);
}

// --- Texts ---

TVETColumn* TCustomVirtualExplorerTree::ExplorerColumn(TColumnIndex Column) const {
  vt::TVirtualTreeColumns* columns = Header()->Columns();
  return columns->ColumnIndexValid(Column) ? dynamic_cast<TVETColumn*>(columns->ItemAt(Column)) : nullptr;
}

std::u16string TCustomVirtualExplorerTree::ColumnKindText(TColumnDetails Kind, shell::TNamespace* NS) {
  switch (Kind) {
    case cdFileName: return NS->DisplayNameInFolder();
    case cdSize:
      switch (FFileSizeFormat) {
        case fsfExplorer: return NS->SizeKBText();
        case fsfActual: return NS->SizeText();
        case fsfDiskUsage: return NS->SizeOnDiskText();
      }
      return {};
    case cdType: return NS->FileTypeText();
    case cdModified: return NS->LastWriteTimeText();
    case cdAccessed: return NS->LastAccessTimeText();
    case cdCreated: return NS->CreationTimeText();
    case cdAttributes: return NS->AttributesText();
    case cdPath: return NS->DisplayNameForParsingAddress();
    case cdDOSName: return NS->ShortFileName();
    case cdCustom: break;
  }
  return {};
}

void TCustomVirtualExplorerTree::DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                           std::u16string& Text) {
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns) {
    Text.clear();
  } else if (Column < 0) {
    Text = ns->DisplayNameInFolder();
  } else if (FColumnDetails != cdShellColumns) {
    // A custom column (or one the header does not know) keeps the text it came with.
    if (TVETColumn* column = ExplorerColumn(Column); column && column->ColumnDetails() != cdCustom)
      Text = ColumnKindText(column->ColumnDetails(), ns);
  } else if (Column < FShellColumnCount) {
    Text = Column == 0 ? ns->DisplayNameInFolder() : ns->ColumnText(Column);
  }
  DoGetVETText(Column, Node, Text, ns);
}

void TCustomVirtualExplorerTree::DoGetVETText(TColumnIndex Column, PVirtualNode Node, std::u16string& Text,
                                              shell::TNamespace* Namespace) {
  if (OnGetVETText) OnGetVETText(this, Column, Node, Namespace, Text);
}

// --- Icons ---

TCustomImageList* TCustomVirtualExplorerTree::DoGetImageIndex(PVirtualNode Node, vt::TVTImageKind Kind,
                                                              TColumnIndex Column, bool& Ghosted, int& Index) {
  TCustomImageList* list = inherited::DoGetImageIndex(Node, Kind, Column, Ghosted, Index);
  shell::TNamespace* ns = NodeNamespace(Node);
  if (!ns || list || Column != Header()->MainColumn()) return list;
  if (FThreadedImages && !ns->ImageIndexesReady() && !IsDesigning()) {
    ThreadedImageIndex(Node, ns, Kind, Index);
    return list;
  }
  const TVETImageOptions image = TreeOptions()->VETImageOptions();
  Ghosted = ns->IsHidden() && !TreeOptions()->VETFolderOptions().Contains(toDisableGhostedFolders);
  const uint8_t size = image.Contains(toLargeImages) ? 1 : 0;
  const bool expanded = Node->Flags.Contains(vt::nfExpanded);
  switch (Kind) {
    case vt::ikOverlay:
      if (!image.Contains(toHideOverlay) && ns->ShellIconOverlayIntf()) {
        Index = ns->OverlayIndex() - 1;
      } else if (ns->IsLink()) {
        Index = 1;
      } else if (ns->IsShared()) {
        Index = 0;
      }
      break;
    case vt::ikNormal: Index = ns->IconIndex(expanded, size, false); break;
    case vt::ikSelected:
      Index = ns->IconIndex(expanded || TreeOptions()->VETFolderOptions().Contains(toShowOpenIconOnSelect), size, false);
      break;
    case vt::ikState: break;
  }
  return list;
}

// Painting does not wait for the shell: the item's icon is asked for on the icon thread
// (once while a request is out), and meanwhile the last icon it had, else the stock folder or
// file icon, shows; overlays wait for the answer.
void TCustomVirtualExplorerTree::ThreadedImageIndex(PVirtualNode Node, shell::TNamespace* Namespace,
                                                    vt::TVTImageKind Kind, int& Index) {
  if (Kind != vt::ikNormal && Kind != vt::ikSelected) {
    Index = -1;
    return;
  }
  if (!Namespace->IconRequestPending()) QueueIconRequest(Node, Namespace);
  const int cached = Namespace->ShellCache().Data.IconIndex;
  Index = cached >= 0                                          ? cached
          : Namespace->IsFolder() && Namespace->IsFileSystem() ? FDefaultFolderIcon
                                                               : FDefaultFileIcon;
}

// --- Hints and text colours ---

std::u16string TCustomVirtualExplorerTree::DoGetNodeHint(PVirtualNode Node, TColumnIndex Column,
                                                         vt::TVTTooltipLineBreakStyle& LineBreakStyle) {
  if (!TreeOptions()->VETShellOptions().Contains(toShellHints))
    return inherited::DoGetNodeHint(Node, Column, LineBreakStyle);
  shell::TNamespace* ns = NodeNamespace(Node);
  return ns ? ns->InfoTip() : std::u16string();
}

void TCustomVirtualExplorerTree::DoPaintText(PVirtualNode Node, TCanvas* Canvas, TColumnIndex Column,
                                             vt::TVSTTextType TextType) {
  if (shell::TNamespace* ns = NodeNamespace(Node)) {
    const bool compressed = ns->IsCompressedFile();
    const bool encrypted = !compressed && ns->IsEncrypted();
    if (Column <= 0) {
      const bool hot = TreeOptions()->PaintOptions().Contains(vt::toHotTrack) && Node == HotNode();
      if (!hot && !TreeOptions()->VETFolderOptions().Contains(toNoUseVETColorsProp) &&
          !Node->Flags.Contains(vt::nfSelected) && Node != DropTargetNode())
        Canvas->Font()->SetColor(compressed   ? FVETColors->CompressedTextColor()
                                 : encrypted  ? FVETColors->EncryptedTextColor()
                                 : ns->IsFolder() ? FVETColors->FolderTextColor()
                                                  : FVETColors->FileTextColor());
    } else if (compressed || encrypted) {
      Canvas->Font()->SetColor(compressed ? FVETColors->CompressedTextColor() : FVETColors->EncryptedTextColor());
    }
  }
  inherited::DoPaintText(Node, Canvas, Column, TextType);
}

// --- Check states ---

// A child of a checked folder is checked (and stored so); otherwise the stored state returns,
// and a stored check below an unchecked ancestor marks the ancestors mixed.
void TCustomVirtualExplorerTree::InitNodeCheckState(PVirtualNode Parent, PVirtualNode Node) {
  if (!TreeOptions()->MiscOptions().Contains(vt::toCheckSupport)) return;
  const bool tracking = TreeOptions()->AutoOptions().Contains(vt::toAutoTristateTracking);
  shell::TNamespace* ns = NodeNamespace(Node);
  if (tracking && Parent && Parent != RootNode() && Parent->CheckState == vt::csCheckedNormal) {
    Node->CheckState = vt::csCheckedNormal;
    if (ns)
      if (TNodeStorage* storage = GetRootNodeStorage()->Store(ns->AbsolutePIDL(), stCheckState))
        storage->Storage.CheckState = uint8_t(vt::csCheckedNormal);
    return;
  }
  TNodeStorage* storage = ns ? GetRootNodeStorage()->Find(ns->AbsolutePIDL(), stCheckState) : nullptr;
  if (!storage) return;
  Node->CheckState = vt::TCheckState(storage->Storage.CheckState);
  Node->CheckType = vt::TCheckType(storage->Storage.CheckType);
  if (Parent && tracking && Parent->CheckState == vt::csUncheckedNormal)
    for (PVirtualNode up = Parent; up && up != RootNode(); up = up->Parent) up->CheckState = vt::csMixedNormal;
}

void TCustomVirtualExplorerTree::DoChecked(PVirtualNode Node) {
  if (shell::TNamespace* ns = NodeNamespace(Node)) {
    if (Node->CheckState == vt::csUncheckedNormal) {
      GetRootNodeStorage()->Delete(ns->AbsolutePIDL(), stCheckState, false, false);
    } else if (TNodeStorage* storage = GetRootNodeStorage()->Store(ns->AbsolutePIDL(), stCheckState)) {
      storage->Storage.CheckState = uint8_t(Node->CheckState);
      storage->Storage.CheckType = uint8_t(Node->CheckType);
    }
  }
  inherited::DoChecked(Node);
}

}  // namespace vet
