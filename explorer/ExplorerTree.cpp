// The explorer tree's frame: construction and destruction, the window, loading, the Active
// switch, the rebuild from the root, the root setters, node data and the unit's start-up.
#include "explorer/ExplorerTree.h"

#include "explorer/BackgroundEnum.h"
#include "explorer/ExpandMarks.h"
#include "explorer/ExplorerAssert.h"
#include "platform/gui/controls/Animate.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"
#include "shell/ThreadManager.h"
#include "tree/ClipboardFormatNames.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

// Keeps a tree's nodes in step with a root item. Each root setter first builds a proposed item in
// FPendingRootNamespace and asks DoRootChanging; once allowed, SetRootFolder drops the nodes,
// moves the proposal into FRootNamespace and calls RebuildFromRoot. That rebuild does nothing
// while the tree is locked, loading, inactive or without a root, so the constructor can set a root
// and options without creating nodes. FActive holds the requested state and FActivated the applied
// one. Selection dispatch stays locked from construction until the first CreateWnd.
TCustomVirtualExplorerTree::TCustomVirtualExplorerTree(TComponent* AOwner) : TCustomVirtualStringTree(AOwner) {
  FContextMenuManager = std::make_unique<TContextMenuManager>(this);
  // Change lists wait for the tree while it is not ready for them.
  if (shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager()) manager->RegisterControl(this);
  SetControlState(ControlState() + TControlState{csCreating});
  FBrowseStates.Include(bsDeferredCreate);
  LockSelectionDispatch();
  SetActiveState(false);
  FColumnMenu = new TColumnMenu(this);
  FColumnMenuItemCount = 8;
  SetRootFolder(rfDesktop);
  OnDragOver = Bind(this, &TCustomVirtualExplorerTree::DefaultDragOver);
  FFileObjects = DefaultFileObjects;
  SetDefaultNodeHeight(17);
  Header()->SetHeight(17);
  SetDragHeight(250);
  SetDragWidth(150);
  SetHintMode(vt::hmHint);
  FViewManager = std::make_unique<TViewManager>();
  FPersistent = std::make_unique<TVETPersistent>();
  FVETColors = std::make_unique<TVETColors>(this);
  ClipboardFormats()->Clear();
  ClipboardFormats()->Add(vt::CFNameVirtualTreeData);
  ClipboardFormats()->Add(vt::CFNameVirtualTreeReference);
  FDefaultFolderIcon = shell::DefaultSysImageIndex(0);
  FDefaultFileIcon = shell::DefaultSysImageIndex(2);
  // The option groups are set one after another, and the lock keeps them from rebuilding in
  // between. The closing unlock does call RebuildFromRoot, which returns at once because FActive
  // is still false.
  LockRebuild();
  ApplyDefaultOptions();
  UnlockRebuild();
  FInternalDataOffset = AllocateInternalDataArea(sizeof(TNodeData));  // 8-byte aligned, as the pointers need
  FSortHelper = std::make_unique<shell::TShellSortHelper>();
  SetControlState(ControlState() - TControlState{csCreating});
  win::SHGetMalloc(FMalloc.ReleaseAndGetAddressOf());
  shell::GlobalThreadManager()->RegisterControl(this);
}

TCustomVirtualExplorerTree::~TCustomVirtualExplorerTree() {
  Destroying();
  if (shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager()) manager->UnregisterControl(this);
  // Threads and notifications are stopped before the nodes go, so no late result is handled for a
  // node that has been freed.
  StopBackgroundEnum();
  SetThreadedImages(false);
  UpdateChangeNotifier(false);
  SetThreadedExpandMark(false);
  RemoveAllNodes();
  // Their namespaces go while this is still an explorer tree, before the root's.
  FreeRemovedNodes();
  FreeCustomPIDL();
  delete FRootNamespace;
  FRootNamespace = nullptr;
  FreeHiddenRootNamespace();
  FVETColors.reset();
  FPersistent.reset();
  FViewManager.reset();
  // ExplorerTreeUnitFinal sets the dispatcher to null, so a tree destroyed after it must test the
  // pointer.
  if (GlobalChangeDispatch) GlobalChangeDispatch->RemoveLinks(this, this, clmEither);
  FSortHelper.reset();
  FMalloc.Reset();
  if (shell::TCommonThreadManager* manager = shell::ExistingGlobalThreadManager()) manager->UnregisterControl(this);
}

// Virtual, but the call from the constructor runs this version even in a descendant that overrides
// it. A descendant with other defaults has to apply them from its own constructor.
void TCustomVirtualExplorerTree::ApplyDefaultOptions() {
  TVirtualExplorerTreeOptions* options = TreeOptions();
  options->SetPaintOptions(InitialPaintOptions);
  options->SetVETFolderOptions(InitialVETFolderOptions);
  options->SetVETShellOptions(InitialVETShellOptions);
  options->SetVETMiscOptions(InitialVETMiscOptions);
  options->SetVETImageOptions(InitialVETImageOptions);
  options->SetVETSyncOptions(InitialVETSyncOptions);
}

