// What a shell item does through its folder's menus: its menu interfaces, verbs on it and on
// its siblings, the array operations built on them, and its data objects.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/shell/FileOperations.h"
#include "shell/ShellClipboardFormats.h"
#include "shell/CommonDataObject.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

// The verb's text, cut to the 127 characters a menu's verb can have.
template <class Char>
const Char* CopyVerb(std::basic_string_view<Char> Verb, Char (&Buffer)[128]) {
  // A verb of 200 characters gives n = 127, so the terminator lands in Buffer[127], the last
  // place.
  const size_t n = std::min(Verb.size(), size_t(127));
  std::copy_n(Verb.data(), n, Buffer);
  Buffer[n] = 0;
  return Buffer;
}

HWND WindowOf(gui::TWinControl* Owner) { return Owner ? Owner->Handle() : nullptr; }

}  // namespace

// Finds the menu item whose canonical name is the wanted verb and answers its command offset in
// both pointers. When no item matches, the pointers name copies of the verb's text in the two
// buffers, so the buffers must live until the command has been invoked. An empty verb leaves both
// pointers as the caller set them.
void VerbToMenuCommand(IContextMenu* ContextMenu, HMENU Menu, const std::u16string& Verb, const char*& AnsiVerb,
                       const char16_t*& WideVerb, char (&AnsiBuffer)[128], char16_t (&WideBuffer)[128]) {
  if (Verb.empty()) return;
  std::u16string wanted = Verb;
  const bool findDefault = Verb == u"VIRTUAL_DEFAULT";
  // UINT(-1) stands for no default item; the loop skips that id, so an ordinary verb never takes
  // the default branch.
  const UINT defaultId = findDefault ? GetMenuDefaultItem(Menu, FALSE, 0) : UINT(-1);
  const int count = ContextMenu ? GetMenuItemCount(Menu) : 0;
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(Menu, i);
    // Submenus report UINT(-1) and separators usually 0. Neither can be invoked, and 0 would wrap
    // around in id - 1.
    if (id == UINT(-1) || id == 0) continue;
    char16_t name[128] = {};
    const bool read = SUCCEEDED(
        ContextMenu->GetCommandString(id - 1, GCS_VERBW, nullptr, reinterpret_cast<char*>(name), 128));
    name[127] = 0;
    if (!read && id != defaultId) continue;
    // VIRTUAL_DEFAULT is not a name that any handler knows, so the default item's own name
    // replaces it and the comparison below can match.
    if (id == defaultId) wanted = name;
    if (CompareTextW(name, wanted) == 0 && !wanted.empty()) {
      // Offsets count from the first id given to QueryContextMenu, which InvokeVerb sets to 1: the
      // item with id 18 is command 17. The number travels in the pointer itself, with no text
      // behind it.
      AnsiVerb = MAKEINTRESOURCEA(WORD(id - 1));
      WideVerb = reinterpret_cast<const char16_t*>(uintptr_t(id - 1));
      return;
    }
  }
  // A handler may accept verbs that it does not list in the menu, so the text itself is tried.
  // WideToAnsi's result ends with this statement, which is why it has to be copied into the
  // caller's buffer.
  AnsiVerb = CopyVerb<char>(WideToAnsi(Verb), AnsiBuffer);
  WideVerb = CopyVerb<char16_t>(Verb, WideBuffer);
}

bool ClipboardHasPasteableData() {
  for (const char* format : {CFSTR_SHELLIDLIST, "FileGroupDescriptorW", "FileGroupDescriptor"})
    if (IsClipboardFormatAvailable(RegisterClipboardFormatA(format))) return true;
  return IsClipboardFormatAvailable(CF_HDROP);
}

