#pragma once
// TNamespace: one item of the shell namespace, named by its absolute item identifier list
// (PIDL) from the desktop. Everything it tells (folder interfaces, attributes, names, details,
// sizes, times) is asked of the shell on first use and kept until FlushCache or
// InvalidateNamespace. The item is always asked through the folder that holds it
// (ParentShellFolderIntf, with RelativePIDL); its own folder (ShellFolderIntf) serves what
// lies inside it. The desktop is its own container.
//
// Ownership: the object frees AbsolutePIDL while FreePIDLOnDestroy is set (the default for a
// PIDL given to it); it owns a parent it created on demand, never one it was given.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/rtl/DateTime.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/FindData.h"
#include "platform/win/shell/ContextMenu.h"
#include "platform/win/shell/IconInterfaces.h"
#include "platform/win/shell/ShellDetails.h"
#include "shell/FileObjects.h"
#include "shell/PIDLManager.h"
#include "shell/ShellIcons.h"

namespace gui {
class TWinControl;
class TPopupMenu;
struct TMessage;
}

namespace shell {

class EVSTInvalidFileName : public gui::Exception {
public:
  using Exception::Exception;
};

class TNamespace;
// Called for each child an enumeration finds. APIDL is relative to AParent and belongs to the
// callback from then on (it keeps it or frees it); the answer says whether the child counts.
// Setting Terminate ends the enumeration.
using TEnumFolderCallback =
    std::function<bool(win::HWND MessageWnd, PItemIDList APIDL, TNamespace* AParent, void* Data, bool& Terminate)>;
// Called once, before the first child.
using TEnumStartCallback = std::function<void(TNamespace* Sender)>;
// The default per-child callback: frees the child and counts it.
bool FreeChildPIDLCallback(win::HWND MessageWnd, PItemIDList APIDL, TNamespace* AParent, void* Data, bool& Terminate);
// Whether a failed look at an item says it is gone (file or path not found), rather than that
// it could not be looked at.
bool ItemGone(win::HRESULT Result);
// Whether a folder may hold children after a look for them: one was Found, or the look failed
// for another reason than the folder being gone (its listing will tell).
bool MayHoldChildren(win::HRESULT Result, bool Found);
using TNamespaceArray = std::vector<TNamespace*>;  // borrowed references
// Before a context menu is tracked: Allow (true on entry) false cancels it.
using TContextMenuShowCallback = gui::TEvent<void(TNamespace* Namespace, win::HMENU Menu, bool& Allow)>;
// After a shell command was chosen, before it runs: Handled true means the caller ran it.
using TContextMenuCmdCallback =
    gui::TEvent<void(TNamespace* Namespace, const std::u16string& Verb, int MenuItemID, bool& Handled)>;
// Once the menu has closed, also when it was cancelled or vetoed (id 0, empty verb).
using TContextMenuAfterCmdCallback =
    gui::TEvent<void(TNamespace* Namespace, const std::u16string& Verb, int MenuItemID, bool Successful)>;
// The command ids given to a custom menu's items, one per item in item order.
using TMenuItemIDArray = std::vector<uint32_t>;
using TPIDLArray = std::vector<PItemIDList>;
using TVisibleColumnIndexArray = std::vector<int>;

// Bits of NamespaceStates.
enum TNamespaceState : int {
  nsFreePIDLOnDestroy = 0,
  nsIsRecycleBin = 1,
  nsRecycleBinTested = 2,
  nsOwnsParent = 3,
  nsShellDetailsPossible = 4,
  nsShellFolder2Possible = 5,
  nsIconOverlayPossible = 6,
  nsImageIndexesReady = 7,
  nsIconRequestPending = 8,
  nsHasUserObject = 9,
  nsUserObjectFlag = 10,
  nsThreadIconFlag = 14,
};

// Bits of TShellCacheRec::CacheValid: each marks one cached value as computed.
enum TCacheValid : int {
  cvInFolderName = 0,
  cvNormalName = 1,
  cvParsingAddressName = 2,
  cvIconIndex = 3,
  cvOpenIconIndex = 4,
  cvOverlayIndex = 5,
  cvCreationTime = 6,
  cvLastAccessTime = 7,
  cvLastWriteTime = 8,
  cvSizeText = 9,
  cvSizeKBText = 10,
  cvFileSize = 11,
  cvTypeText = 12,
  cvFindDataFallback = 13,  // the file system has been asked for the find data
  cvFileSystem = 14,
  cvFolder = 15,
  cvCanDelete = 16,
  cvCanRename = 17,
  cvHidden = 18,
  cvCanCopy = 19,
  cvCanMove = 20,
  cvCanLink = 21,
  cvLink = 22,
  cvFileSysAncestor = 23,
  cvCompressed = 24,
  cvFileTimesRead = 25,
  cvColumnCount = 26,
  cvFolderSize = 27,
  cvDetailsCacheSized = 33,
  cvBrowsable = 34,
};

// Bits of TCacheData::Attributes, each valid while its TCacheValid bit is set.
enum TCachedAttribute : int {
  caFileSystem = 0,
  caFolder = 1,
  caCanDelete = 2,
  caCanRename = 3,
  caHidden = 4,
  caCanCopy = 5,
  caCanMove = 6,
  caCanLink = 7,
  caLink = 8,
  caFileSysAncestor = 9,
  caCompressed = 10,
  caBrowsable = 16,
};

// One detail column of the parent folder's view, as cached for one item.
struct TDetailsOfCacheRec {
  static constexpr uint8_t TextCached = 0x1, StateCached = 0x2, MarkA = 0x4, MarkB = 0x8;
  uint8_t Flags = 0;
  std::u16string Text;
  uint8_t State = 0;
};

struct TCacheData {
  uint32_t Attributes = 0;
  int IconIndex = -1, OpenIconIndex = -1;
  std::u16string InFolderName, NormalName, ParsingAddressName, CreationTime, LastAccessTime, LastWriteTime, SizeText,
      SizeKBText, TypeText;
  int64_t FileSize = 0;
  int ColumnCount = 0;
  int64_t FolderSize = 0;
  int OverlayIndex = -1, OverlayIconIndex = -1;
  std::vector<TDetailsOfCacheRec> DetailsOfCache;
};

struct TShellCacheRec {
  uint64_t CacheValid = 0;  // 40 bits used
  TCacheData Data;
};

// The built-in columns, used where a folder describes none: Name, Size, Type, Modified and
// Attributes are counted; the titles up to Custom (9) serve callers that show more.
inline constexpr int BuiltInColumnCountValue = 5;

// Column state bits: the library's own coding of what a folder reports for a column.
inline constexpr uint8_t csText = 0x01, csInteger = 0x02, csDate = 0x04, csOnByDefault = 0x08, csSlow = 0x10,
                         csExtended = 0x20, csSecondaryUI = 0x40, csHidden = 0x80;

class TNamespace : public gui::TObject {
  QUORVEX_CLASS(TNamespace, gui::TObject)

public:
  // Takes over PIDL. Without a parent, nil (or the desktop's empty list) is the desktop and
  // any other list is absolute; with the desktop as parent PIDL is a desktop child kept as
  // it is; with another parent PIDL is relative to it, joined to its absolute list and freed.
  // The parent stays the caller's.
  TNamespace(PItemIDList PIDL, TNamespace* AParent);
  static TNamespace* CreateFromPIDL(PItemIDList PIDL, TNamespace* AParent) { return new TNamespace(PIDL, AParent); }
  // No PIDL at all; ATag is the caller's.
  static TNamespace* CreateWithoutPIDL(int ATag, TNamespace* AParent);
  // Raises EVSTInvalidFileName when the path does not parse.
  static TNamespace* CreateFromFileName(const std::u16string& APath);
  ~TNamespace() override;

