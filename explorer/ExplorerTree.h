#pragma once
// TCustomVirtualExplorerTree: a string tree whose nodes are items of the shell namespace.
// Each node keeps one shell item (TNamespace) in an internal area; the tree has one root
// folder, a special folder, a custom path or a custom PIDL, shown as a single top node (or,
// with toHideRootFolder, through its children at the top level).
//
// Implemented: the shell namespace as the shell library shows it, enumerated on expansion,
// sorted, with columns, context menus, clipboard, drag and drop, tree state and change
// notification. Not here (explorer/README.md): folders the namespace lacks (drives, network
// and other virtual folders), background enumeration unless a descendant switches it on, and
// the base tree's node streams (LoadFromStream and SaveToStream raise).
//
// This header holds the class: its properties and events, the virtual operations
// descendants know it by (in their fixed order), construction, the Active switch, the
// rebuild from the root, the root setters and the process-wide busy cursor. Node data,
// enumeration, selection and browsing, change notification, threads, mouse and clipboard,
// header modes, keyboard actions and persistence build on it.
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "explorer/ChangeLinks.h"
#include "explorer/ColumnMenu.h"
#include "explorer/ColumnManager.h"
#include "explorer/ContextMenuManager.h"
#include "explorer/ExplorerCombobox.h"
#include "explorer/ExplorerColumns.h"
#include "explorer/ExplorerEvents.h"
#include "explorer/ExplorerOptions.h"
#include "explorer/ExplorerTypes.h"
#include "explorer/NodeRequests.h"
#include "explorer/NodeStorage.h"
#include "explorer/TreePersistence.h"
#include "explorer/ViewManager.h"
#include "explorer/VETColors.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/kernel/LastError.h"
#include "shell/Namespace.h"
#include "shell/ShellContextMenu.h"
#include "shell/ShellNotifyManager.h"
#include "shell/ShellSort.h"
#include "tree/StringTree.h"

namespace gui {
class TAnimate;
}
namespace shell {
class TCommonPIDLList;
class TShellIconThreadRequest;
}

namespace vet {

class TExpandMarkThreadRequest;
struct TEnumHandOver;
class TVirtualBackGndEnumThread;

// Posted with a node whose new name the shell refused, to edit it again.
inline constexpr win::UINT WM_VETREEDITNODE = win::WM_APP + 53;
// Posted once a folder's listing failed, to tell the user why when the tree's work is done.
inline constexpr win::UINT WM_VETLISTINGFAILED = win::WM_APP + 57;

QUORVEX_ENUM(TBrowseState, bsBrowsing, bsLinkSync, bsDispatchLocked, bsHeaderHidden, bsDeferredCreate)
using TBrowseStates = gui::TSet<TBrowseState, 8>;

// What the tree keeps in every node (the hidden root included).
struct TNodeData {
  shell::TNamespace* Namespace = nullptr;  // owned
  TColumnManager* ColumnManager = nullptr;  // owned
};

// The children of one node with their items, for searches in the folder's order.
struct TNodeSearchRec {
  vt::PVirtualNode Node;
  shell::TNamespace* Namespace;
};
using TNodeSearchArray = std::vector<TNodeSearchRec>;

// Change lists reach the tree through the shell notify manager, which asks it whether it is
// ready for them (IShellNotifyClient).
class TCustomVirtualExplorerTree : public vt::TCustomVirtualStringTree, public shell::IShellNotifyClient {
  QUORVEX_CLASS(TCustomVirtualExplorerTree, vt::TCustomVirtualStringTree)

public:
  // An inactive tree rooted at the desktop, with the explorer's option defaults.
  explicit TCustomVirtualExplorerTree(gui::TComponent* AOwner = nullptr);
  ~TCustomVirtualExplorerTree() override;

  // Copies the explorer settings from another explorer tree (after the string tree's):
  // column mode, column-menu size, file objects, size format and sort, the root, options,
  // and Active last.
  void Assign(const gui::TPersistent* Source) override;

  // --- Properties ---
  bool Active() const { return FActive; }
  void SetActive(bool Value) { SetActiveState(Value); }
  // The menu the application gives the tree for its empty area (the tree never makes one).
  shell::TVirtualShellBackgroundContextMenu* BackGndMenu() const { return FBackGndMenu; }
  void SetBackGndMenu(shell::TVirtualShellBackgroundContextMenu* Value);
  TColumnDetailType ColumnDetails() const { return FColumnDetails; }
  void SetColumnDetails(TColumnDetailType Value);
  // The menu over the header that shows and hides columns (toShellColumnMenu).
  TColumnMenu* ColumnMenu() const { return FColumnMenu; }
  int ColumnMenuItemCount() const { return FColumnMenuItemCount; }
  void SetColumnMenuItemCount(int Value) { FColumnMenuItemCount = Value; }
  shell::TFileObjects FileObjects() const { return FFileObjects; }
  void SetFileObjects(shell::TFileObjects Value);
  TFileSizeFormat FileSizeFormat() const { return FFileSizeFormat; }
  void SetFileSizeFormat(TFileSizeFormat Value);
  TFileSort FileSort() const { return FFileSort; }
  void SetFileSort(TFileSort Value);
  // Changing the data size re-activates the tree as it was.
  int NodeDataSize() const { return inherited::NodeDataSize(); }
  void SetNodeDataSize(int Value);
  TRootFolder RootFolder() const { return FRootFolder; }
  void SetRootFolder(TRootFolder Value);
  const std::u16string& RootFolderCustomPath() const { return FRootFolderCustomPath; }
  // An existing folder becomes the root (rfCustom), its path ending in the delimiter; any
  // other path changes nothing.
  void SetRootFolderCustomPath(std::u16string_view Value);
  // The tree's own copy; rfCustomPIDL roots at it.
  shell::PItemIDList RootFolderCustomPIDL() const { return FRootFolderCustomPIDL; }
  void SetRootFolderCustomPIDL(shell::PItemIDList Value);
  gui::TPopupMenu* ShellContextSubMenu() const { return FShellContextSubMenu; }
  void SetShellContextSubMenu(gui::TPopupMenu* Value);
  const std::u16string& ShellContextSubMenuCaption() const { return FShellContextSubMenuCaption; }
  void SetShellContextSubMenuCaption(std::u16string_view Value) { FShellContextSubMenuCaption = Value; }
  TVirtualExplorerTreeOptions* TreeOptions() const;
  // Options holding the string tree's toReadOnly are refused with an assertion: the explorer
  // has its own toVETReadOnly.
  void SetTreeOptions(const TCustomVirtualExplorerTreeOptions* Value);
  // The tree this one follows: its selection is browsed to through a change link.
  TCustomVirtualExplorerTree* VirtualExplorerTree() const { return FVirtualExplorerTree; }
  void SetVirtualExplorerTree(TCustomVirtualExplorerTree* Value);
  // The explorer combo box this tree follows, through a change link like the tree's.
  TCustomVirtualExplorerCombobox* ExplorerComboBox() const { return FExplorerComboBox; }
  void SetExplorerComboBox(TCustomVirtualExplorerCombobox* Value);

