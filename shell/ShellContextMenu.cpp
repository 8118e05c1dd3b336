/*
 * Shows a shell context menu for items in one folder or several, and lets the application add its
 * own entries and react to the standard commands. ShowShellMenu opens the class keys, picks the
 * real folder, builds the menu with this object as the folder the shell sees, then tracks it or
 * runs a given verb. While the menu lives, the IShellFolder methods forward to FShellFolder, and
 * the shell reports merging, showing and invoking through ShellMenuCallback. Merged application
 * items are remembered in FMenuItemMap, which links the merge step to the later invoke step.
 * FShellFolder, FProxyMode and the two menu interfaces hold values just for the duration of one
 * ShowShellMenu call.
 */
#include "shell/ShellContextMenu.h"

#include <algorithm>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowPos.h"
#include "shell/CallbackStubs.h"
#include "shell/MenuRoutines.h"
#include "shell/PlatformFunctions.h"
#include "shell/ShellClipboardFormats.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

using TCreateDefaultMenu = decltype(&CDefFolderMenu_Create2);

// Extra ids the merge messages reserve above the first one the shell offers.
constexpr UINT kMergeReserve = 200, kMergeTopReserve = 600;

// Pairs one CMF_ bit from the shell with the set member that event handlers receive.
struct TFlagMap {
  UINT Flag;
  TShellContextMenuFlag Value;
};
// Bits without a row here are dropped in the conversion, so a handler does not learn of them.
constexpr TFlagMap kFlagMap[] = {
    {CMF_CANRENAME, cmfCanRename},     {CMF_DEFAULTONLY, cmfDefaultOnly}, {CMF_EXPLORE, cmfExplore},
    {CMF_INCLUDESTATIC, cmfIncludeStatic}, {CMF_NODEFAULT, cmfNoDefault}, {CMF_NOVERBS, cmfNoVerbs},
    {CMF_VERBSONLY, cmfVerbsOnly},
};

// The class key names of the flag bits, in bit order.
constexpr const char* kClassKeyNames[] = {"AllFilesystemObjects", "Directory", "Directory\\Background", "Folder", "*"};

// Reads the default value of SubKey. A missing key, a failed read and a value too long for the
// buffer all come back as an empty string, so callers need just one test.
std::string DefaultValue(HKEY Key, const char* SubKey) {
  HKEY opened = 0;
  if (RegOpenKeyExA(Key, SubKey, 0, KEY_QUERY_VALUE, &opened) != LONG(ERROR_SUCCESS)) return {};
  char text[260] = {};
  // One byte is held back from the zero-filled buffer, so the text stays terminated even when the
  // stored value has no terminator. At most 259 bytes are accepted; a longer value makes the query
  // fail.
  DWORD size = sizeof text - 1;
  const bool read = RegQueryValueExA(opened, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) ==
                    LONG(ERROR_SUCCESS);
  RegCloseKey(opened);
  return read ? std::string(text) : std::string();
}

// A new, independent handle of Key.
HKEY Reopen(HKEY Key) {
  HKEY copy = 0;
  return RegOpenKeyExW(Key, u"", 0, MAXIMUM_ALLOWED, &copy) == LONG(ERROR_SUCCESS) ? copy : 0;
}

}  // namespace

// Tests each row on its own, so combined bits yield combined members: CMF_EXPLORE | CMF_CANRENAME
// (0x14) gives both cmfExplore and cmfCanRename, and 0 gives an empty set.
TShellContextMenuFlags CMFlagsToShellContextMenuFlags(uint32_t Flags) {
  TShellContextMenuFlags result;
  for (const TFlagMap& map : kFlagMap)
    if (Flags & map.Flag) result.Include(map.Value);
  return result;
}