// Asks the parent folder for one object that covers all the items. If that fails and there is
// exactly one item, this namespace's own folder is asked for a view object instead, which stands
// for the folder as a whole and so cannot serve a selection. Null means that neither had one.
template <class I>
ComPtr<I> TNamespace::UIObjectOf(const TPIDLArray& Items) {
  ComPtr<I> object;
  void** out = reinterpret_cast<void**>(object.ReleaseAndGetAddressOf());
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf();
      parent &&
      SUCCEEDED(parent->GetUIObjectOf(ShellOwnerWindow(), UINT(Items.size()), Items.data(), I::iid, nullptr, out)) &&
      object)
    return object;
  if (ComPtr<IShellFolder> own = ShellFolderIntf();
      Items.size() == 1 && own && SUCCEEDED(own->CreateViewObject(ShellOwnerWindow(), I::iid, out)) && object)
    return object;
  return nullptr;
}
// The template's body is in this file, so other source files can link only to the instantiations
// made here.
template ComPtr<IExtractIconA> TNamespace::UIObjectOf<IExtractIconA>(const TPIDLArray&);
template ComPtr<IExtractIconW> TNamespace::UIObjectOf<IExtractIconW>(const TPIDLArray&);

ComPtr<IContextMenu> TNamespace::ContextMenuIntf() { return ContextMenuForPIDLs({FRelativePIDL}); }

ComPtr<IContextMenu> TNamespace::ContextMenuForPIDLs(const TPIDLArray& PIDLs) {
  // The extended interface belongs to the previous menu. InvokeVerb prefers it when it is set, so
  // a leftover would run the verb on the wrong items.
  FCurrentContextMenu2 = nullptr;
  return PIDLs.empty() ? nullptr : UIObjectOf<IContextMenu>(PIDLs);
}

// Builds the items' context menu without showing it, looks the verb up there and invokes it. The
// PIDLs are relative to this item's parent folder, and an empty array means this item itself. The
// two menu members are set only while the call runs.
bool TNamespace::InvokeVerb(gui::TWinControl* Owner, const std::u16string& Verb, uint8_t ShiftMode,
                            const TPIDLArray& PIDLs) {
  if (!ParentShellFolderIntf()) return false;
  // ShiftMode 0 reads the key as it is now, 1 means not pressed, and any other value means
  // pressed.
  const bool shift = ShiftMode == 0 ? GetKeyState(VK_SHIFT) < 0 : ShiftMode != 1;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  FCurrentContextMenu = PIDLs.empty() ? ContextMenuIntf() : ContextMenuForPIDLs(PIDLs);
  if (!FCurrentContextMenu) return false;
  // The most derived menu interface serves the whole call.
  ComPtr<IContextMenu3> menu3;
  // IContextMenu3 derives from IContextMenu2, so it fits the same member; asking for it first
  // gives the richer interface when the handler has both.
  if (SUCCEEDED(FCurrentContextMenu.As(&menu3)) && menu3)
    FCurrentContextMenu2 = menu3;
  else if (ComPtr<IContextMenu2> menu2; SUCCEEDED(FCurrentContextMenu.As(&menu2)) && menu2)
    FCurrentContextMenu2 = menu2;
  IContextMenu* menu = FCurrentContextMenu2 ? FCurrentContextMenu2.Get() : FCurrentContextMenu.Get();
  HMENU popup = CreatePopupMenu();
  bool done = false;
  DWORD error = ERROR_SUCCESS;
  try {
    // Ids start at 1 so that 0 never names a command. VerbToMenuCommand's id - 1 depends on this
    // first id, and both must change together.
    menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_DEFAULTONLY | CMF_EXPLORE);
    char ansi[128] = {};
    char16_t wide[128] = {};
    CMINVOKECOMMANDINFOEX info;
    VerbToMenuCommand(menu, popup, Verb, info.lpVerb, info.lpVerbW, ansi, wide);
    // ASYNCOK lets the handler finish the work after InvokeCommand returns, so success can mean
    // only that the command was started.
    info.fMask = CMIC_MASK_ASYNCOK | (shift ? CMIC_MASK_SHIFT_DOWN : 0) | (control ? CMIC_MASK_CONTROL_DOWN : 0);
    info.hwnd = WindowOf(Owner);
    info.nShow = SW_SHOWNORMAL;
    const HRESULT hr = menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info));
    done = SUCCEEDED(hr);
    // The failure's Win32 error stays for the caller (GetLastError).
    if (!done) error = DWORD(FileErrorOfResult(hr));
  } catch (...) {
    // The popup is a bare handle that nothing else frees, and the menu members must not outlive
    // the call, so both are cleaned up before the exception goes on.
    DestroyMenu(popup);
    FCurrentContextMenu = nullptr;
    FCurrentContextMenu2 = nullptr;
    throw;
  }
  DestroyMenu(popup);
  FCurrentContextMenu = nullptr;
  FCurrentContextMenu2 = nullptr;
  // This comes last because destroying the menu and releasing the interfaces can change the
  // thread's last error.
  if (!done) SetLastError(error);
  return done;
}