  // --- Selection, paths and browsing ---
  // The file-system path of the first selected node in tree order; empty when nothing is
  // selected or its item is no file-system item. Changes nothing, raises nothing.
  std::u16string SelectedParsingPath();
  void SelectedParsingPath(std::u16string& Path) { Path = SelectedParsingPath(); }
  // The node of an absolute PIDL below the start node (the hidden root with
  // toHideRootFolder, else the first top node); nil when it is not reached. Walk creates
  // the children on the way (Reinit enumerates them again, else Expand expands each level);
  // Select selects, focuses and shows the node found. The caller's PIDL is only read.
  vt::PVirtualNode WalkToPIDL(shell::PItemIDList PIDL, bool Select, bool Walk, bool Reinit, bool Expand);
  // Among the children that exist; nothing is expanded.
  vt::PVirtualNode FindNodeByPIDL(shell::PItemIDList PIDL) { return WalkToPIDL(PIDL, false, false, false, true); }
  // Among created nodes only, initialising nothing; the desktop's empty PIDL gives the start.
  vt::PVirtualNode FindLoadedNodeByPIDL(shell::PItemIDList PIDL);
  // With Node the one selected node: the nearest valid previous sibling, else the nearest
  // valid next sibling, else the nearest ancestor (WentToParent); Select moves the selection
  // and the focus there.
  vt::PVirtualNode FindValidNeighbour(vt::PVirtualNode Node, bool Select, bool& WentToParent);
  // When the first selected node lies below Node, Node becomes the selected, focused node.
  void SelectIfSelectionBelow(vt::PVirtualNode Node);
  void ClearSelection() { UnselectAll(); }
  // The item of the first selected node in tree order, nil when it has none; Items gets the
  // selection's items (SelectedNamespaces) for a shell command run through that item.
  shell::TNamespace* FirstSelectedNamespace(shell::TNamespaceArray& Items);
  // Removes a node; a focused one hands the focus and selection to its next sibling, else
  // its previous sibling, else a parent that is not the hidden root.
  void DeleteNode(vt::PVirtualNode Node, bool Reindex = true);
  // The desktop (for its own name) or the desktop's first child folder with that display
  // name, ignoring case; Namespace (freed first) takes the caller's new item.
  static bool FindDesktopItemByName(win::HWND Window, const std::u16string& Name, shell::TNamespace*& Namespace);
  // The same search among the desktop's children, then among My Computer's.
  static bool FindDesktopOrDriveItemByName(win::HWND Window, const std::u16string& Name, shell::TNamespace*& Namespace);
  // Expands the subtree (the "*" key) entering each folder once: not one already open or on
  // the way from the root, nor one entered before through another link. The thread's last
  // error is the first listing failure met (ERROR_SUCCESS when none).
  void FullExpand(vt::PVirtualNode Node = nullptr) override;

  // --- State ---
  TBrowseStates BrowseStates() const { return FBrowseStates; }
  int RebuildLock() const { return FRebuildLock; }
  // The root folder's item (owned by the tree); nil when the folder is not on this system.
  shell::TNamespace* RootNamespace() const { return FRootNamespace; }
  // The item of a node (the hidden root included); nil for nil or a node without one.
  shell::TNamespace* NodeNamespace(vt::PVirtualNode Node) const;
  bool NodeNamespace(vt::PVirtualNode Node, shell::TNamespace*& Namespace) const;
  TColumnManager* NodeColumnManager(vt::PVirtualNode Node) const;
  bool NodeColumnManager(vt::PVirtualNode Node, TColumnManager*& ColumnManager) const;
  TVETColors* VETColors() const { return FVETColors.get(); }
  // The check states and other per-folder data that outlive the nodes: the storage of the
  // tree's own state capture.
  TRootNodeStorage* GetRootNodeStorage() const { return FPersistent->RootNodeStorage(); }
  TVETPersistent* Persistent() const { return FPersistent.get(); }
  // The tree's named views.
  TViewManager* ViewManager() const { return FViewManager.get(); }
  void SetVETColors(const TVETColors* Value) { FVETColors->Assign(Value); }
  shell::TShellSortHelper* SortHelper() const { return FSortHelper.get(); }
  int DefaultFolderIcon() const { return FDefaultFolderIcon; }
  int DefaultFileIcon() const { return FDefaultFileIcon; }
  // The shell's columns the header shows with cdShellColumns; columns after them are the
  // application's.
  int ShellColumnCount() const { return FShellColumnCount; }
  void SetShellColumnCount(int Value) { FShellColumnCount = Value; }
  // The shell's enumeration flags for FileObjects.
  uint32_t FileObjectsToFlags() const;
  uint32_t ExplorerDataOffset() const { return FInternalDataOffset; }
  // The shell allocator, held from construction to destruction.
  win::IMalloc* Malloc() const { return FMalloc.Get(); }