// Resolves each name to the key that describes its class: the name's own key, then the class its
// default value names, then the version that class's CurVer points to. A name such as ".txt" may
// lead to "txtfile" and from there to a newer class. The order of Names is kept, and the caller
// must close every handle returned.
std::vector<HKEY> OpenClassKeys(const std::vector<std::string>& Names) {
  std::vector<HKEY> keys;
  bool unknownUsed = false;
  // Stores an independent handle, so the loop can close whatever it opened on every path without
  // closing what the result holds. A key that cannot be reopened is left out.
  const auto use = [&](HKEY key) {
    if (HKEY copy = Reopen(key)) keys.push_back(copy);
  };
  for (const std::string& name : Names) {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != LONG(ERROR_SUCCESS)) {
      // Names with no key of their own share the one "Unknown" class.
      if (!unknownUsed) {
        // Set before the open is tried, so "Unknown" is looked up once at most, however many names
        // have no key, and its handle cannot appear twice.
        unknownUsed = true;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "Unknown", 0, KEY_READ, &key) == LONG(ERROR_SUCCESS)) {
          use(key);
          RegCloseKey(key);
        }
      }
      continue;
    }
    const std::string className = DefaultValue(key, "");
    HKEY classKey = 0;
    // Without a class name, or when the named class does not open, the name's own key serves as
    // its class, as it does for "Directory"-like names that hold their verbs themselves.
    if (className.empty() ||
        RegOpenKeyExA(HKEY_CLASSES_ROOT, className.c_str(), 0, KEY_READ, &classKey) != LONG(ERROR_SUCCESS)) {
      use(key);
    } else if (HKEY curVer = 0; RegOpenKeyExA(classKey, "CurVer", 0, KEY_READ, &curVer) == LONG(ERROR_SUCCESS)) {
      const std::string current = DefaultValue(curVer, "");
      RegCloseKey(curVer);
      if (HKEY currentKey = 0;
          !current.empty() &&
          RegOpenKeyExA(HKEY_CLASSES_ROOT, current.c_str(), 0, KEY_READ, &currentKey) == LONG(ERROR_SUCCESS)) {
        use(currentKey);
        RegCloseKey(currentKey);
      }
    } else {
      use(classKey);
    }
    // Stays 0 when no class was opened, hence the test; the name's own key is open on every path
    // that gets here.
    if (classKey) RegCloseKey(classKey);
    RegCloseKey(key);
  }
  return keys;
}

// Linear search that returns the first match, or nullptr. Offsets are comparable with the shell's
// command numbers only after Merge has made them relative.
const TMenuItemMap::TRecord* TMenuItemMap::Find(int32_t CommandOffset) const {
  for (const TRecord& record : FRecords)
    if (record.CommandOffset == CommandOffset) return &record;
  return nullptr;
}

// Names that differ only in case count as equivalent, in line with registry key names, which
// ignore case too.
bool TCommonShellContextMenu::TCaseLess::operator()(const std::string& A, const std::string& B) const {
  return lstrcmpiA(A.c_str(), B.c_str()) < 0;
}

TCommonShellContextMenu::TCommonShellContextMenu(gui::TComponent* AOwner) : gui::TComponent(AOwner) {}

TCommonShellContextMenu::~TCommonShellContextMenu() { delete FOwnerControl; }

// Takes ownership: the previous control is deleted here and the last one in the destructor, so a
// caller must not delete a control it has handed over.
void TCommonShellContextMenu::SetOwnerControl(gui::TWinControl* Value) {
  // Setting the same control again must do nothing; otherwise it would be deleted and the dangling
  // pointer stored.
  if (Value == FOwnerControl) return;
  delete FOwnerControl;
  FOwnerControl = Value;
}

void TCommonShellContextMenu::HideOwnerControl() {
  if (FOwnerControl) FOwnerControl->SetVisible(false);
}

// --- IUnknown --------------------------------------------------------------------------

HRESULT TCommonShellContextMenu::QueryInterface(REFIID riid, void** object) {
  // IUnknown is answered with the IShellFolder base, so repeated queries give the same identity
  // pointer, as COM requires. A successful query takes a reference; an unknown interface sets the
  // result to nullptr.
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IShellFolder)
    *object = static_cast<IShellFolder*>(this);
  else if (riid == IID_IDropTarget)
    *object = static_cast<IDropTarget*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// With FRefCounted off, both counting methods do nothing and return ULONG(-1), so shell references
// do not decide the lifetime and the owner must keep the object alive while a menu uses it.
ULONG TCommonShellContextMenu::AddRef() { return FRefCounted ? ULONG(++FRefCount) : ULONG(-1); }