  // A new object on a copy of AbsolutePIDL, without parent; the caller owns it.
  TNamespace* CloneNamespace(bool FreePIDLOnDestroy);

  // Identity.
  PItemIDList AbsolutePIDL() const { return FAbsolutePIDL; }
  PItemIDList RelativePIDL() const { return FRelativePIDL; }
  int ItemTag() const { return FItemTag; }
  uint16_t NamespaceStates() const { return FNamespaceStates; }
  const TShellCacheRec& ShellCache() const { return FShellCache; }
  int DeliveredIconIndex() const { return FDeliveredIconIndex; }
  bool FreePIDLOnDestroy() const { return State(nsFreePIDLOnDestroy); }
  void SetFreePIDLOnDestroy(bool Value) { SetState(nsFreePIDLOnDestroy, Value); }
  // The parent namespace: the one given, else one made once from AbsolutePIDL and owned.
  TNamespace* ParentNamespace();

  // Folder interfaces; nil when they cannot be had.
  win::ComPtr<win::IShellFolder> ShellFolderIntf();
  win::ComPtr<win::IShellFolder2> ShellFolder2Intf();
  win::ComPtr<win::IShellFolder> ParentShellFolderIntf();
  win::ComPtr<win::IShellFolder2> ParentShellFolder2Intf();
  win::ComPtr<win::IShellDetails> ShellDetailsIntf();
  win::ComPtr<win::IShellDetails> ParentShellDetailsIntf();
  win::ComPtr<win::IDataObject> DataObjectIntf();
  win::ComPtr<win::ICategoryProvider> CategoryProviderIntf();
  win::ComPtr<win::IBrowserFrameOptions> BrowserFrameOptionsIntf();
  win::ComPtr<win::IQueryAssociations> QueryAssociationsIntf();
  win::ComPtr<win::IQueryInfo> QueryInfoIntf();