  // --- Nodes and enumeration ---
  // Whether an item may have children worth an expand button (a nil item may, and so does a
  // folder that cannot be asked now: its listing will tell).
  bool NodeMayHaveChildren(shell::TNamespace* Namespace, vt::PVirtualNode Parent);
  // Whether a node may be enumerated now; a node that may not loses its expand button. An item
  // whose presence cannot be told now (descriptors run out, a path too long) is listed, and
  // the listing says why it fails.
  bool NodeReadyForEnum(vt::PVirtualNode Node);
  // Whether the recursive expansion under way enters the node's folder for the first time
  // (then it counts as entered).
  bool EntersFolderFirst(vt::PVirtualNode Node);
  // A new last child of Parent for an item the caller gives up (no column manager).
  vt::PVirtualNode AddNamespaceNode(vt::PVirtualNode Parent, shell::TNamespace* Namespace, vt::TCheckType CheckType,
                                    bool SetCheck);
  // Adds the user's documents folder below Node (only when it is the desktop, with
  // DesktopOnly) unless a child already stands for it.
  void AddMyDocumentsNode(vt::PVirtualNode Node, bool DesktopOnly);
  // Node's children and their items in sibling order, or (Sort) in the folder's order.
  void BuildNodeSearchArray(vt::PVirtualNode Node, TNodeSearchArray& Items, bool Sort);
  // Entries Low..High in the order of Folder's CompareIDs on the items' relative PIDLs.
  static void SortNodeSearchArray(TNodeSearchArray& Items, win::IShellFolder* Folder, int Low, int High);
  // The children of Folder for Flags (the caller owns them), in the folder's order with Sort.
  // A folder that cannot be listed (nil, descriptors or memory run out) gives its reason and
  // no children, never an empty listing.
  static win::HRESULT EnumerateFolderPIDLs(win::IShellFolder* Folder, uint32_t Flags, shell::TPIDLArray& PIDLs,
                                           int& Count, bool Sort);
  // Initialises every created node of the subtree (children first) or of the tree that is
  // not initialised yet; nothing is enumerated.
  void InitializeSubtree(vt::PVirtualNode Node);
  void InitializeAllNodes();
  // True when the root item exists and is still valid; otherwise OnInvalidRootNamespace.
  bool ValidateRootNamespace();

  // --- Operations ---
  void ApplyActiveState(bool Value);
  // Nested lock of RebuildFromRoot; the unlock that ends it rebuilds.
  void LockRebuild() { ++FRebuildLock; }
  void UnlockRebuild();
  // A new item for a root value (the caller owns it); nil when the system lacks the folder.
  shell::TNamespace* RootFolderNamespace(TRootFolder Value);
  // Nested lock of the selection dispatch; the unlock that ends it dispatches.
  void LockSelectionDispatch();
  void UnlockSelectionDispatch();
  // The counted busy cursor: the screen shows the hourglass from the first tree that turns
  // busy until a tree's count drops back to 0.
  void SetBusyCursor(bool Busy);
  bool SuppressBusyCursor() const { return FSuppressBusyCursor; }
  void SetSuppressBusyCursor(bool Value);
  int BusyCount() const { return FBusyCount; }
  // The busy cursor for a scope.
  struct TBusyScope {
    explicit TBusyScope(TCustomVirtualExplorerTree* Tree) : Tree(Tree) { Tree->SetBusyCursor(true); }
    // The cursor put back may touch the error the command left for its caller: it is kept.
    ~TBusyScope() {
      const win::DWORD error = win::GetLastError();
      Tree->SetBusyCursor(false);
      win::SetLastError(error);
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    TCustomVirtualExplorerTree* Tree;
  };
  // The tree's update bracket for a scope.
  struct TUpdateScope {
    explicit TUpdateScope(TCustomVirtualExplorerTree* Tree) : Tree(Tree) { Tree->BeginTreeUpdate(); }
    ~TUpdateScope() { Tree->EndTreeUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;
    TCustomVirtualExplorerTree* Tree;
  };

  // --- Keeping in step with the shell ---
  // Re-reads one node: its children go and its item's cached data is dropped, and the
  // expansion and selection below it come back. The hidden root refreshes the whole tree.
  // False while a receiver of change lists is not ready, or for a node without an item.
  bool ReloadNode(vt::PVirtualNode Node);
  // The system image lists read again after the associations changed, then the tree.
  void RebuildSystemIcons();
  // Drops the cached data of every child's item (the icons with KeepIcons false).
  void InvalidateChildNamespaces(vt::PVirtualNode Node, bool KeepIcons);
  // Drops the cached data of every created node whose item shows the system icon Index.
  void RefreshIconsByIndex(int Index);
  // Whether the tree is registered with the change notifier.
  bool ChangeNotifierRegistered() const { return FChangeNotifierRegistered; }

  // --- Context menus ---
  TContextMenuManager* ContextMenuManager() const { return FContextMenuManager.get(); }
  // The manager's reports of the shell menu: OnContextMenuShow (Allow starts true);
  // OnContextMenuCmd, after which an unhandled "rename" edits the one selected node in place
  // of the shell; OnContextMenuItemChange; OnContextMenuAfterCmd.
  bool DoContextMenuShow(shell::TNamespace* Namespace, win::HMENU Menu, bool& Allow);
  bool DoContextMenuCmd(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID, bool& Handled);
  void DoContextMenuItemChange(shell::TNamespace* Namespace, int MenuItemID, win::HMENU SubMenuID, bool MouseSelect);
  void DoContextMenuAfterCmd(shell::TNamespace* Namespace, const std::u16string& Verb, int MenuItemID,
                             bool Successful);

  // --- Clipboard through the shell ---
  // The selected items go to the clipboard by the shell's copy verb (the tree's own formats
  // are not used); a success marks them copied. OnClipboardCopy may take it over.
  void CopyToClipboard() override;
  // As copy with the cut verb and the cut mark; nothing at all with toVETReadOnly.
  void CutToClipboard() override;
  // Pastes into the one selected folder and answers whether the shell pasted anything; false
  // with toVETReadOnly or unless exactly one node is selected. OnClipboardPaste may take it over.
  bool PasteFromClipboard() override;
  // Only with toMarkCutAndCopy: the selection alone carries the copy (cut) mark.
  void MarkCopiedNodes();
  void MarkCutNodes();
  // Escape: the marks go, and a cut still on the clipboard with them (no paste moves it then).
  void CancelCut();