// With counting on, the object deletes itself at zero. The count is copied to a local first
// because no member may be read after that delete.
ULONG TCommonShellContextMenu::Release() {
  if (!FRefCounted) return ULONG(-1);
  const int32_t left = --FRefCount;
  if (left == 0) delete this;
  return ULONG(left);
}

// --- The proxy folder --------------------------------------------------------------------

HRESULT TCommonShellContextMenu::ParseDisplayName(HWND owner, IBindCtx* context, const WCHAR* name, ULONG* eaten,
                                                  PIDLIST_RELATIVE* pidl, ULONG* attributes) {
  // This and the other plain forwards return E_FAIL while FShellFolder is empty, which is the case
  // before ShowShellMenu binds a folder and again after it has cleaned up.
  return FShellFolder ? FShellFolder->ParseDisplayName(owner, context, name, eaten, pidl, attributes) : E_FAIL;
}

HRESULT TCommonShellContextMenu::EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) {
  return FShellFolder ? FShellFolder->EnumObjects(owner, flags, items) : E_FAIL;
}

HRESULT TCommonShellContextMenu::BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid, void** object) {
  return FShellFolder ? FShellFolder->BindToObject(pidl, context, riid, object) : E_FAIL;
}

HRESULT TCommonShellContextMenu::BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid,
                                               void** object) {
  return FShellFolder ? FShellFolder->BindToStorage(pidl, context, riid, object) : E_FAIL;
}

HRESULT TCommonShellContextMenu::CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) {
  return FShellFolder ? FShellFolder->CompareIDs(column, first, second) : E_FAIL;
}

HRESULT TCommonShellContextMenu::CreateViewObject(HWND owner, REFIID riid, void** object) {
  return FShellFolder ? FShellFolder->CreateViewObject(owner, riid, object) : E_FAIL;
}

// Starts from the folder's own answer and adjusts it with the flags PrepareItems gathered. The
// copy, move and delete flags can add a bit but do not remove one the folder reported.
HRESULT TCommonShellContextMenu::GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) {
  if (!FShellFolder || !attributes) return E_FAIL;
  // The parameter is both question and answer, so the question is saved before the folder
  // overwrites it. Masking with it keeps unrequested bits out: if copy and delete were asked, a
  // true FCanMove adds nothing.
  const SFGAOF asked = *attributes;
  const HRESULT hr = FShellFolder->GetAttributesOf(count, items, attributes);
  if (FAILED(hr)) return hr;
  // What every item allows, as the menu's items were checked; a link only when offered.
  if (FCanCopy) *attributes |= asked & SFGAO_CANCOPY;
  if (FCanMove) *attributes |= asked & SFGAO_CANMOVE;
  if (FCanDelete) *attributes |= asked & SFGAO_CANDELETE;
  if (!ShortCutMenuItem) *attributes &= ~SFGAO_CANLINK;
  return hr;
}

HRESULT TCommonShellContextMenu::GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid,
                                               UINT* reserved, void** object) {
  if (!FShellFolder) return E_FAIL;
  // Children of a single folder are ordinary relative lists that the folder can serve itself; the
  // special cases below are for lists that are absolute from the desktop.
  if (!FProxyMode) return FShellFolder->GetUIObjectOf(owner, count, items, riid, reserved, object);
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IDataObject) {
    // Items of several folders: one object for them all, from the desktop.
    std::vector<std::unique_ptr<TNamespace>> namespaces;
    // The list holds plain pointers while the vector owns the namespaces, so the vector must
    // outlive the FillDataObject call. Each namespace is built from a duplicate, which leaves the
    // shell's item lists alone.
    gui::TList list;
    for (UINT i = 0; i < count; ++i) {
      namespaces.push_back(std::make_unique<TNamespace>(GlobalPIDLManager->DuplicatePIDL(PItemIDList(items[i])), nullptr));
      list.Add(namespaces.back().get());
    }
    ComPtr<IDataObject> data;
    FillDataObject(&list, false, data);
    *object = data.Detach();
    return S_OK;
  }
  if (riid == IID_IDropTarget) {
    // Without a paste item no drop target is offered; with one, this object hands out its own
    // IDropTarget and QueryInterface adds the reference.
    if (!PasteMenuItem) return E_NOINTERFACE;
    return QueryInterface(IID_IDropTarget, object);
  }
  return FShellFolder->GetUIObjectOf(owner, count, items, riid, reserved, object);
}