  // Relations, by absolute PIDL; a comparison with an absent special folder is false.
  bool IsDesktop();
  bool IsMyComputer();
  bool IsNetworkNeighborhood();
  bool IsInNetworkNeighborhood();
  bool IsControlPanel();
  bool IsInControlPanel();
  bool IsRecycleBin();
  bool IsParentOfNamespace(TNamespace* NS, bool Immediate);
  bool IsParentOfPIDL(PItemIDList PIDL, bool Immediate);
  bool IsChildOfNamespace(TNamespace* NS, bool Immediate);
  bool IsChildOfPIDL(PItemIDList PIDL, bool Immediate);

  // Parsing and comparison. The caller frees what the parsers answer.
  PItemIDList ParseDisplayName(const std::u16string& Path);
  PItemIDList ReparsePIDL();
  // How PIDL sorts against this item in the folder that holds it (the signed 16-bit order);
  // -1 for nil and for an absolute PIDL of another depth or parent, 0 when nothing can tell.
  int ComparePIDL(PItemIDList PIDL, bool IsAbsolute, int Column);

  // Cache control.
  void FlushCache();
  // The full refresh after a change: caches, owned parent, find data and most interfaces go.
  void InvalidateNamespace(bool RefreshIcon);
  // Finds the item again among its parent's children after its identifier changed (a rename).
  void InvalidateRelativePIDL(TFileObjects FileObjects);

  // The caller's object, owned once attached.
  gui::TObject* UserObject() const { return FUserObject; }
  bool HasUserObject() const { return State(nsHasUserObject); }
  bool UserObjectFlag() const { return State(nsUserObjectFlag); }
  void SetUserObjectFlag(bool Value) { SetState(nsUserObjectFlag, Value); }
  // Frees an object attached earlier unless it is the same one.
  void SetUserObject(gui::TObject* AObject, bool ClearFlag);
  void FreeUserObject();

  // Shell attributes, asked of the folder that holds the item: the bits of Mask the item has,
  // or the folder's reason when it cannot answer (descriptors run out, a path too long).
  win::HRESULT QueryAttributes(uint32_t Mask, bool FolderItself, bool Validate, uint32_t& Attributes);
  // The same as a yes or no: false whenever the folder cannot answer.
  bool TestAttributes(uint32_t Mask, bool FolderItself, bool Validate);
  bool IsFileSystem();
  bool IsFolder();
  bool CanDelete();
  bool CanRename();
  bool IsHidden();
  bool CanCopy();
  bool CanMove();
  bool CanLink();
  bool IsLink();
  bool IsFileSysAncestor();
  bool IsBrowsable();
  bool CanMoniker();
  bool HasStorage();
  bool IsStream();
  bool IsEncrypted();
  bool HasPropSheet();
  bool HasSubFolder();
  // Whether the folder has a subfolder, or why that cannot be told (Has false then).
  win::HRESULT HasSubFolder(bool& Has);
  bool IsSlow();
  bool HasNewContent();
  bool IsNonEnumerated();
  bool IsReadOnly();
  bool IsRemovable();
  bool IsShared();
  bool IsStorage();
  bool IsStorageAncestor();