  // The base tree's node streams do not apply: tree state travels through the view manager.
  void LoadFromStream(gui::TStream& Stream) override;
  void SaveToStream(gui::TStream& Stream, vt::PVirtualNode Node = nullptr) override;

  // --- Events ---
  TVETOnClipboardCopy OnClipboardCopy;
  TVETOnClipboardCut OnClipboardCut;
  TVETOnClipboardPaste OnClipboardPaste;
  gui::TNotifyEvent OnColumnUserChangedVisiblility;
  TVETOnContextMenuAfterCmd OnContextMenuAfterCmd;
  TVETOnContextMenuCmd OnContextMenuCmd;
  TVETContextMenuItemChange OnContextMenuItemChange;
  TVETOnContextMenuShow OnContextMenuShow;
  TVETOnCustomColumnCompare OnCustomColumnCompare;
  TVETOnCustomNamespace OnCustomNamespace;
  TVETOnEnumFolder OnEnumFolder;
  TVETOnDrawNodeText OnGetVETText;
  TVETOnHeaderRebuild OnHeaderRebuild;
  gui::TNotifyEvent OnInvalidRootNamespace;
  TNamespaceStructureChangeEvent OnNamespaceStructureChange;
  TVETOnRootChange OnRootChange;
  TVETOnRootChanging OnRootChanging;
  TVETOnRootRebuild OnRootRebuild;
  TVETOnShellExecute OnShellExecute;
  TVETOnShellNotify OnShellNotify, OnAfterShellNotify;
  TVETOnTreeDblClick OnTreeDblClick;

  // --- Virtual operations introduced by the explorer tree, in slot order ---
  virtual int ShowBackgroundMenu(gui::TPoint Point);
  virtual void DoClipboardCopy(bool& Handled);
  virtual void DoClipboardCut(bool& MarkSelectedCut, bool& Handled);
  virtual void DoClipboardPaste(bool& Handled);
  virtual void DoColumnUserChangedVisiblility();
  virtual void DoCustomColumnCompare(vt::TColumnIndex Column, vt::PVirtualNode Node1, vt::PVirtualNode Node2,
                                     int& Result);
  virtual void DoCustomNamespace(vt::PVirtualNode AParentNode);
  virtual void DoEnumFolder(shell::TNamespace* Namespace, bool& AllowAsChild);
  virtual void DoInvalidRootNamespace();
  virtual void DoHeaderRebuild();
  virtual void DoNamespaceStructureChange(vt::PVirtualNode Node, shell::TNamespace* NS,
                                          TNamespaceStructureChange ChangeType);
  virtual void DoRootChange();
  virtual void DoRootChanging(TRootFolder NewRoot, shell::TNamespace* Namespace, bool& Allow);
  virtual void DoRootRebuild();
  virtual void DoShellExecute(vt::PVirtualNode Node);
  virtual void DoAfterShellNotify(shell::TVirtualShellEvent* ShellEvent);
  virtual void DoShellNotify(shell::TVirtualShellEvent* ShellEvent);
  virtual void DoTreeDblClick(gui::TMouseButton Button, gui::TPoint Position);
  virtual void DoEnumFinished();
  virtual void DoEnumStarted();
  virtual void BrowseExecute(shell::TNamespace* Namespace, std::u16string& WorkingDir, std::u16string& CmdLineArgument);
  // The number of children made. A listing that failed makes none and leaves the node
  // unlisted, with its expand button, to be listed when next expanded; the thread's last error
  // says why (ERROR_SUCCESS after a listing), and the user is told.
  virtual int EnumerateFolderChildren(vt::PVirtualNode Node);
  virtual gui::TWinControl* AnimationParent();
  // Makes a folder in the tree's folder ParentPIDL (SuggestedName, else "New Folder", made
  // unique), adds, selects and focuses its node and starts editing its name. NewName is the
  // folder's name whenever it was made (true), else empty. Raises without toEditable. A folder
  // the system refuses to make is reported in its error box, owned by the tree. In a folder
  // whose listing fails nothing is made: false, that failure told and the last error.
  virtual bool CreateNewFolder(shell::PItemIDList ParentPIDL, const std::u16string& SuggestedName,
                               std::u16string& NewName);
  virtual bool IsEditingNode();
  // The option sets of a new tree.
  virtual void ApplyDefaultOptions();
  virtual bool CanBrowseToPath(shell::PItemIDList PIDL);
  // Rebuilds the nodes from the root, unless locked, loading, inactive, without a root, or
  // while a control that takes change notifications is not ready for them.
  virtual void RebuildFromRoot();
  // Merges a folder node's children with the folder's content: children whose items still
  // exist stay as they are (expansion, selection, children), new items are added (in the
  // folder's order with Sort, else last), gone ones removed. A node whose item went is
  // removed itself. A folder that cannot be listed changes nothing shown; the thread's last
  // error says why (ERROR_SUCCESS otherwise), and the user is told. A file's node refreshes
  // the folder it is in.
  virtual void RefreshNode(vt::PVirtualNode Node, bool Sort);
  virtual void RestorePersistentColumns();
  virtual void ShowBusyAnimation(bool Show);
  virtual void StorePersistentColumns();
  // The Active setter: a change activates (rebuilds) or deactivates (removes every node).
  virtual void SetActiveState(bool Value);
  virtual void BrowseToLinkTarget(shell::TNamespace* Namespace);
  // False when the target was not reached; the thread's last error says why: the first
  // listing on the way that failed, else ERROR_PATH_NOT_FOUND (ERROR_SUCCESS when reached).
  virtual bool BrowseToPath(shell::PItemIDList PIDL, bool ExpandTarget, bool SelectTarget, bool SetFocus,
                            bool CollapseFirst, bool ExpandPath);
  virtual void DispatchSelectionChange();
  virtual bool DeleteSelectedItems(int ShiftMode);
  virtual bool PasteSelected(bool AllSelected);
  virtual void PropertiesOfSelected();
  virtual bool SelectionDataObject(win::ComPtr<win::IDataObject>& DataObject);
  // --- Keys, new folders ---
  // The sibling of the top node at the bottom of the page: the target of Ctrl+Page Down.
  vt::PVirtualNode BottomVisibleNode();
  // A copy of the absolute PIDL of the folder's item whose parsing name is ParsingName
  // (exactly); nil when the folder lists none.
  shell::PItemIDList FindChildPIDLByParsingName(shell::TNamespace* Namespace, const std::u16string& ParsingName);
  virtual void SelectedNamespaces(shell::TNamespaceArray& Items);
  virtual void SelectedPIDLs(shell::TPIDLArray& PIDLs);