HRESULT TCommonShellContextMenu::GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags, STRRET* name) {
  return FShellFolder ? FShellFolder->GetDisplayNameOf(pidl, flags, name) : E_FAIL;
}

HRESULT TCommonShellContextMenu::SetNameOf(HWND owner, PCUITEMID_CHILD pidl, const WCHAR* name, SHGDNF flags,
                                           PITEMID_CHILD* renamed) {
  return FShellFolder ? FShellFolder->SetNameOf(owner, pidl, name, flags, renamed) : E_FAIL;
}

// DragEnter accepts without touching the effect, while DragOver and Drop report E_NOTIMPL; no data
// is read or moved by these four methods.
HRESULT TCommonShellContextMenu::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) { return S_OK; }
HRESULT TCommonShellContextMenu::DragOver(DWORD, POINTL, DWORD*) { return E_NOTIMPL; }
HRESULT TCommonShellContextMenu::DragLeave() { return S_OK; }
HRESULT TCommonShellContextMenu::Drop(IDataObject*, DWORD, POINTL, DWORD*) { return E_NOTIMPL; }

// --- Events ----------------------------------------------------------------------------

#define QUORVEX_SHELL_MENU_ITEM_EVENT(Name, Event)                                                              \
  void TCommonShellContextMenu::Name(IShellFolder* Folder, IDataObject* Data, DFMICS* Info, bool& Handled) { \
    if (Event) Event(this, Folder, Data, Info, Handled);                                                      \
  }
// Handled goes by reference and is left alone when no event is assigned, so the value the caller
// puts in beforehand is the outcome for an unhandled command. InvokeCommandEx relies on this.
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuCopy, OnShellMenuCopy)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuCreateShortCut, OnShellMenuCreateShortCut)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuCut, OnShellMenuCut)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuDelete, OnShellMenuDelete)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuNewFolder, OnShellMenuNewFolder)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuPaste, OnShellMenuPaste)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuPasteLink, OnShellMenuPasteLink)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuPasteShortCut, OnShellMenuPasteShortCut)
QUORVEX_SHELL_MENU_ITEM_EVENT(DoShellMenuProperties, OnShellMenuProperites)
#undef QUORVEX_SHELL_MENU_ITEM_EVENT

void TCommonShellContextMenu::DoHide() {
  if (OnHide) OnHide(this);
}

void TCommonShellContextMenu::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonShellContextMenu::DoInvokeCommand(gui::TMenuItem* MenuItem, CMINVOKECOMMANDINFO* InvokeInfo,
                                              bool& Handled) {
  if (OnInvokeCommand) OnInvokeCommand(this, MenuItem, InvokeInfo, Handled);
}

void TCommonShellContextMenu::DoMenuMerge(HMENU Menu, UINT IndexMenu, UINT& CmdFirst, UINT CmdLast,
                                          TShellContextMenuFlags Flags) {
  if (OnMenuMerge) OnMenuMerge(this, Menu, IndexMenu, CmdFirst, CmdLast, Flags);
}

void TCommonShellContextMenu::DoMenuMergeBottom(HMENU Menu, UINT IndexMenu, UINT& CmdFirst, UINT CmdLast,
                                                TShellContextMenuFlags Flags) {
  if (OnMenuMergeBottom) OnMenuMergeBottom(this, Menu, IndexMenu, CmdFirst, CmdLast, Flags);
}

void TCommonShellContextMenu::DoMenuMergeTop(HMENU Menu, UINT IndexMenu, UINT& CmdFirst, UINT CmdLast,
                                             TShellContextMenuFlags Flags) {
  if (OnMenuMergeTop) OnMenuMergeTop(this, Menu, IndexMenu, CmdFirst, CmdLast, Flags);
}

// --- Merging -----------------------------------------------------------------------------