  // File attributes of the find data; false for items that are not file-system items.
  bool IsReadOnlyFile();
  bool IsHiddenFile();
  bool IsSystemFile();
  bool IsDirectoryFile();
  bool IsArchiveFile();
  bool IsNormalFile();
  bool IsTemporaryFile();
  bool IsSparseFile();
  bool IsReparsePointFile();
  bool IsOfflineFile();
  bool IsCompressedFile();
  // The item's find data (read once); nil when there is none.
  const win::WIN32_FIND_DATAW* FindData();
  void LoadFindData();

  // Whether the item is still there: S_OK, ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when
  // it is gone (ItemGone), another error when that cannot be told (the path too long,
  // descriptors run out).
  win::HRESULT Validate();
  bool IsValid();
  win::CLSID ItemCLSID();
  uint8_t DescriptionID();
  bool HasShellDetails();
  bool OnRemovableMedia();
  bool IsUnreadyOrRemoteDriveRoot();

  // Names.
  std::u16string DisplayNameOf(win::SHGDNF Flags);
  std::u16string DisplayNameForAddressBar();
  std::u16string DisplayNameForAddressBarInFolder();
  std::u16string DisplayNameForEditing();
  std::u16string DisplayNameForEditingInFolder();
  std::u16string DisplayNameForParsing();
  std::u16string DisplayNameForParsingInFolder();
  std::u16string DisplayNameInFolder();
  std::u16string DisplayNameNormal();
  std::u16string DisplayNameForParsingAddress();
  std::u16string DisplayNameForParsingAddressInFolder();
  std::u16string FileExtension();
  std::u16string FindDataFileName();
  std::u16string ShortFileName();
  std::u16string FileTypeText();
  std::u16string AttributeLetters(bool UpperCase);
  std::u16string AttributesText();
  std::u16string InfoTip();

  // Times (the find data's, read again from the file system once).
  win::FILETIME CreationFileTime();
  win::FILETIME LastAccessFileTime();
  win::FILETIME LastWriteFileTime();
  gui::TDateTime CreationDateTime();
  gui::TDateTime LastAccessDateTime();
  gui::TDateTime LastWriteDateTime();
  std::u16string CreationTimeText();
  std::u16string LastAccessTimeText();
  std::u16string LastWriteTimeText();

  // Sizes.
  int64_t FileSize();
  std::u16string SizeText();
  std::u16string SizeKBText();
  std::u16string SizeOnDiskText();
  // -1 when a part of the folder cannot be read (FolderSizeW).
  int64_t FolderSize(bool Force, bool Recurse);

  // Detail columns of the parent folder's view.
  int ColumnCount();
  bool IsValidColumn(int Index);
  std::u16string ColumnTitle(int Index);
  uint8_t ColumnAlignment(int Index);
  uint8_t ColumnState(int Index);
  std::u16string ColumnText(int Index);
  std::u16string ColumnTextEx(int Index);
  TVisibleColumnIndexArray VisibleColumnIndexes();
  std::u16string BuiltInColumnTitle(int Index);
  std::u16string BuiltInColumnText(int Index);
  int BuiltInColumnCount() const { return BuiltInColumnCountValue; }
  void EnsureDetailsCache();
  void ClearDetailsCache(bool ClearTexts);
  bool DetailsMarkA(int Index);
  bool DetailsMarkB(int Index);
  void SetDetailsMarkA(int Index);
  void SetDetailsMarkB(int Index);

