#pragma once
// Components that show the shell's default folder menu for shell items and for a folder's
// empty area, and let the application take part in it: merging its own items, hearing the
// shell's commands before they run, and (for items of several folders) standing in for the
// folder the menu asks about. While a menu lives the component is its IShellFolder (passing
// everything to the real folder, except the attributes it narrows or widens and, for items
// of several folders, the data object it makes of them all) and its drop target (whose
// presence offers "Paste").
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/registry/Registry.h"
#include "platform/win/shell/ContextMenu.h"
#include "shell/Namespace.h"
#include "shell/PIDLList.h"

namespace shell {

enum TShellContextMenuFlag {
  cmfCanRename, cmfDefaultOnly, cmfExplore, cmfExtendedVerbs, cmfIncludeStatic, cmfItemMenu, cmfNoDefault,
  cmfNormal, cmfNoVerbs, cmfVerbsOnly
};
using TShellContextMenuFlags = gui::TSet<TShellContextMenuFlag, 16>;
// The QueryContextMenu flags the components hand to their merge events.
TShellContextMenuFlags CMFlagsToShellContextMenuFlags(uint32_t Flags);

// What a menu shown without an owner control fails its assertion with.
inline constexpr char kContextMenuOwnerRequired[] =
    "To show a Context Menu using TNamespace you must pass a valid Owner TWinControl";

// The registry class keys a menu reads: each name's class (its default value names it),
// that class's current version when it has a "CurVer" key, else the name's own key;
// "Unknown" once for any names that are not there. Each answered key is a new handle the
// caller closes.
std::vector<win::HKEY> OpenClassKeys(const std::vector<std::string>& Names);

class TCommonShellContextMenu;
using TCommonShellMenuEvent = gui::TNotifyEvent;
using TCommonShellMenuInvokeEvent =
    gui::TEvent<void(gui::TObject* Sender, gui::TMenuItem* MenuItem, win::CMINVOKECOMMANDINFO* InvokeInfo,
                     bool& Handled)>;
using TCommonShellMenuMergeEvent =
    gui::TEvent<void(gui::TObject* Sender, win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst,
                     win::UINT CmdLast, TShellContextMenuFlags Flags)>;
using TCommonShellMenuItemEvent =
    gui::TEvent<void(gui::TObject* Sender, win::IShellFolder* ShellFolder, win::IDataObject* DataObject,
                     win::DFMICS* DFMICS, bool& Handled)>;
using TCommonShellMenuNewItemEvent = gui::TEvent<void(gui::TObject* Sender, TNamespace* NS)>;

// The application's items merged into a shell menu, by command offset.
class TMenuItemMap {
public:
  struct TRecord {
    int32_t CommandOffset;
    gui::TMenuItem* Item;
  };
  void Add(int32_t CommandOffset, gui::TMenuItem* Item) { FRecords.push_back({CommandOffset, Item}); }
  void Clear() { FRecords.clear(); }
  int Count() const { return int(FRecords.size()); }
  TRecord& Records(int Index) { return FRecords[size_t(Index)]; }
  // The first record of the offset; nil when none.
  const TRecord* Find(int32_t CommandOffset) const;

private:
  std::vector<TRecord> FRecords;
};

class TCommonShellContextMenu : public gui::TComponent, public win::IShellFolder, public win::IDropTarget {
  QUORVEX_CLASS(TCommonShellContextMenu, gui::TComponent)

public:
  explicit TCommonShellContextMenu(gui::TComponent* AOwner = nullptr);
  ~TCommonShellContextMenu() override;

  // With reference counting on, the last Release frees the component; otherwise AddRef and
  // Release answer -1 and its owner frees it.
  bool RefCounted() const { return FRefCounted; }
  void SetRefCounted(bool Value) { FRefCounted = Value; }
  win::HRESULT QueryInterface(win::REFIID riid, void** object) override;
  win::ULONG AddRef() override;
  win::ULONG Release() override;

  // Builds the default menu of ChildPIDLs (children of ParentPIDL; absolute lists, of any
  // folders, without ParentPIDL) or of ParentPIDL's background. With an empty Verb it is
  // tracked at Point (nil: the mouse) and the chosen command invoked, else Verb is invoked
  // unseen. ExtendedMode: 0 reads the Shift key, 1 never, other values always. True when a
  // command ran successfully.
  bool ShowShellMenu(gui::TWinControl* Owner, PItemIDList ParentPIDL, uint8_t ExtendedMode, const win::POINT* Point,
                     const std::u16string& Verb, const TPIDLArray& ChildPIDLs);
  // Inserts Popup's items into Menu at IndexMenu, in order, submenus with their items; each
  // command gets the next id from CmdFirst and a map record, none past CmdLast (merging
  // stops there). Answers the next free id.
  win::UINT MergeMenuItems(gui::TPopupMenu* Popup, win::HMENU Menu, win::UINT CmdFirst, win::UINT CmdLast,
                           win::UINT IndexMenu);