// True when each namespace is a direct child of this item's parent, the condition for serving them
// all with one menu or data object of that folder. An empty array gives true.
bool TNamespace::AllSiblingsOf(const TNamespaceArray& Namespaces) {
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  TNamespace* parent = ParentNamespace();
  return std::all_of(Namespaces.begin(), Namespaces.end(), [&](TNamespace* ns) {
    // The desktop cannot be tested as a child of its parent, so a single item passes when its
    // absolute PIDL has one id, as a direct child of the desktop has, or when it is the desktop
    // itself.
    if (IsDesktop() && Namespaces.size() == 1) return pidls.ItemIDCount(ns->AbsolutePIDL()) == 1 || ns->IsDesktop();
    return parent && ILIsParentSafe(parent->AbsolutePIDL(), ns->AbsolutePIDL(), true);
  });
}

// Items of one folder go to InvokeVerb as relative PIDLs. Mixed parents go to MultiParentVerb,
// because a relative PIDL means something only to its own folder.
bool TNamespace::VerbOnItems(gui::TWinControl* Owner, const char16_t* Verb, uint8_t ShiftMode,
                             const TNamespaceArray& Namespaces, bool Allowed) {
  if (!Allowed) return false;
  if (!AllSiblingsOf(Namespaces)) return MultiParentVerb(Owner, Verb, ShiftMode, Namespaces);
  TPIDLArray pidls;
  NamespaceArrayToPIDLArray(Namespaces, pidls);
  return InvokeVerb(Owner, Verb, ShiftMode, pidls);
}

bool TNamespace::CopyItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces) {
  return VerbOnItems(Owner, u"copy", 0, Namespaces, CanCopyAll(Namespaces));
}

bool TNamespace::CutItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces) {
  return VerbOnItems(Owner, u"cut", 0, Namespaces, CanCutAll(Namespaces));
}

bool TNamespace::DeleteItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, uint8_t ShiftMode) {
  return VerbOnItems(Owner, u"delete", ShiftMode, Namespaces, CanDeleteAll(Namespaces));
}

bool TNamespace::PasteItems(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, bool AsShortcut) {
  if (!CanPasteAll(Namespaces)) return false;
  if (IsDesktop()) {
    // The desktop's items are pasted into the folder behind it; without one nothing is.
    if (!SpecialFolderDesktopDirectory) return false;
    std::vector<std::unique_ptr<TNamespace>> reparsed;
    TNamespaceArray targets;
    for (TNamespace* ns : Namespaces)
      if (PItemIDList pidl = ParsePathToPIDL(ns->DisplayNameForParsing(), ShellOwnerWindow(), false)) {
        // The targets array holds bare pointers, so these objects must stay alive until the nested
        // PasteItems has returned. Items whose parsing name gives no PIDL are left out.
        reparsed.push_back(std::make_unique<TNamespace>(pidl, nullptr));
        targets.push_back(reparsed.back().get());
      }
    return SpecialFolderDesktopDirectory->PasteItems(Owner, targets, AsShortcut);
  }
  // CanPasteAll has already been tested above, hence the fixed true.
  return VerbOnItems(Owner, AsShortcut ? u"pastelink" : u"paste", 0, Namespaces, true);
}

void TNamespace::ShowPropertySheet(gui::TWinControl* Owner) {
  if (HasPropSheet()) InvokeVerb(Owner, u"properties", 0, {});
}