UINT TCommonShellContextMenu::MergeMenuItems(gui::TPopupMenu* Popup, HMENU Menu, UINT CmdFirst, UINT CmdLast,
                                             UINT IndexMenu) {
  // Returns the next free id, so a merge handler can pass it back through its CmdFirst reference.
  // Without a popup no id is used.
  if (!Popup) return CmdFirst;
  // Walks a level from its last item to its first, inserting each at the same place, so the
  // level keeps its order; ids past CmdLast are the shell's no more, so merging stops there.
  const auto mergeLevel = [&](auto& self, gui::TMenuItem* parent, HMENU menu, UINT position) -> bool {
    // Ids therefore run against the visible order: with A, B, C and CmdFirst 201, C gets 201, B
    // 202 and A 203. If CmdLast were 202, B and C would be merged and A left out.
    for (int i = parent->Count() - 1; i >= 0; --i) {
      gui::TMenuItem* item = parent->Items(i);
      const std::u16string caption = AnsiToWide(item->Caption());
      if (item->Count() > 0) {
        HMENU submenu = CreatePopupMenu();
        // The submenu is handed to its parent before it is filled, so it already belongs to the
        // menu tree if the ids run out halfway. It takes no command id itself.
        AddMenuItemW(menu, caption, int(position), 0, submenu, item->Enabled(), item->Checked(), item->Default());
        if (!self(self, item, submenu, 0)) return false;
      } else if (item->IsLine()) {
        AddMenuItemW(menu, caption, int(position), 0, nullptr, true, false, false);
      } else {
        if (CmdFirst > CmdLast) return false;
        AddMenuItemW(menu, caption, int(position), int(CmdFirst), nullptr, item->Enabled(), item->Checked(),
                     item->Default());
        // Records the absolute id for now; Merge turns it into an offset once the handlers have
        // returned.
        FMenuItemMap.Add(int32_t(CmdFirst), item);
        ++CmdFirst;
      }
    }
    // A true result lets the enclosing level go on; false unwinds all levels at once.
    return true;
  };
  mergeLevel(mergeLevel, Popup->Items(), Menu, IndexMenu);
  return CmdFirst;
}

// --- Items -------------------------------------------------------------------------------

void TCommonShellContextMenu::PrepareItems(const TNamespaceArray& Items, TPIDLArray& PIDLs) {
  // The flags start true and one refusing item turns a flag off for the whole selection. An empty
  // Items leaves all three true.
  FCanCopy = FCanMove = FCanDelete = true;
  PIDLs.clear();
  for (TNamespace* ns : Items) {
    FCanCopy = FCanCopy && ns->CanCopy();
    FCanMove = FCanMove && ns->CanMove();
    FCanDelete = FCanDelete && ns->CanDelete();
    PIDLs.push_back(ns->AbsolutePIDL());
  }
  // Adds to the class flags and clears none, so bits set earlier stay. A file-system folder brings
  // in the "Directory" class, another one "Folder".
  if (FMenuFolder && !FMenuFolder->IsBrowsable() && FMenuFolder->IsFolder())
    FClassKeyFlags |= FMenuFolder->IsFileSystem() ? ckDirectory : ckFolder;
}

// --- The menu ------------------------------------------------------------------------------