  // The hidden control menus are shown from; owned by the component once given.
  gui::TWinControl* OwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(gui::TWinControl* Value);
  TNamespace* MenuFolder() const { return FMenuFolder; }
  // The registry class keys of the next menu, sorted, each once.
  std::vector<std::string> ClassKeys() const { return {FClassKeys.begin(), FClassKeys.end()}; }
  TMenuItemMap& MenuItemMap() { return FMenuItemMap; }

  bool RenameMenuItem = true, ShortCutMenuItem = true, PasteMenuItem = true;

  TCommonShellMenuEvent OnHide, OnShow;
  TCommonShellMenuInvokeEvent OnInvokeCommand;
  TCommonShellMenuMergeEvent OnMenuMerge, OnMenuMergeTop, OnMenuMergeBottom;
  TCommonShellMenuItemEvent OnShellMenuCopy, OnShellMenuCreateShortCut, OnShellMenuCut, OnShellMenuDelete,
      OnShellMenuNewFolder, OnShellMenuPaste, OnShellMenuPasteLink, OnShellMenuPasteShortCut,
      OnShellMenuProperites;

  // IShellFolder, for the menu.
  win::HRESULT ParseDisplayName(win::HWND owner, win::IBindCtx* context, const win::WCHAR* name, win::ULONG* eaten,
                                win::PIDLIST_RELATIVE* pidl, win::ULONG* attributes) override;
  win::HRESULT EnumObjects(win::HWND owner, win::SHCONTF flags, win::IEnumIDList** items) override;
  win::HRESULT BindToObject(win::PCUIDLIST_RELATIVE pidl, win::IBindCtx* context, win::REFIID riid,
                            void** object) override;
  win::HRESULT BindToStorage(win::PCUIDLIST_RELATIVE pidl, win::IBindCtx* context, win::REFIID riid,
                             void** object) override;
  win::HRESULT CompareIDs(win::LPARAM column, win::PCUIDLIST_RELATIVE first, win::PCUIDLIST_RELATIVE second) override;
  win::HRESULT CreateViewObject(win::HWND owner, win::REFIID riid, void** object) override;
  win::HRESULT GetAttributesOf(win::UINT count, win::PCUITEMID_CHILD_ARRAY items, win::SFGAOF* attributes) override;
  win::HRESULT GetUIObjectOf(win::HWND owner, win::UINT count, win::PCUITEMID_CHILD_ARRAY items, win::REFIID riid,
                             win::UINT* reserved, void** object) override;
  win::HRESULT GetDisplayNameOf(win::PCUITEMID_CHILD pidl, win::SHGDNF flags, win::STRRET* name) override;
  win::HRESULT SetNameOf(win::HWND owner, win::PCUITEMID_CHILD pidl, const win::WCHAR* name, win::SHGDNF flags,
                         win::PITEMID_CHILD* renamed) override;

  // IDropTarget: there only to offer "Paste"; it takes no drop.
  win::HRESULT DragEnter(win::IDataObject* data, win::DWORD keyState, win::POINTL point, win::DWORD* effect) override;
  win::HRESULT DragOver(win::DWORD keyState, win::POINTL point, win::DWORD* effect) override;
  win::HRESULT DragLeave() override;
  win::HRESULT Drop(win::IDataObject* data, win::DWORD keyState, win::POINTL point, win::DWORD* effect) override;

protected:
  // Bits of the class-key flags.
  enum TClassKey : uint8_t {
    ckAllFilesystemObjects = 0x01, ckDirectory = 0x02, ckDirectoryBackground = 0x04, ckFolder = 0x08,
    ckAsterisk = 0x10, ckItemMenu = 0x20
  };

  virtual void DoShellMenuCopy(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS, bool& Handled);
  virtual void DoShellMenuCreateShortCut(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                         bool& Handled);
  virtual void DoShellMenuCut(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS, bool& Handled);
  virtual void DoShellMenuDelete(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                 bool& Handled);
  virtual void DoHide();
  virtual void DoInvokeCommand(gui::TMenuItem* MenuItem, win::CMINVOKECOMMANDINFO* InvokeInfo, bool& Handled);
  virtual void DoMenuMerge(win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst, win::UINT CmdLast,
                           TShellContextMenuFlags Flags);
  virtual void DoMenuMergeBottom(win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst, win::UINT CmdLast,
                                 TShellContextMenuFlags Flags);
  virtual void DoMenuMergeTop(win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst, win::UINT CmdLast,
                              TShellContextMenuFlags Flags);
  virtual void DoShellMenuNewFolder(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                    bool& Handled);
  virtual void DoShellMenuPaste(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                bool& Handled);
  virtual void DoShellMenuPasteLink(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                    bool& Handled);
  virtual void DoShellMenuPasteShortCut(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                        bool& Handled);
  virtual void DoShellMenuProperties(win::IShellFolder* Folder, win::IDataObject* Data, win::DFMICS* DFMICS,
                                     bool& Handled);
  virtual void DoShow();
  // Chooses the class keys for NS (the first item, or the menu's folder).
  virtual void SetupClassKeys(TNamespace* NS) = 0;