  // --- Operations the option setters and the construction switch through; the areas that
  // run threads, notifications, header modes and refreshes give them their work ---
  // Icons from the icon thread (toThreadedImages); switching off drops the requests out.
  virtual void SetThreadedImages(bool Value);
  bool ThreadedImages() const { return FThreadedImages; }
  // Expand marks from the expand-mark thread (toThreadedExpandMark); switching off drops the
  // requests out.
  virtual void SetThreadedExpandMark(bool Value);
  bool GetThreadedExpandMark() const { return FThreadedExpandMark; }
  // Registers with the change notifier (only with toChangeNotifierThread) or unregisters;
  // change lists already posted to the window are taken first.
  virtual void UpdateChangeNotifier(bool Value);
  // Back to idle: no poll timer, no animation, no hand-over; each thread still collecting is
  // asked to stop and frees itself, and its folder's node stays unlisted with its button.
  // Safe at any time, also while the window goes.
  virtual void StopBackgroundEnum();
  // Rebuilds every node from the shell, keeping expansion, selection, focus and, when
  // asked, the top node. False while a receiver of change lists is not ready. A folder whose
  // listing fails stays unlisted with its button; the thread's last error says why.
  virtual bool RefreshTree(bool RestoreTopNode);
  // The header for the column mode, from a folder's item (the root's, or the one a
  // background enumeration hands over).
  virtual void RebuildHeader(shell::TNamespace* Namespace);
  // One column per detail of the folder (only with a window and cdShellColumns), the stored
  // layout of the root folder applied, the sort kept or reset (toPersistListviewColumnSort).
  void RebuildShellHeader(shell::TNamespace* Namespace);
  // The nine explorer columns, the last four hidden (only with a window).
  void RebuildVETHeader();
  virtual void SetContextMenusEnabled(bool Value);
  // Whether every control that takes change notifications is ready for them.
  virtual bool AllControlsReady();
  // --- IShellNotifyClient: the tree is a component, its owner frees it, so no counting ---
  win::HRESULT QueryInterface(win::REFIID riid, void** object) override;
  win::ULONG AddRef() override { return win::ULONG(-1); }
  win::ULONG Release() override { return win::ULONG(-1); }
  // Not while a node is edited, a drag is pending or running, or a shell menu is open: a
  // change list could remove the very node under the user.
  bool ReadyForShellNotify() override;
  void DeliverShellChangeList(gui::TMessage& Message) override;