bool TCommonShellContextMenu::ShowShellMenu(gui::TWinControl* Owner, PItemIDList ParentPIDL, uint8_t ExtendedMode,
                                            const POINT* Point, const std::u16string& Verb,
                                            const TPIDLArray& ChildPIDLs) {
  // Comes before the error mode is changed, so a failed assertion leaves nothing to restore.
  gui::Assert(Owner != nullptr, kContextMenuOwnerRequired);
  const UINT savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // ExtendedMode 0 follows the Shift key, 1 turns the extended verbs off, and other values turn
  // them on. GetKeyState is negative while the key is down.
  bool extended = ExtendedMode == 0 ? GetKeyState(VK_SHIFT) < 0 : ExtendedMode != 1;
  bool control = GetKeyState(VK_CONTROL) < 0;
  const auto create = reinterpret_cast<TCreateDefaultMenu>(PlatformFunctions.CDefFolderMenu_Create2);
  // Nothing but the error mode has been changed yet, so that is all this early exit puts back. A
  // missing parent is fine as long as there are items, which must then be absolute lists.
  if (!create || (!ParentPIDL && ChildPIDLs.empty())) {
    SetErrorMode(savedErrorMode);
    return false;
  }
  POINT point{};
  if (Point)
    point = *Point;
  else
    GetCursorPos(&point);
  HMENU popup = CreatePopupMenu();
  const UINT flags = CMF_EXPLORE | (RenameMenuItem ? CMF_CANRENAME : 0) | (extended ? CMF_EXTENDEDVERBS : 0);
  // Bit n selects name n, so the name table must stay in the order of the flag bits. The names
  // join those already in FClassKeys before ClassKeys() is read.
  for (size_t bit = 0; bit < std::size(kClassKeyNames); ++bit)
    if (FClassKeyFlags & (1u << bit)) FClassKeys.insert(kClassKeyNames[bit]);
  const std::vector<HKEY> keys = OpenClassKeys(ClassKeys());
  // The shell's callback signature has no room for user data, so the stub supplies this object as
  // the first argument. It must exist until the menu has been released.
  const auto stub = CreateObjectCallbackStub(this, &TCommonShellContextMenu::ShellMenuCallbackStub);
  bool done = false;
  try {
    ComPtr<IShellFolder> desktop;
    SHGetDesktopFolder(desktop.GetAddressOf());
    PItemIDList folderPIDL = ParentPIDL;
    if (ParentPIDL) {
      // The desktop is the root of the namespace, so its own list is used directly rather than
      // bound to. If a bind fails, FShellFolder stays empty and no menu is created.
      if (GlobalPIDLManager->IsDesktopPIDL(ParentPIDL))
        FShellFolder = desktop;
      else if (desktop)
        desktop->BindToObject(ParentPIDL, nullptr, IID_IShellFolder,
                              reinterpret_cast<void**>(FShellFolder.ReleaseAndGetAddressOf()));
    } else {
      // Items of several folders: the desktop answers for them, by their absolute lists.
      FProxyMode = true;
      FShellFolder = desktop;
      folderPIDL = SpecialFolderDesktop ? SpecialFolderDesktop->AbsolutePIDL() : nullptr;
    }
    std::vector<PCUITEMID_CHILD> children(ChildPIDLs.begin(), ChildPIDLs.end());
    // The shell receives this object rather than FShellFolder, which is how GetAttributesOf and
    // GetUIObjectOf get to adjust its answers.
    if (FShellFolder && stub &&
        SUCCEEDED(create(folderPIDL, Owner->Handle(), UINT(children.size()), children.data(),
                         static_cast<IShellFolder*>(this), stub, UINT(keys.size()), keys.data(),
                         FContextMenu.ReleaseAndGetAddressOf())) &&
        FContextMenu) {
      // A menu without IContextMenu2 leaves FContextMenu2 empty; the plain interface is then used
      // and MenuWindowProc has nowhere to forward messages.
      FContextMenu.As(&FContextMenu2);
      IContextMenu* menu = FContextMenu2 ? FContextMenu2.Get() : FContextMenu.Get();
      // Ids start at 1 because TrackPopupMenuEx returns 0 when nothing is chosen. The ceiling
      // 0x7FFF keeps an id within the WORD used for the verb below.
      menu->QueryContextMenu(popup, 0, 1, 0x7FFF, flags);
      UINT chosen = 0;
      if (Verb.empty()) {
        // The owner's window procedure is replaced just while the menu is tracked, since
        // owner-drawn entries and lazily filled submenus need its messages. Both the normal and
        // the exception path must put it back.
        FSavedWindowProc = Owner->WindowProc;
        Owner->WindowProc = gui::Bind(this, &TCommonShellContextMenu::MenuWindowProc);
        try {
          chosen = UINT(TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, Owner->Handle(),
                                         nullptr));
        } catch (...) {
          Owner->WindowProc = std::exchange(FSavedWindowProc, nullptr);
          throw;
        }
        Owner->WindowProc = std::exchange(FSavedWindowProc, nullptr);
        // The keys are read again because the user may have pressed or released them while the
        // menu was open. A fixed ExtendedMode is not overridden.
        if (ExtendedMode == 0) extended = GetKeyState(VK_SHIFT) < 0;
        control = GetKeyState(VK_CONTROL) < 0;
      }
      if (chosen || !Verb.empty()) {
        CMINVOKECOMMANDINFOEX info;
        info.fMask = CMIC_MASK_UNICODE | CMIC_MASK_ASYNCOK | (extended ? CMIC_MASK_SHIFT_DOWN : 0) |
                     (control ? CMIC_MASK_CONTROL_DOWN : 0);
        info.hwnd = Owner->Handle();
        info.nShow = SW_SHOWNORMAL;
        // Declared outside the verb branch so that verb pointers into these buffers stay valid
        // through InvokeCommand.
        char ansi[128] = {};
        char16_t wide[128] = {};
        if (chosen) {
          // The verb is an offset from the first id, which was 1: a chosen id of 201 is passed as
          // 200.
          info.lpVerb = MAKEINTRESOURCEA(WORD(chosen - 1));
          info.lpVerbW = MAKEINTRESOURCEW(WORD(chosen - 1));
        } else {
          VerbToMenuCommand(menu, popup, Verb, info.lpVerb, info.lpVerbW, ansi, wide);
        }
        done = SUCCEEDED(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
      }
    }
  } catch (...) {
    // Exceptions end here and become a false result, so the clean-up below runs in every case.
    done = false;
  }
  // The menu hears its release through the callback, so the stub goes last.
  FContextMenu2 = nullptr;
  FContextMenu = nullptr;
  FShellFolder = nullptr;
  FProxyMode = false;
  FreeObjectCallbackStub(stub);
  DestroyMenu(popup);
  for (HKEY key : keys) RegCloseKey(key);
  SetErrorMode(savedErrorMode);
  return done;
}