  // Enumeration of the item's own folder (of the folder holding it, for a non-folder): the
  // number of children the callback accepted; 0 without a folder or for an item gone. The
  // thread's last error says which: ERROR_SUCCESS after a listing, else why the folder could
  // not be listed (ERROR_TOO_MANY_OPEN_FILES when descriptors ran out, ERROR_OUTOFMEMORY when
  // memory did, here or in the callback, ERROR_IO_DEVICE for a failing disk); children the
  // callback took before a failure are no listing of the folder.
  int EnumerateChildren(win::HWND MessageWnd, bool Folders, bool NonFolders, bool IncludeHidden,
                        const TEnumFolderCallback& Callback, void* Data);
  // Without a callback every child is freed and counted. MessageWnd is dropped while
  // ShellOwnerWindowEnabled is off.
  int EnumerateChildrenEx(win::HWND MessageWnd, TFileObjects FileObjects, const TEnumFolderCallback& Callback,
                          void* Data, const TEnumStartCallback& StartCallback = nullptr);
  // Whether a folder yields at least one child for these enumeration flags; the recycle bin
  // always has children. False also when the folder cannot be listed; the second form gives
  // the reason then (Has false).
  bool HasEnumeratedChild(uint32_t Flags);
  win::HRESULT HasEnumeratedChild(uint32_t Flags, bool& Has);
  bool HasSubFoldersByEnum() { return HasEnumeratedChild(win::SHCONTF_FOLDERS | win::SHCONTF_INCLUDEHIDDEN); }
  bool HasChildrenByEnum() {
    return HasEnumeratedChild(win::SHCONTF_FOLDERS | win::SHCONTF_NONFOLDERS | win::SHCONTF_INCLUDEHIDDEN);
  }
  bool HasSubFoldersByFlags(uint32_t Flags) { return HasEnumeratedChild(Flags); }
  bool HasChildrenByFlags(uint32_t Flags) { return HasEnumeratedChild(Flags); }
  // False for a drive root whose media is missing (enumerated once, so the shell may ask for
  // it when AllowPrompt); true for every other item.
  bool TestMediaReady(bool AllowPrompt);

  // Menus of the item: its own, or of sibling items given by their relative PIDLs (one
  // folder's menu for all); nil when the folder has none.
  win::ComPtr<win::IContextMenu> ContextMenuIntf();
  win::ComPtr<win::IContextMenu> ContextMenuForPIDLs(const TPIDLArray& PIDLs);
  // The item's menu as IContextMenu2 or 3; it becomes the current menu 2 (also when nil).
  win::ComPtr<win::IContextMenu2> ContextMenu2Intf();
  win::ComPtr<win::IContextMenu3> ContextMenu3Intf();

  // The item's context menu (of several sibling items: one menu for all; of items of
  // several folders: the menu of them all, answering false) at Position (nil: the mouse),
  // with the caller's items merged under CustomMenuCaption. True when the shell ran the
  // chosen command. Owner nil fails an assertion.
  bool ShowContextMenu(gui::TWinControl* Owner, const win::POINT* Position, const TContextMenuCmdCallback& CmdCallback,
                       const TContextMenuShowCallback& ShowCallback,
                       const TContextMenuAfterCmdCallback& AfterCmdCallback, gui::TPopupMenu* CustomMenu,
                       const std::u16string& CustomMenuCaption);
  bool ShowContextMenuMulti(gui::TWinControl* Owner, const TNamespaceArray& Namespaces,
                            const TContextMenuCmdCallback& CmdCallback, const TContextMenuShowCallback& ShowCallback,
                            const TContextMenuAfterCmdCallback& AfterCmdCallback, const win::POINT* Position,
                            gui::TPopupMenu* CustomMenu, const std::u16string& CustomMenuCaption,
                            TNamespace* MenuNamespace, bool ShowPasteItem, bool ShowRenameItem,
                            bool ShowShortcutItem);
  // The menu of PIDLs (siblings relative to the parent; empty: this item).
  bool ShowShellContextMenu(gui::TWinControl* Owner, const TPIDLArray& PIDLs, const std::u16string& CustomMenuCaption,
                            gui::TPopupMenu* CustomMenu, const win::POINT* Position,
                            const TContextMenuCmdCallback& CmdCallback, const TContextMenuShowCallback& ShowCallback,
                            const TContextMenuAfterCmdCallback& AfterCmdCallback);
  void ShowMultiParentContextMenu(gui::TWinControl* Owner, TNamespace* MenuNamespace, const TNamespaceArray& Namespaces,
                                  bool ShowPasteItem, bool ShowRenameItem, bool ShowShortcutItem,
                                  const win::POINT* Position);
  // Appends a separator and a submenu captioned Caption holding PopupMenu's items; their
  // command ids (in IDs, by item) are used nowhere in Menu, at any depth.
  void MergeCustomMenu(win::HMENU Menu, const std::string& Caption, TMenuItemIDArray& IDs, win::HMENU& SubMenu,
                       gui::TPopupMenu* PopupMenu);
  // Lets the current menu draw and fill its owner-drawn submenus.
  void HandleMenuMessage(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam, win::LRESULT& Result);
  // The verb and help text of a command of the current menu; empty outside a menu.
  std::u16string VerbName(int MenuItemID);
  std::u16string VerbHelpText(int MenuItemID);