void TNamespace::ShowPropertiesMulti(gui::TWinControl* Owner, const TNamespaceArray& Namespaces, bool,
                                     bool ForceVerb) {
  if (!CanShowPropertiesAll(Namespaces)) return;
  // ForceVerb skips the sibling test, and the relative PIDLs then go to this item's parent folder
  // whatever their own parents are.
  if (!ForceVerb && !AllSiblingsOf(Namespaces)) {
    MultiParentVerb(Owner, u"properties", 0, Namespaces);
    return;
  }
  TPIDLArray pidls;
  NamespaceArrayToPIDLArray(Namespaces, pidls);
  InvokeVerb(Owner, u"properties", 0, pidls);
}

namespace {
bool AllOf(const TNamespaceArray& Namespaces, bool (TNamespace::*Test)()) {
  // std::all_of is true for an empty range; the first test makes an empty selection fail, so no
  // verb is allowed on nothing.
  return !Namespaces.empty() && std::all_of(Namespaces.begin(), Namespaces.end(), [&](TNamespace* ns) { return (ns->*Test)(); });
}
}  // namespace

bool TNamespace::CanCopyAll(const TNamespaceArray& Namespaces) { return AllOf(Namespaces, &TNamespace::CanCopy); }
bool TNamespace::CanDeleteAll(const TNamespaceArray& Namespaces) { return AllOf(Namespaces, &TNamespace::CanDelete); }
bool TNamespace::CanShowPropertiesAll(const TNamespaceArray& Namespaces) {
  return AllOf(Namespaces, &TNamespace::HasPropSheet);
}

ComPtr<IDataObject> TNamespace::DataObjectForPIDLs(const TPIDLArray& PIDLs) {
  return UIObjectOf<IDataObject>(PIDLs.empty() ? TPIDLArray{FRelativePIDL} : PIDLs);
}

ComPtr<IDataObject> TNamespace::DataObjectForItems(const TNamespaceArray& Namespaces) {
  if (!AllSiblingsOf(Namespaces)) {
    // Items of several folders: the library's own object, rooted at the desktop.
    std::unique_ptr<gui::TList> list(NamespaceArrayToList(Namespaces));
    ComPtr<IDataObject> data;
    FillDataObject(list.get(), false, data);
    return data;
  }
  TPIDLArray pidls;
  NamespaceArrayToPIDLArray(Namespaces, pidls);
  return DataObjectForPIDLs(pidls);
}

// Turns the data object's id list into namespaces, drops duplicates where wanted and hands the
// file system paths to the shell as one delete operation. Any exception on the way ends as false.
bool DeleteDataObjectItems(IDataObject* DataObject, HWND OwnerWindow, bool AllowUndo, bool RemoveDuplicates) {
  try {
    // A list that does not hold together names nothing to delete.
    TCommonShellIDList ids;
    if (!ids.LoadFromDataObject(DataObject)) return false;
    std::vector<std::unique_ptr<TNamespace>> items;
    gui::TList list;
    for (int i = 0; i < ids.ChildCount(); ++i)
      if (PItemIDList pidl = ids.AbsolutePIDL(i)) {
        items.push_back(std::make_unique<TNamespace>(pidl, nullptr));
        list.Add(items.back().get());
      }
    bool strip = RemoveDuplicates;
    if (ComPtr<ICommonDataObject> own; SUCCEEDED(DataObject->QueryInterface(own.GetAddressOf())) && own)
      strip = (RemoveDuplicates || own->GetCheckDuplicates()) && !own->GetDuplicatesChecked();
    if (strip) StripDuplicateNamespaces(&list);
    std::u16string from;
    for (int i = 0; i < list.Count(); ++i)
      if (auto* ns = static_cast<TNamespace*>(list.Items(i)); ns->IsFileSystem()) from += ns->DisplayNameForParsing() + u'\0';
    // Items outside the file system cannot be deleted here: with none left, nothing was.
    if (from.empty()) return false;
    // pFrom is a list of strings: each path ends in a null and one more null ends the list.
    // Without it the shell would read on past the last path.
    from += u'\0';
    SHFILEOPSTRUCTW operation;
    operation.hwnd = OwnerWindow;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = u"";
    operation.fFlags = AllowUndo ? FOF_ALLOWUNDO : 0;
    return SHFileOperationW(&operation) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace shell