  // What every item allows, and the items' absolute PIDLs; a folder that is not browsable
  // adds its own class key.
  void PrepareItems(const TNamespaceArray& Items, TPIDLArray& PIDLs);
  // Hides the owner control after a menu.
  void HideOwnerControl();

  bool FCanCopy = true, FCanMove = true, FCanDelete = true;
  uint8_t FClassKeyFlags = 0;
  struct TCaseLess {
    bool operator()(const std::string& A, const std::string& B) const;
  };
  std::set<std::string, TCaseLess> FClassKeys;
  TNamespace* FMenuFolder = nullptr;
  TNamespaceArray FItems;

private:
  static win::HRESULT ShellMenuCallbackStub(void* Self, win::IShellFolder* Folder, win::HWND Window,
                                            win::IDataObject* DataObject, win::UINT Message, win::WPARAM WParam,
                                            win::LPARAM LParam);
  // The default menu's callback (DFM_* messages).
  win::HRESULT ShellMenuCallback(win::IShellFolder* Folder, win::HWND Window, win::IDataObject* DataObject,
                                 win::UINT Message, win::WPARAM WParam, win::LPARAM LParam);
  // A merge message: the map records added meanwhile become offsets from the first id offered.
  win::HRESULT Merge(win::UINT Message, win::WPARAM Flags, win::QCMINFO* Info);
  win::HRESULT InvokeCommandEx(win::IShellFolder* Folder, win::IDataObject* DataObject, int Command,
                               win::DFMICS* DFMICS);
  void MenuWindowProc(gui::TMessage& Message);

  std::atomic<int32_t> FRefCount{0};
  bool FRefCounted = false;
  bool FProxyMode = false;
  win::ComPtr<win::IShellFolder> FShellFolder;  // the real folder, while a menu lives
  win::ComPtr<win::IContextMenu> FContextMenu;
  win::ComPtr<win::IContextMenu2> FContextMenu2;
  TMenuItemMap FMenuItemMap;
  gui::TWinControl* FOwnerControl = nullptr;
  gui::TWndMethod FSavedWindowProc;
};

// The menu of selected items, also of several folders.
class TCommonShellMultiParentContextMenu : public TCommonShellContextMenu {
  QUORVEX_CLASS(TCommonShellMultiParentContextMenu, TCommonShellContextMenu)

public:
  using TCommonShellContextMenu::TCommonShellContextMenu;
  // Invokes Verb on Items (of any folders) through the menu of them all, unseen.
  bool ShowMultiMenu(gui::TWinControl* Owner, const TNamespaceArray& Items, uint8_t ExtendedMode,
                     const std::string& Verb);
  // Shows the menu of Items (of any folders) at Point; Folder is the folder they are shown in.
  bool ShowItemsMenu(gui::TWinControl* Owner, TNamespace* Folder, const win::POINT* Point,
                     const TNamespaceArray& Items);

protected:
  void SetupClassKeys(TNamespace* NS) override;
};

// The menu of a folder's empty area: the shell's, with Paste and Paste Shortcut above it and
// Properties below, and the item the "New" submenu made reported by OnNewItem.
class TCommonShellBackgroundContextMenu : public TCommonShellContextMenu {
  QUORVEX_CLASS(TCommonShellBackgroundContextMenu, TCommonShellContextMenu)

public:
  explicit TCommonShellBackgroundContextMenu(gui::TComponent* AOwner = nullptr);
  ~TCommonShellBackgroundContextMenu() override;

  bool ShowBackgroundMenu(gui::TWinControl* Owner, TNamespace* Folder, const win::POINT* Point);

  bool AutoDetectNewItem = true, ShowPasteItem = true, ShowPasteShortCutItem = true, ShowPropertiesItem = true;
  TCommonShellMenuNewItemEvent OnNewItem;

protected:
  void DoHide() override;
  void DoMenuMergeBottom(win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst, win::UINT CmdLast,
                         TShellContextMenuFlags Flags) override;
  void DoMenuMergeTop(win::HMENU Menu, win::UINT IndexMenu, win::UINT& CmdFirst, win::UINT CmdLast,
                      TShellContextMenuFlags Flags) override;
  void DoShow() override;
  void SetupClassKeys(TNamespace* NS) override;
  virtual void DoNewItem(TNamespace* NS);

private:
  // Lists the menu folder's children into List.
  void ListChildren(TCommonPIDLList& List);
  void PasteClick(gui::TObject* Sender);
  void PasteShortCutClick(gui::TObject* Sender);
  void PropertiesClick(gui::TObject* Sender);

  std::unique_ptr<gui::TPopupMenu> FPasteMenu, FPasteShortCutMenu, FPropertiesMenu;
  TCommonPIDLList FChildrenBefore, FChildrenAfter;
};

// The background menu an application hands an explorer control for its empty area.
class TVirtualShellBackgroundContextMenu : public TCommonShellBackgroundContextMenu {
  QUORVEX_CLASS(TVirtualShellBackgroundContextMenu, TCommonShellBackgroundContextMenu)

public:
  using TCommonShellBackgroundContextMenu::TCommonShellBackgroundContextMenu;
};

}  // namespace shell