void TCustomVirtualExplorerTree::CreateWnd() {
  inherited::CreateWnd();
  const TVETFolderOptions folder = TreeOptions()->VETFolderOptions();
  const TVETImageOptions image = TreeOptions()->VETImageOptions();
  // The threads and the notifier are set from the options for every new window, not just the
  // first.
  SetThreadedImages(image.Contains(toThreadedImages));
  UpdateChangeNotifier(TreeOptions()->VETMiscOptions().Contains(toChangeNotifierThread));
  SetThreadedExpandMark(folder.Contains(toThreadedExpandMark));
  RebuildHeader(FRootNamespace);
  // A new window reads every item's shell data again.
  for (PVirtualNode node = GetFirstNodeNoInit(false); node; node = GetNextNodeNoInit(node))
    if (shell::TNamespace* ns = NodeNamespace(node)) ns->InvalidateNamespace(true);
  // Only the first window releases the constructor's lock. Without the flag, a recreated window
  // would unlock a second time and upset the lock count.
  if (FBrowseStates.Contains(bsDeferredCreate)) {
    FBrowseStates.Exclude(bsDeferredCreate);
    UnlockSelectionDispatch();
  }
}

void TCustomVirtualExplorerTree::Loaded() {
  inherited::Loaded();
  // While loading, SetActiveState only records FActive, because ApplyActiveState returns early.
  // The recorded value takes effect here, after the inherited call has ended the loading state.
  if (FActive) ApplyActiveState(true);
}

void TCustomVirtualExplorerTree::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // These components are referenced, not owned. The pointers are only compared and cleared, as the
  // component is already on its way out.
  if (AComponent == FShellContextSubMenu) FShellContextSubMenu = nullptr;
  if (AComponent == FBackGndMenu) FBackGndMenu = nullptr;
  if (AComponent == FBusyAnimation) FBusyAnimation = nullptr;
  if (AComponent == FExplorerComboBox) {
    FExplorerComboBox = nullptr;
    FollowServer(AComponent, nullptr);  // its link goes with it
  }
}

// --- Active ---

void TCustomVirtualExplorerTree::SetActiveState(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  ApplyActiveState(Value);
}

void TCustomVirtualExplorerTree::ApplyActiveState(bool Value) {
  if (IsLoading()) return;
  if (Value && !FActivated) {
    // FActivated becomes true even when there is no root or the rebuild was held back. A later
    // SetRootFolder or final UnlockRebuild then builds the nodes, since both look at FActive.
    if (FRootNamespace) RebuildFromRoot();
    FActivated = true;
  } else if (!Value && FActivated) {
    FActivated = false;
    RemoveAllNodes();
  }
}

void TCustomVirtualExplorerTree::UnlockRebuild() {
  // Only the outermost unlock rebuilds: two locks give 2, the first unlock leaves 1, the second
  // reaches 0 and rebuilds. An unlock at 0 is ignored.
  if (FRebuildLock > 0 && --FRebuildLock == 0) RebuildFromRoot();
}