  // Verbs, run through the item's (or the siblings') menu. ShiftMode: 0 reads the Shift key,
  // 1 Shift up, other values Shift down. False when there is no menu or the verb failed.
  bool InvokeVerb(gui::TWinControl* Owner, const std::u16string& Verb, uint8_t ShiftMode, const TPIDLArray& PIDLs);
  // Whether every namespace has this one's parent (an empty array does).
  bool AllSiblingsOf(const TNamespaceArray& Namespaces);
  // Runs Verb on items of several folders through the menu of them all, unseen; answers
  // false whatever ran (and does nothing without an Owner).
  bool MultiParentVerb(gui::TWinControl* Owner, const std::u16string& Verb, uint8_t ShiftMode,
                       const TNamespaceArray& Namespaces);
  bool CopyItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces);
  bool CutItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces);
  bool DeleteItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, uint8_t ShiftMode);
  bool PasteItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, bool AsShortcut);
  void ShowPropertySheet(gui::TWinControl* Owner);
  void ShowPropertiesMulti(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, bool UseMultiFileProperties,
                           bool ForceVerb);
  // False for an empty array.
  bool CanCopyAll(const TNamespaceArray& Namespaces);
  bool CanCutAll(const TNamespaceArray& Namespaces) { return CanDeleteAll(Namespaces); }
  bool CanDeleteAll(const TNamespaceArray& Namespaces);
  bool CanPasteAll(const TNamespaceArray& Namespaces) { return !Namespaces.empty(); }
  bool CanShowPropertiesAll(const TNamespaceArray& Namespaces);
  // Nil PIDLs: this item alone.
  win::ComPtr<win::IDataObject> DataObjectForPIDLs(const TPIDLArray& PIDLs);
  // For siblings, their folder's; for items of several folders, the library's own object.
  win::ComPtr<win::IDataObject> DataObjectForItems(const TNamespaceArray& Namespaces);

  // Opens the item with the shell. A folder only with ExecuteFolder; a link to a folder only
  // with ExecuteFolderShortcut. WorkingDir when it exists, else the item's folder. In a thread
  // the answer is true once the thread is started (false when no thread could be made).
  bool ExecuteItem(const std::u16string& WorkingDir, const std::u16string& CmdLineArgument, bool ExecuteInThread,
                   bool ExecuteFolderShortcut, bool ExecuteFolder);
  // True when the shell renamed the item to a new identity, which the object then takes. A
  // refusal is shown in the system's error box owned by Owner (none without one); the first
  // form gives ShellOwnerWindow.
  bool RenameItem(const std::u16string& NewName);
  bool RenameItem(const std::u16string& NewName, win::HWND Owner);

  // Drag and drop onto the item, through its folder's drop target; an item that takes no
  // drop answers S_OK with DROPEFFECT_NONE.
  bool IsDropTarget();
  win::ComPtr<win::IDropTarget> DropTargetIntf();
  win::HRESULT ForwardDragEnter(win::IDataObject* DataObject, int KeyState, win::POINT Pt, int& Effect);
  win::HRESULT ForwardDragOver(int KeyState, win::POINT Pt, int& Effect);
  win::HRESULT ForwardDragLeave();
  win::HRESULT ForwardDrop(win::IDataObject* DataObject, int KeyState, win::POINT Pt, int& Effect);
  // The effect the keys ask for when the item allows it, else the first it allows (move,
  // copy, link); DROPEFFECT_NONE when it allows none.
  int DropEffect(int KeyState);

  // Icons. IconIndex gives the system image list index of the closed or open item (IconSize
  // 1 the large list, else the small), cached unless Force; 0 when nothing can tell.
  int IconIndex(bool Open, uint8_t IconSize, bool Force);
  // The indexes the icon thread computed, stored on the GUI thread.
  void SetImageIndexes(int ImageIndex, int OverlayIndex, bool ClearPending);
  // -1 when the folder has no overlay for the item.
  int OverlayIndex();
  int OverlayIconIndex();
  win::ComPtr<win::IShellIcon> ShellIconIntf();
  win::ComPtr<win::IShellIconOverlay> ShellIconOverlayIntf();
  win::ComPtr<win::IExtractIconA> ExtractIconAIntf();
  win::ComPtr<win::IExtractIconW> ExtractIconWIntf();
  // Made on first call and kept until the cache is flushed.
  TExtractImage* ExtractImageHelper();

  // Icon state kept for the icon thread.
  bool ImageIndexesReady() const { return State(nsImageIndexesReady); }
  bool IconRequestPending() const { return State(nsIconRequestPending); }
  void SetIconRequestPending(bool Value) { SetState(nsIconRequestPending, Value); }
  bool ThreadIconFlag() const { return State(nsThreadIconFlag); }
  void SetThreadIconFlag(bool Value) { SetState(nsThreadIconFlag, Value); }