  // The change-link procedures of a client tree.
  virtual void ChangeLinkChanged(gui::TObject* Server, shell::PItemIDList PIDL);
  virtual void ChangeLinkFreeing(IVETChangeLink* Link);
  // Starts the background enumeration of Node (FThreadedEnum): a thread collects the
  // folder's children, timer 101 polls for them and adds them below the folder's node. Runs
  // for several folders go on side by side; one already collecting Node's folder is kept.
  virtual void StartBackgroundEnum(vt::PVirtualNode Node);

protected:
  void AssignTo(gui::TPersistent* Dest) const override;
  void Loaded() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;
  void CreateWnd() override;
  gui::TClass GetColumnClass() override;
  gui::TClass GetHeaderClass() override;
  gui::TClass GetOptionsClass() override;
  void DoInitNode(vt::PVirtualNode Parent, vt::PVirtualNode Node, vt::TVirtualNodeInitStates& InitStates) override;
  void DoFreeNode(vt::PVirtualNode Node) override;
  void DoReleaseNode(vt::PVirtualNode Node) override;
  void DoGetText(vt::PVirtualNode Node, vt::TColumnIndex Column, vt::TVSTTextType TextType,
                 std::u16string& Text) override;
  gui::TCustomImageList* DoGetImageIndex(vt::PVirtualNode Node, vt::TVTImageKind Kind, vt::TColumnIndex Column,
                                         bool& Ghosted, int& Index) override;
  std::u16string DoGetNodeHint(vt::PVirtualNode Node, vt::TColumnIndex Column,
                               vt::TVTTooltipLineBreakStyle& LineBreakStyle) override;
  void DoPaintText(vt::PVirtualNode Node, gui::TCanvas* Canvas, vt::TColumnIndex Column,
                   vt::TVSTTextType TextType) override;
  void DoChecked(vt::PVirtualNode Node) override;
  bool DoInitChildren(vt::PVirtualNode Node, uint32_t& ChildCount) override;
  // A node whose listing failed keeps its expand button and stays unlisted.
  void InitChildren(vt::PVirtualNode Node) override;
  int DoCompareNodes(vt::PVirtualNode Node1, vt::PVirtualNode Node2, vt::TColumnIndex Column) override;
  void DoHeaderClick(const vt::TVTHeaderHitInfo& HitInfo) override;
  void DoChangeEvent(vt::PVirtualNode Node) override;
  // A width change by the user is a new layout of the root folder (not while the header is
  // being built).
  void DoColumnResize(vt::TColumnIndex Column) override;
  void DoHeaderMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) override;
  void DoUpdating(vt::TVTUpdateState State) override;
  // Only with toBrowseExecuteFolder, for the first top node, or for a click on the node's
  // expand button.
  bool DoExpanding(vt::PVirtualNode Node) override;
  bool DoCollapsing(vt::PVirtualNode Node) override;
  void WMLButtonDown(gui::TMessage& Message) override;
  // With Alt held the selection's properties instead of the tree's double click.
  void WMLButtonDblClk(gui::TMessage& Message) override;
  // --- Mouse, Alt key and focus ---
  // OnTreeDblClick only.
  void WMRButtonDblClk(gui::TMessage& Message) override;
  // A node the tree may drag is prepared for a drag with the right button.
  void WMRButtonDown(gui::TMessage& Message) override;
  void WMRButtonUp(gui::TMessage& Message) override;
  // The first node is focused when none is; the menu key asks for the keyboard's context menu.
  void WMKeyDown(gui::TMessage& Message) override;
  // Alt is tracked from its system key-down to the key-up or the loss of the focus.
  void WMSysKeyDown(gui::TMessage& Message);
  void WMSysKeyUp(gui::TMessage& Message);
  // Alt+Enter shows the selection's properties.
  void WMSysChar(gui::TMessage& Message);
  void WMKillFocus(gui::TMessage& Message) override;
  // --- Drag and drop through the shell ---
  // Only with toDragDrop and toAcceptOLEDrop, for an item that is not the desktop, and not
  // read-only; OnDragAllowed may refuse. A node let go may be copied, moved or linked.
  bool DoDragAllowed(vt::PVirtualNode Node, vt::TColumnIndex Column) override;
  // Every effect: the drop target of the item under the mouse chooses.
  uint32_t ProposeDropEffect(gui::TObject* Source, gui::TShiftState Shift, gui::TPoint Pt,
                             uint32_t AllowedEffects) override;
  // The application's, else a TVETDataObject carrying the selected items' shell data object.
  win::ComPtr<win::IDataObject> DoCreateDataObject() override;
  // What comes over the tree is handed on to the drop target of the node's item (none:
  // DROPEFFECT_NONE). A drag-enter without the left or right button is refused with
  // E_INVALIDARG; a read-only tree takes no drop.
  win::HRESULT HandleOleDragEnter(win::IDataObject* DataObject, uint32_t KeyState, gui::TPoint Pt,
                                  uint32_t& Effect) override;
  win::HRESULT HandleOleDragOver(gui::TObject* Source, uint32_t KeyState, gui::TPoint Pt, vt::TDragState State,
                                 uint32_t& Effect) override;
  void HandleOleDragLeave() override;
  win::HRESULT HandleOleDrop(win::IDataObject* DataObject, uint32_t KeyState, gui::TPoint Pt,
                             uint32_t& Effect) override;
  // The tree is repainted at once after a drag of its nodes.
  void AfterDragEnd(gui::TObject* Target, int X, int Y) override;
  // Where the shell runs drags (SHDoDragDrop), it shows the image the data object carries,
  // not the tree's own.
  bool CanShowDragImage() override;
  win::HRESULT RunOleDragLoop(win::IDataObject* DataObject, uint32_t AllowedEffects, uint32_t& Effect) override;
  // Change lists, thread results, device changes and the end of the session besides the
  // tree's messages.
  void Dispatch(gui::TMessage& Message) override;
  // Unless a browse runs, the thread requests of the nodes the collapse hides are dropped.
  void DoCollapsed(vt::PVirtualNode Node) override;
  // Timer 101: takes a background enumeration's items, or shows the busy animation once they
  // are long in coming.
  void WMTimer(gui::TMessage& Message) override;
  // The thread of a background enumeration, made held (descendants may give their own).
  virtual TVirtualBackGndEnumThread* NewEnumThread(std::shared_ptr<TEnumHandOver> HandOver);
  // Starts timer 101 (counting ticks from 0) or stops it; only with a window.
  void SetEnumPollTimer(bool Start);
  // Frees the busy animation and brings back the header it hid.
  void FreeBusyAnimation();
  // WM_APP+356: an icon or expand-mark result; every request is released once.
  virtual void WMThreadRequestDone(gui::TMessage& Message);
  // A change list (WParam): processed now, held by the notify manager until every receiver
  // is ready, or released unprocessed when the root folder went. Each event is handled on
  // its own: one that raises is reported through the application and the next goes on.
  void WMShellChangeList(gui::TMessage& Message);
  // The threads, timers and the change notification stop before the window goes.
  void WMNCDestroy(gui::TMessage& Message) override;
  // The item being renamed is read again and change lists posted meanwhile are taken to the
  // notify manager (processed once the edit has ended), then the edit ends.
  bool DoEndEdit() override;
  // --- Keys, renaming ---
  // The explorer's keys (clipboard, marks, selection, sibling paging, delete, collapse,
  // reload and refresh) before the tree's own handling.
  bool DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift) override;
  // Only the name column and the application's own columns are edited, never with
  // toVETReadOnly.
  void DoEditing(vt::PVirtualNode Node, vt::TColumnIndex Column, bool& Allowed) override;
  // An edited name renames the item (its stored settings follow it); a name the shell
  // refuses opens the editor again. The application's columns only get OnNewText.
  void DoNewText(vt::PVirtualNode Node, vt::TColumnIndex Column, const std::u16string& Text) override;
  // WM_VETREEDITNODE: a beep and the editor again on the node whose name was refused, when
  // that node still exists.
  void WMReEditNode(gui::TMessage& Message);
  // WM_VETLISTINGFAILED: the first listing failure since the last report goes to the
  // application's error handler, once however many folders failed meanwhile.
  void WMListingFailed(gui::TMessage& Message);
  // The column names are edited in: 0 with a header's columns, else none.
  vt::TColumnIndex NameColumn();
  virtual void DoGetVETText(vt::TColumnIndex Column, vt::PVirtualNode Node, std::u16string& Text,
                            shell::TNamespace* Namespace);
  // --- Context menus ---
  // With toContextMenus a node with an item has a menu: the shell's.
  bool HasPopupMenu(vt::PVirtualNode Node, vt::TColumnIndex Column, gui::TPoint Point) override;
  // The application's menu, except over a node's text and images with toContextMenus.
  gui::TPopupMenu* DoGetPopupMenu(vt::PVirtualNode Node, vt::TColumnIndex Column, gui::TPoint Point) override;
  // Nothing while dragging or with toVETReadOnly. From the mouse: the shell's menu of the
  // pressed node, or ShowBackgroundMenu beside the nodes; from the keyboard: the shell's menu
  // of the selection, or the application's menu over the first selected node.
  void WMContextMenu(gui::TMessage& Message) override;

public:
  // Clearing the tree keeps what an earlier cut or copy put on the clipboard.
  void RemoveAllNodes() override;

protected:
  // Enumerations run in the background (set by descendants; the explorer never sets it).
  bool FThreadedEnum = false;
  bool FThreadedImages = false;
  bool FThreadedExpandMark = false;
  // The running background enumerations' blocks, each shared with its thread; none when idle.
  std::vector<std::shared_ptr<TEnumHandOver>> FEnumHandOvers;
  uintptr_t FEnumTimer = 0;  // timer 101 while it polls
  int FEnumTicks = 0;        // polls since the oldest run started
  gui::TAnimate* FBusyAnimation = nullptr;  // owned by the tree's parent