void TCustomVirtualExplorerTree::RebuildFromRoot() {
  // A call refused here is not remembered; some later event has to ask for the rebuild again.
  if (FRebuildLock > 0 || !AllControlsReady() || IsLoading() || !FRootNamespace || !FActive) return;
  BeginTreeUpdate();
  // Also when a step raises: the bracket closes, the first node takes its item and the
  // selection and the rebuild are reported.
  const auto finish = [this] {
    EndTreeUpdate();
    GetFirstNode();
    DispatchSelectionChange();
    DoRootRebuild();
  };
  try {
    RemoveAllNodes();
    FreeHiddenRootNamespace();
    if (TreeOptions()->VETFolderOptions().Contains(toHideRootFolder)) {
      // The hidden root owns its item just as the tree owns FRootNamespace, so it gets a clone;
      // sharing one object would free it twice.
      InternalData(RootNode())->Namespace = FRootNamespace->CloneNamespace(true);
      EnumerateFolderChildren(RootNode());
    } else {
      // Only the node is created here; its item is attached when the node is initialised, which
      // GetFirstNode in finish brings about.
      SetRootNodeCount(1);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// --- The root ---

shell::TNamespace* TCustomVirtualExplorerTree::RootFolderNamespace(TRootFolder Value) {
  switch (Value) {
    case rfCustom: {
      shell::PItemIDList pidl = shell::ParsePathToPIDL(FRootFolderCustomPath, nullptr, false);
      return pidl ? new shell::TNamespace(pidl, nullptr) : nullptr;
    }
    case rfCustomPIDL:
      // The item gets a duplicate, so FRootFolderCustomPIDL remains the tree's own copy for
      // FreeCustomPIDL to free.
      return FRootFolderCustomPIDL
                 ? new shell::TNamespace(shell::GlobalPIDLManager->DuplicatePIDL(FRootFolderCustomPIDL), nullptr)
                 : nullptr;
    default:
      return shell::NamespaceFromCSIDL(RootFolderCSIDL(Value));
  }
}

void TCustomVirtualExplorerTree::DropPendingRoot() {
  delete FPendingRootNamespace;
  FPendingRootNamespace = nullptr;
}

void TCustomVirtualExplorerTree::SetRootFolder(TRootFolder Value) {
  // Frees the proposal on every way out, refusal and exceptions included. After a successful
  // change it finds null, because the exchange below has emptied the field.
  const TPendingRootScope pending{this};
  bool allow = true;
  // For the two custom values the proposal must already be in FPendingRootNamespace and allowed:
  // their setters do both before calling here, so DoRootChanging is not asked twice.
  if (Value != rfCustom && Value != rfCustomPIDL) {
    DropPendingRoot();
    FPendingRootNamespace = RootFolderNamespace(Value);
    DoRootChanging(Value, FPendingRootNamespace, allow);
  }
  if (!allow) return;
  BeginTreeUpdate();
  StopBackgroundEnum();
  // Nodes go before the old root item, so none is left showing content of a root that no longer
  // exists.
  RemoveAllNodes();
  FRootFolder = Value;
  // Only the custom value matching the new root kind survives; switching to rfDesktop, for
  // example, clears both the path and the PIDL.
  if (Value != rfCustom) FRootFolderCustomPath.clear();
  if (Value != rfCustomPIDL) FreeCustomPIDL();
  try {
    delete FRootNamespace;
  } catch (...) {
    // The new root goes in whatever the old one did while it went.
  }
  FRootNamespace = nullptr;
  if (TreeOptions()->VETFolderOptions().Contains(toHideRootFolder)) FreeHiddenRootNamespace();
  FRootNamespace = std::exchange(FPendingRootNamespace, nullptr);
  EndTreeUpdate();
  // Called after the update bracket has closed, since the rebuild opens its own. DoRootChange
  // follows even when the tree is inactive and nothing was rebuilt.
  if (FRootNamespace) RebuildFromRoot();
  DoRootChange();
}

void TCustomVirtualExplorerTree::SetRootFolderCustomPath(std::u16string_view Value) {
  const std::u16string path = Value.empty() ? std::u16string() : shell::AddTrailingBackslashW(Value);
  const TPendingRootScope pending{this};
  DropPendingRoot();
  shell::PItemIDList pidl = shell::ParsePathToPIDL(path, nullptr, false);
  FPendingRootNamespace = new shell::TNamespace(pidl, nullptr);  // the desktop when it does not parse
  bool allow = true;
  DoRootChanging(rfCustom, FPendingRootNamespace, allow);
  if (!allow) return;
  StopBackgroundEnum();
  // The handler has already been asked by now. If the folder does not exist, the scope frees the
  // proposal and the old root, path and nodes stay.
  if (!shell::DirExistsW(path)) return;
  FRootFolderCustomPath = path;
  SetRootFolder(rfCustom);
}

void TCustomVirtualExplorerTree::SetRootFolderCustomPIDL(shell::PItemIDList Value) {
  if (!Value) return;
  const TPendingRootScope pending{this};
  DropPendingRoot();
  FPendingRootNamespace = new shell::TNamespace(shell::GlobalPIDLManager->DuplicatePIDL(Value), nullptr);
  bool allow = true;
  DoRootChanging(rfCustomPIDL, FPendingRootNamespace, allow);
  if (!allow) return;
  StopBackgroundEnum();
  // Compares pointers, not contents. It catches a caller passing RootFolderCustomPIDL() back,
  // whose memory FreeCustomPIDL would release before it could be duplicated. An equal PIDL at
  // another address does set the root again.
  if (Value == FRootFolderCustomPIDL) return;
  FreeCustomPIDL();
  FRootFolderCustomPIDL = shell::GlobalPIDLManager->DuplicatePIDL(Value);
  SetRootFolder(rfCustomPIDL);
}

void TCustomVirtualExplorerTree::FreeCustomPIDL() {
  if (FRootFolderCustomPIDL && shell::GlobalPIDLManager) shell::GlobalPIDLManager->FreePIDL(FRootFolderCustomPIDL);
  // Cleared in every case, so a second call, as from SetRootFolder and later the destructor, finds
  // nothing to free.
  FRootFolderCustomPIDL = nullptr;
}

// --- The unit ---

void ExplorerTreeUnitInit() {
  BackgroundEnumThreads();
  // The null tests keep existing objects if the start-up runs again, and the resets in
  // ExplorerTreeUnitFinal let a later start-up create new ones.
  if (!GlobalChangeDispatch) GlobalChangeDispatch = new TVETChangeDispatch;
  if (!GlobalViewManager) GlobalViewManager = new TGlobalViewManager;
}

void ExplorerTreeUnitFinal() {
  FinalizeBackgroundEnumThreads();
  FreeExpandMarkThreadManager();
  delete GlobalViewManager;
  GlobalViewManager = nullptr;
  delete GlobalChangeDispatch;
  GlobalChangeDispatch = nullptr;
}

const TModule ExplorerTreeModule{"VirtualExplorerTree", ExplorerTreeUnitInit, ExplorerTreeUnitFinal};

}  // namespace vet