private:
  friend struct TNamespaceAccess;  // lets tests put fake folders where the shell's would be
  struct TWithoutPIDL {};
  TNamespace(TWithoutPIDL, int ATag, TNamespace* AParent);

  bool State(TNamespaceState Bit) const { return FNamespaceStates & (1u << Bit); }
  void SetState(TNamespaceState Bit, bool Value) {
    FNamespaceStates = Value ? uint16_t(FNamespaceStates | (1u << Bit)) : uint16_t(FNamespaceStates & ~(1u << Bit));
  }
  bool Valid(TCacheValid Bit) const { return FShellCache.CacheValid & (uint64_t(1) << Bit); }
  void SetValid(TCacheValid Bit, bool Value = true);
  // A cached shell attribute: asked once, the answer kept with its valid bit.
  bool CachedAttribute(TCacheValid Bit, TCachedAttribute Attribute, uint32_t Flag);
  bool FileAttribute(uint32_t Flag);
  // A cached name (the desktop answering with its own name where Redirect is false).
  std::u16string CachedName(TCacheValid Bit, std::u16string& Slot, win::SHGDNF Flags);
  std::u16string DesktopDirectoryName(win::SHGDNF Flags);
  void RefreshFileTimes();
  std::u16string TimeText(TCacheValid Bit, std::u16string& Slot, win::FILETIME (TNamespace::*Time)());
  void LoadTypeName();
  bool Description(win::SHDESCRIPTIONID& Description);
  bool IsColumnValidForParent(int Index);
  // The cache record of a column valid for the parent (the cache sized first); nil otherwise.
  TDetailsOfCacheRec* DetailsRecord(int Index);
  // The folder-interface search of the view objects: the parent's UI object for the item,
  // then (for folders) the own folder's view object, then the own folder itself.
  template <class I>
  win::ComPtr<I> ViewObject(win::ComPtr<I>& Cache);
  void ReleaseInterfaces();
  // The verb of an array operation: nothing unless Allowed; siblings through InvokeVerb.
  bool VerbOnItems(gui::TWinControl* Owner, const char16_t* Verb, uint8_t ShiftMode,
                   const TNamespaceArray& Namespaces, bool Allowed);
  // The owner's window procedure while a menu is tracked.
  void ContextMenuWindowProc(gui::TMessage& Message);
  std::u16string CommandString(int MenuItemID, bool HelpText);
  int Enumerate(win::HWND MessageWnd, win::SHCONTF Flags, const TEnumFolderCallback& Callback, void* Data,
                const TEnumStartCallback& StartCallback);
  int EnumerateListed(win::HWND MessageWnd, win::SHCONTF Flags, const TEnumFolderCallback& Callback, void* Data,
                      const TEnumStartCallback& StartCallback);
  // The index of one state, asked afresh.
  int AskIconIndex(bool Open, uint8_t IconSize);
  // The parent folder's UI object of Items, else (for one item) the own folder's view
  // object; nil when neither answers.
  template <class I>
  win::ComPtr<I> UIObjectOf(const TPIDLArray& Items);

  PItemIDList FAbsolutePIDL = nullptr;
  PItemIDList FRelativePIDL = nullptr;  // inside FAbsolutePIDL
  TNamespace* FParent = nullptr;
  int FDeliveredIconIndex = -1;
  int FItemTag = -1;
  uint16_t FNamespaceStates = 0;
  gui::TObject* FUserObject = nullptr;
  std::unique_ptr<win::WIN32_FIND_DATAW> FFindData;
  std::optional<std::u16string> FTypeNameRec;
  std::unique_ptr<TExtractImage> FExtractImage;
  TShellCacheRec FShellCache;
  bool FInvalidating = false;  // guards the desktop directory's refresh against re-entry

  win::ComPtr<win::IShellFolder> FShellFolder;
  win::ComPtr<win::IShellFolder2> FShellFolder2;
  win::ComPtr<win::IShellDetails> FShellDetails;
  win::ComPtr<win::IDropTarget> FDropTarget;
  win::ComPtr<win::IContextMenu> FCurrentContextMenu;    // while a menu is built or run
  win::ComPtr<win::IContextMenu2> FCurrentContextMenu2;
  gui::TEvent<void(gui::TMessage&)> FSavedWindowProc;  // the owner's, while a menu is tracked
  win::ComPtr<win::IShellIcon> FShellIcon;
  win::ComPtr<win::IShellIconOverlay> FShellIconOverlay;
  win::ComPtr<win::IQueryInfo> FQueryInfo;
  win::ComPtr<win::ICategoryProvider> FCategoryProvider;
  win::ComPtr<win::IBrowserFrameOptions> FBrowserFrameOptions;
  win::ComPtr<win::IQueryAssociations> FQueryAssociations;
};