  TNodeData* InternalData(vt::PVirtualNode Node) const;
  // The tree's own drag-over handler: every drag is accepted unless toVETReadOnly is set.
  void DefaultDragOver(vt::TBaseVirtualTree* Sender, gui::TObject* Source, gui::TShiftState Shift, vt::TDragState State,
                       gui::TPoint Pt, vt::TDropMode Mode, uint32_t& Effect, bool& Accept);

private:
  // The per-child step of an enumeration: a node for the item unless it is refused.
  bool AddEnumeratedChild(shell::PItemIDList PIDL, vt::PVirtualNode Node, shell::TNamespace* ParentNamespace);
  // The text of a column kind for an item.
  std::u16string ColumnKindText(TColumnDetails Kind, shell::TNamespace* NS);
  int CompareByColumnKind(TColumnDetails Kind, vt::TColumnIndex Column, vt::PVirtualNode Node1,
                          vt::PVirtualNode Node2, shell::TNamespace* NS1, shell::TNamespace* NS2);
  // The explorer column at Column, nil when the header has none there.
  TVETColumn* ExplorerColumn(vt::TColumnIndex Column) const;
  // Whether column layouts are kept: columns, toPersistentColumns and shell columns.
  bool KeepsPersistentColumns();
  // Applies the stored check state of a node being initialised.
  void InitNodeCheckState(vt::PVirtualNode Parent, vt::PVirtualNode Node);
  // The icon of a node whose item's icon comes from the icon thread and is not there yet.
  void ThreadedImageIndex(vt::PVirtualNode Node, shell::TNamespace* Namespace, vt::TVTImageKind Kind, int& Index);
  void QueueIconRequest(vt::PVirtualNode Node, shell::TNamespace* Namespace);
  void QueueExpandMarkRequest(vt::PVirtualNode Node, shell::TNamespace* Namespace);
  void ApplyIconResult(shell::TShellIconThreadRequest* Request);
  void ApplyExpandMarkResult(TExpandMarkThreadRequest* Request);
  // Drops the requests out for Node; with AskAgain its item asks for its icon when next shown.
  void FlushNodeRequests(vt::PVirtualNode Node, bool AskAgain);
  // One event of a change list: the tree's events around the default action. False when the
  // rest of the list is to be skipped.
  bool HandleShellEvent(shell::TVirtualShellEvent* Event);
  void DefaultShellNotifyAction(shell::TVirtualShellEvent* Event);
  // With toTrackChangesInMappedDrives, a folder update on a network drive reloads its node;
  // Skip is set when the folder is no longer valid. True when the event was handled here.
  bool ReloadMappedDriveFolder(shell::TVirtualShellEvent* Event, bool& Skip);
  // Takes every change list posted to the window: each goes through WMShellChangeList
  // (Process) or is released. A WM_QUIT met on the way is posted again afterwards.
  void TakePostedChangeLists(bool Process);
  // The merge of RefreshNode: Old (the children) and New (the folder's items, relative, freed
  // here) both in the folder's order.
  void MergeChildren(vt::PVirtualNode Node, shell::TNamespace* Namespace, TNodeSearchArray& Old,
                     shell::TPIDLArray& New, int NewCount);
  void RemoveRefreshedChild(vt::PVirtualNode Child);
  // A listing of Folder failed with the Win32 Error: the folder counts as not entered by the
  // expansion under way, the operation under way and the thread hear of it, and a report to
  // the user is posted unless one is waiting.
  void NoteListingFailure(shell::TNamespace* Folder, win::DWORD Error);
  // An operation that lists folders (expanding all, browsing, refreshing): when it ends, the
  // thread's last error is its first failure, ERROR_SUCCESS when none. Operations nest.
  // Lists in the foreground while it lives, whatever FThreadedEnum says.
  class TForegroundListing {
  public:
    explicit TForegroundListing(TCustomVirtualExplorerTree* Tree)
        : FTree(Tree), FSaved(std::exchange(Tree->FThreadedEnum, false)) {}
    ~TForegroundListing() { FTree->FThreadedEnum = FSaved; }
    TForegroundListing(const TForegroundListing&) = delete;
    TForegroundListing& operator=(const TForegroundListing&) = delete;

  private:
    TCustomVirtualExplorerTree* FTree;
    bool FSaved;
  };
  class TListingOperation {
  public:
    explicit TListingOperation(TCustomVirtualExplorerTree* Tree);
    ~TListingOperation();
    TListingOperation(const TListingOperation&) = delete;
    TListingOperation& operator=(const TListingOperation&) = delete;
    // Records Error unless the operation failed before.
    void Fail(win::DWORD Error);