void TCommonShellContextMenu::MenuWindowProc(gui::TMessage& Message) {
  // The owner's previous procedure sees each message first; the menu's answer comes second and,
  // with IContextMenu3, replaces Message.Result. Through IContextMenu2 the result is left as the
  // owner set it.
  if (FSavedWindowProc) FSavedWindowProc(Message);
  switch (Message.Msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
      if (ComPtr<IContextMenu3> menu3; FContextMenu2 && SUCCEEDED(FContextMenu2.As(&menu3)) && menu3) {
        LRESULT result = 0;
        menu3->HandleMenuMsg2(Message.Msg, Message.WParam, Message.LParam, &result);
        Message.Result = result;
      } else if (FContextMenu2) {
        FContextMenu2->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
      }
      break;
    default: break;
  }
}

// --- The callback ----------------------------------------------------------------------------

HRESULT TCommonShellContextMenu::ShellMenuCallbackStub(void* Self, IShellFolder* Folder, HWND Window,
                                                       IDataObject* DataObject, UINT Message, WPARAM WParam,
                                                       LPARAM LParam) {
  return static_cast<TCommonShellContextMenu*>(Self)->ShellMenuCallback(Folder, Window, DataObject, Message, WParam,
                                                                        LParam);
}

// Lets the handlers add items and then makes the new records relative to the id the shell offered.
// With 1 offered, a first item from DFM_MERGECONTEXTMENU has id 201 and offset 200, one from the
// top merge id 601 and offset 600.
HRESULT TCommonShellContextMenu::Merge(UINT Message, WPARAM Flags, QCMINFO* Info) {
  const bool itemMenu = FClassKeyFlags & ckItemMenu;
  if (!Info) return itemMenu ? S_OK : S_FALSE;
  const UINT offered = Info->idCmdFirst;
  // Marks where this call's records begin. Earlier ones are already relative, and subtracting from
  // them again would make Find miss them.
  const int before = FMenuItemMap.Count();
  const TShellContextMenuFlags flags = CMFlagsToShellContextMenuFlags(uint32_t(Flags));
  if (Message == DFM_MERGECONTEXTMENU) {
    // idCmdFirst is moved in the shell's own structure, and the handlers advance it by reference,
    // so the shell sees which ids are taken.
    Info->idCmdFirst += kMergeReserve;
    DoMenuMerge(Info->hmenu, Info->indexMenu, Info->idCmdFirst, Info->idCmdLast, flags);
  } else {
    Info->idCmdFirst += kMergeTopReserve;
    DoMenuMergeTop(Info->hmenu, Info->indexMenu, Info->idCmdFirst, Info->idCmdLast, flags);
    // The count is read after the top merge, so these items land behind everything in the menu,
    // including what was just added. They also continue with the ids the top handler left.
    DoMenuMergeBottom(Info->hmenu, UINT(GetMenuItemCount(Info->hmenu)), Info->idCmdFirst, Info->idCmdLast, flags);
  }
  for (int i = before; i < FMenuItemMap.Count(); ++i) FMenuItemMap.Records(i).CommandOffset -= int32_t(offered);
  return itemMenu ? S_OK : S_FALSE;
}