// Unit routines.
// True for the desktop; otherwise what the folder holding the last item says of SFGAO_FOLDER.
bool IsFolderPIDL(PItemIDList PIDL);
// The desktop's parse of a path; nil when it does not parse, the thread's last error then
// saying why (a name not there, or an entry on the way that cannot be looked at). The caller
// frees the result.
PItemIDList ParsePathToPIDL(const std::u16string& APath, win::HWND OwnerWindow, bool BringToFront);
// The relative PIDLs of the namespaces, not copied.
void NamespaceArrayToPIDLArray(const TNamespaceArray& Namespaces, TPIDLArray& PIDLs);
// A new list of the same references; the caller frees the list only.
gui::TList* NamespaceArrayToList(const TNamespaceArray& Namespaces);
// Deepest first, without the desktop and without a second entry of an item; the entries
// dropped are not freed.
void StripDuplicateNamespaces(gui::TList* List);

// Finds the command of Verb ("VIRTUAL_DEFAULT": the default item) in a menu the context menu
// filled: AnsiVerb and WideVerb then hold its offset as MAKEINTRESOURCE. Otherwise they
// point at the verb's text, kept in the buffers given (128 characters each; a longer verb is
// cut to fit, so it matches no command). Nothing for an empty verb.
void VerbToMenuCommand(win::IContextMenu* ContextMenu, win::HMENU Menu, const std::u16string& Verb,
                       const char*& AnsiVerb, const char16_t*& WideVerb, char (&AnsiBuffer)[128],
                       char16_t (&WideBuffer)[128]);
// Deletes the file-system items of the data object's item list (to the trash with
// AllowUndo); false when its list does not hold together, when none of its items is in the
// file system, or when the deletion failed.
bool DeleteDataObjectItems(win::IDataObject* DataObject, win::HWND OwnerWindow, bool AllowUndo,
                           bool RemoveDuplicates);
// Whether the clipboard offers shell items or files to paste.
bool ClipboardHasPasteableData();

// The owner window for shell calls: ShellOwnerWindowHandle when ShellOwnerWindowEnabled and
// it belongs to the calling thread, else none.
win::HWND ShellOwnerWindow();
extern win::HWND ShellOwnerWindowHandle;
extern bool ShellOwnerWindowEnabled;

bool FileTimeIsSet(const win::FILETIME& FileTime);
// Local time as DateTimeToStr writes it; empty for a zero time or when it cannot convert.
std::u16string FileTimeToLocalText(const win::FILETIME& FileTime);
// 0 when it cannot convert.
gui::TDateTime FileTimeToLocalDateTime(const win::FILETIME& FileTime);
// The geometry of the file system that holds Root.
bool DiskFreeSpaceW(const std::u16string& Root, uint32_t& SectorsPerCluster, uint32_t& BytesPerSector,
                    uint32_t& FreeClusters, uint32_t& TotalClusters);

}  // namespace shell