  private:
    TCustomVirtualExplorerTree* FTree;
  };
  // A background enumeration's items (relative PIDLs, given up to the nodes) become the
  // children of its folder's node; dropped when that node is gone.
  void AddHandedOverItems(const TEnumHandOver& HandOver, shell::TCommonPIDLList& Items);
  // A refresh that reads a folder again takes the place of a background run collecting it,
  // so older items never replace newer ones: the run stops when its folder is Node's (Within:
  // or lies below it; a nil Node: any folder). Returns the blocks of the stopped runs that were
  // opening their folder's node, for ReopenAfterRefresh.
  using TStoppedRuns = std::vector<std::shared_ptr<TEnumHandOver>>;
  TStoppedRuns StopBackgroundEnumForRefresh(vt::PVirtualNode Node, bool Within);
  // Opens the nodes the stopped runs were opening, found again by their folders, once refreshed.
  void ReopenAfterRefresh(const TStoppedRuns& Stopped);
  // Stops one run: its thread is asked to stop, its items are dropped and its folder's node
  // stays unlisted with its button, to be listed when next opened.
  void StopEnumRun(const std::shared_ptr<TEnumHandOver>& HandOver);
  // Opens Node as a click on its button would; the opening was allowed when it was asked for.
  void ExpandAsAsked(vt::PVirtualNode Node);
  // --- Keys, renaming ---
  // Ctrl+Page Up or Down: the focus to the top node or BottomVisibleNode, scrolling a page
  // when it is there already.
  void PageSiblings(bool Up);
  // The node whose refused name is to be edited again; forgotten when the node is freed.
  vt::PVirtualNode FReEditNode = nullptr;
  // Points Field at Value and asks Value to tell the tree when it goes (Notification forgets it).
  template <class T>
  void Refer(T*& Field, T* Value) {
    if (Field == Value) return;
    if (Field) Field->RemoveFreeNotification(this);
    Field = Value;
    if (Value) Value->FreeNotification(this);
  }
  // The node whose item takes the drop: the base tree's drop target (before it moves on), the
  // hidden root over empty space with toHideRootFolder.
  vt::PVirtualNode ShellDropTarget();
  // Moves the drag from the item entered last to Target's (entering it with Effect).
  void ForwardDropTarget(vt::PVirtualNode Target, uint32_t KeyState, gui::TPoint Pt, uint32_t& Effect);
  // WM_DRAWITEM, WM_MEASUREITEM, WM_INITMENUPOPUP, WM_MENUCHAR and WM_MENUSELECT reach the
  // shell menu through the context-menu manager.
  void WMMenuMessage(gui::TMessage& Message);
  // The property sheet of the selected items (Alt+double click, Alt+Enter).
  void ShowSelectionProperties();
  // Marks the selection for a pending cut or copy, cancelling earlier marks.
  void MarkClipboardNodes(vt::TVirtualTreeState Pending);
  // Copies the explorer settings from From into To in their fixed order.
  static void CopySettings(const TCustomVirtualExplorerTree& From, TCustomVirtualExplorerTree& To);
  void FreeHiddenRootNamespace();
  // Moves this tree's change link from the old server control to the new one.
  void FollowServer(gui::TObject* Old, gui::TObject* New);
  void FreeCustomPIDL();
  // Frees the proposed root when no setter took it over.
  void DropPendingRoot();
  struct TPendingRootScope {
    TCustomVirtualExplorerTree* Tree;
    ~TPendingRootScope() { Tree->DropPendingRoot(); }
  };

  bool FActive = false;
  bool FActivated = false;
  shell::TFileObjects FFileObjects = DefaultFileObjects;
  int FRebuildLock = 0;
  TRootFolder FRootFolder = rfDesktop;
  std::u16string FRootFolderCustomPath;
  shell::PItemIDList FRootFolderCustomPIDL = nullptr;
  shell::TNamespace* FRootNamespace = nullptr;
  shell::TNamespace* FPendingRootNamespace = nullptr;
  TFileSizeFormat FFileSizeFormat = fsfExplorer;
  TFileSort FFileSort = fsFileType;
  TColumnDetailType FColumnDetails = cdUser;
  int FBusyCount = 0;
  uint32_t FInternalDataOffset = 0;
  int FColumnMenuItemCount = 0;
  TColumnMenu* FColumnMenu = nullptr;  // owned as a component
  TCustomVirtualExplorerTree* FVirtualExplorerTree = nullptr;
  bool FButtonClick = false;  // the mouse went down on an expand button
  bool FAltKeyDown = false;   // Alt is held (seen as a system key)
  // The drag over the tree, from drag-enter to drag-leave or drop.
  win::ComPtr<win::IDataObject> FDropDataObject;
  int FDragButton = 0;                         // 1 left, 2 right
  bool FInOleDrop = false;                     // only during a drop
  vt::PVirtualNode FDropTargetNode = nullptr;  // the node whose item the drag entered (not the base tree's)
  uint32_t FLastDropEffect = 0;                // the item's last answer
  TBrowseStates FBrowseStates;
  bool FSuppressBusyCursor = false;
  gui::TPopupMenu* FShellContextSubMenu = nullptr;
  shell::TVirtualShellBackgroundContextMenu* FBackGndMenu = nullptr;
  TCustomVirtualExplorerCombobox* FExplorerComboBox = nullptr;
  std::u16string FShellContextSubMenuCaption;
  int FDispatchLockCount = 0;
  int FDefaultFolderIcon = 0, FDefaultFileIcon = 0;
  int FShellColumnCount = 0;
  bool FChangeNotifierRegistered = false;
  bool FRebuildingHeader = false;  // the header's columns are being built: widths are not stored
  int FUpdateCountSave = 0;
  std::unordered_set<std::u16string> FExpandEntered;  // the folders (FolderIdentity) FullExpand entered
  vt::PVirtualNode FUnlistedNode = nullptr;  // the node whose listing just failed (InitChildren's)
  int FListingDepth = 0;                     // TListingOperations under way
  win::DWORD FListingError = 0;              // their first failure
  // The failure the user is still to hear of (Error 0: none waits).
  struct TListingReport {
    std::u16string Folder;
    win::DWORD Error = 0;
  } FPendingReport;
  TNodeRequests FIconRequests, FExpandMarkRequests;  // requests out, per node
  std::unique_ptr<TContextMenuManager> FContextMenuManager;
  std::unique_ptr<TVETColors> FVETColors;
  std::unique_ptr<shell::TShellSortHelper> FSortHelper;
  std::unique_ptr<TViewManager> FViewManager;
  std::unique_ptr<TVETPersistent> FPersistent;
  win::ComPtr<win::IMalloc> FMalloc;
};

// The unit's start-up and shut-down: the global change dispatcher.
void ExplorerTreeUnitInit();
void ExplorerTreeUnitFinal();
extern const gui::TModule ExplorerTreeModule;

}  // namespace vet