HRESULT TCommonShellContextMenu::InvokeCommandEx(IShellFolder* Folder, IDataObject* DataObject, int Command,
                                                 DFMICS* Info) {
  bool handled = false;
  // Command is the offset the shell reports. For a merged item the OnInvokeCommand handler is
  // asked first, and the item's Click runs when it leaves handled false.
  if (const TMenuItemMap::TRecord* record = FMenuItemMap.Find(Command)) {
    DoInvokeCommand(record->Item, Info ? Info->pici : nullptr, handled);
    if (!handled) record->Item->Click();
  }
  using TItemEvent = void (TCommonShellContextMenu::*)(IShellFolder*, IDataObject*, DFMICS*, bool&);
  struct TCommand {
    int Command;
    TItemEvent Event;
  };
  // Maps the shell's standard commands to the event methods; a command outside the table and
  // outside FMenuItemMap leaves handled false and returns S_OK.
  static constexpr TCommand kCommands[] = {
      {DFM_CMD_DELETE, &TCommonShellContextMenu::DoShellMenuDelete},
      {DFM_CMD_MOVE, &TCommonShellContextMenu::DoShellMenuCut},
      {DFM_CMD_COPY, &TCommonShellContextMenu::DoShellMenuCopy},
      {DFM_CMD_LINK, &TCommonShellContextMenu::DoShellMenuCreateShortCut},
      {DFM_CMD_PROPERTIES, &TCommonShellContextMenu::DoShellMenuProperties},
      {DFM_CMD_NEWFOLDER, &TCommonShellContextMenu::DoShellMenuNewFolder},
      {DFM_CMD_PASTE, &TCommonShellContextMenu::DoShellMenuPaste},
      {DFM_CMD_PASTELINK, &TCommonShellContextMenu::DoShellMenuPasteLink},
      {DFM_CMD_PASTESPECIAL, &TCommonShellContextMenu::DoShellMenuPasteShortCut},
  };
  for (const TCommand& command : kCommands)
    if (command.Command == Command) {
      // The shell carries the command out unless a handler says it did.
      handled = true;
      (this->*command.Event)(Folder, DataObject, Info, handled);
    }
  // S_FALSE asks the shell to perform its default action. For a table command it is returned when
  // no event is assigned, since handled starts true there; a handler that clears the flag yields
  // S_OK instead.
  return handled ? S_FALSE : S_OK;
}

HRESULT TCommonShellContextMenu::ShellMenuCallback(IShellFolder* Folder, HWND, IDataObject* DataObject, UINT Message,
                                                   WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case DFM_MERGECONTEXTMENU:
    case DFM_MERGECONTEXTMENU_TOP: return Merge(Message, WParam, reinterpret_cast<QCMINFO*>(LParam));
    // No items are added here because Merge already placed the bottom ones during the top message.
    case DFM_MERGECONTEXTMENU_BOTTOM: return FClassKeyFlags & ckItemMenu ? S_OK : S_FALSE;
    // Declines the plain message; commands are dealt with in DFM_INVOKECOMMANDEX, which also
    // carries the DFMICS details.
    case DFM_INVOKECOMMAND: return S_FALSE;
    case DFM_MENUFILLED: DoShow(); return E_NOTIMPL;
    // Arrives when the menu is released, so OnHide fires inside ShowShellMenu's clean-up, after
    // any chosen command has been invoked.
    case DFM_MENURELEASED: DoHide(); return E_NOTIMPL;
    case DFM_INVOKECOMMANDEX:
      return InvokeCommandEx(Folder, DataObject, int(intptr_t(WParam)), reinterpret_cast<DFMICS*>(LParam));
    default: return E_NOTIMPL;
  }
}

}  // namespace shell
