// The menu of a folder's empty area: the shell's own, with the library's Paste and Paste
// Shortcut above it and Properties below, and the item its "New" submenu made found by
// listing the folder before and after the menu.
#include <algorithm>

#include "platform/win/user/Menus.h"
#include "shell/CommonResources.h"
#include "shell/MenuRoutines.h"
#include "shell/ShellContextMenu.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

// A popup menu of one item.
std::unique_ptr<gui::TPopupMenu> OneItemMenu(const std::u16string& Caption, gui::TNotifyEvent OnClick) {
  // Each item lives in a popup of its own because MergeMenuItems takes a whole popup; this lets
  // Paste, Paste Shortcut and Properties be merged separately.
  auto menu = std::make_unique<gui::TPopupMenu>(nullptr);
  auto* item = new gui::TMenuItem(menu.get());
  item->SetCaption(WideToAnsi(Caption));
  item->OnClick = std::move(OnClick);
  menu->Items()->Add(item);
  return menu;
}

gui::TMenuItem* OnlyItem(const std::unique_ptr<gui::TPopupMenu>& Menu) { return Menu->Items()->Items(0); }

}  // namespace

// The three popups are built once, with handlers bound to this object, and are merged into the
// shell's menu each time it is shown.
TCommonShellBackgroundContextMenu::TCommonShellBackgroundContextMenu(gui::TComponent* AOwner)
    : TCommonShellContextMenu(AOwner),
      FPasteMenu(OneItemMenu(STR_PASTE, gui::Bind(this, &TCommonShellBackgroundContextMenu::PasteClick))),
      FPasteShortCutMenu(
          OneItemMenu(STR_PASTESHORTCUT, gui::Bind(this, &TCommonShellBackgroundContextMenu::PasteShortCutClick))),
      FPropertiesMenu(
          OneItemMenu(STR_PROPERTIES, gui::Bind(this, &TCommonShellBackgroundContextMenu::PropertiesClick))) {}

TCommonShellBackgroundContextMenu::~TCommonShellBackgroundContextMenu() = default;

// The folder is not consulted: the class keys are emptied and the flags select the keys for a
// directory background. Copying and moving are off because the menu stands for a folder's empty
// area, not for selected items.
void TCommonShellBackgroundContextMenu::SetupClassKeys(TNamespace*) {
  FCanCopy = FCanMove = false;
  FClassKeys.clear();
  PasteMenuItem = true;
  FClassKeyFlags = ckDirectoryBackground | ckItemMenu;
}

bool TCommonShellBackgroundContextMenu::ShowBackgroundMenu(gui::TWinControl* Owner, TNamespace* Folder,
                                                           const POINT* Point) {
  // Set only while the menu is up. The hooks and click handlers below read it, so they work on
  // this folder during ShowShellMenu and do nothing, or show a disabled item, once it is null
  // again.
  FMenuFolder = Folder;
  FItems.clear();
  bool done = false;
  if (Folder && Folder->IsFolder()) {
    RenameMenuItem = true;
    SetupClassKeys(Folder);
    // The folder itself is passed with a child count of 0, as no item in it is selected.
    done = ShowShellMenu(Owner, Folder->AbsolutePIDL(), 0, Point, u"", {});
  }
  HideOwnerControl();
  FMenuFolder = nullptr;
  return done;
}

void TCommonShellBackgroundContextMenu::DoMenuMergeTop(HMENU Menu, UINT IndexMenu, UINT& CmdFirst, UINT CmdLast,
                                                       TShellContextMenuFlags Flags) {
  // The clipboard is checked each time the menu opens, as its contents may have changed since the
  // last time.
  const bool pasteable = ClipboardHasPasteableData();
  OnlyItem(FPasteMenu)->SetEnabled(pasteable);
  OnlyItem(FPasteShortCutMenu)->SetEnabled(pasteable);
  // Each insertion goes in front of the one before: separator, Paste Shortcut, Paste,
  // separator, then the shell's items.
  if (ShowPasteItem || ShowPasteShortCutItem) {
    AddMenuItemW(Menu, u"-", int(IndexMenu), 0, nullptr, true, false, false);
    // CmdFirst is a reference and takes the value each merge returns, so the next merge, here or
    // in the base class, starts from there.
    if (ShowPasteItem) CmdFirst = MergeMenuItems(FPasteMenu.get(), Menu, CmdFirst, CmdLast, IndexMenu);
    if (ShowPasteShortCutItem) CmdFirst = MergeMenuItems(FPasteShortCutMenu.get(), Menu, CmdFirst, CmdLast, IndexMenu);
    AddMenuItemW(Menu, u"-", int(IndexMenu), 0, nullptr, true, false, false);
  }
  TCommonShellContextMenu::DoMenuMergeTop(Menu, IndexMenu, CmdFirst, CmdLast, Flags);
}

void TCommonShellBackgroundContextMenu::DoMenuMergeBottom(HMENU Menu, UINT IndexMenu, UINT& CmdFirst, UINT CmdLast,
                                                          TShellContextMenuFlags Flags) {
  if (ShowPropertiesItem) {
    OnlyItem(FPropertiesMenu)->SetEnabled(FMenuFolder && FMenuFolder->HasPropSheet());
    // The end is taken before the merge and used twice. With 7 items, Properties goes in at 7; the
    // separator, also put at 7, then pushes it to 8 and ends up above it.
    const int end = GetMenuItemCount(Menu);
    CmdFirst = MergeMenuItems(FPropertiesMenu.get(), Menu, CmdFirst, CmdLast, UINT(end));
    AddMenuItemW(Menu, u"-", end, 0, nullptr, true, false, false);
  }
  TCommonShellContextMenu::DoMenuMergeBottom(Menu, IndexMenu, CmdFirst, CmdLast, Flags);
}

// FMenuFolder must not be null here; DoShow and DoHide test it before they call.
void TCommonShellBackgroundContextMenu::ListChildren(TCommonPIDLList& List) {
  List.Clear();
  FMenuFolder->EnumerateChildren(
      nullptr, true, true, true,
      [&](HWND, PItemIDList pidl, TNamespace*, void*, bool&) {
        List.Add(pidl);
        return true;
      },
      nullptr);
}

void TCommonShellBackgroundContextMenu::DoShow() {
  // The first listing has to be taken before the base class goes on with showing the menu, or an
  // item made from it could already be in the list.
  if (AutoDetectNewItem && FMenuFolder) ListChildren(FChildrenBefore);
  TCommonShellContextMenu::DoShow();
}

void TCommonShellBackgroundContextMenu::DoHide() {
  if (AutoDetectNewItem && FMenuFolder) {
    ListChildren(FChildrenAfter);
    // Only a growth of exactly one is taken as a new item: 5 entries becoming 6 is reported, 5
    // becoming 7 is not, as there would be no telling which one the menu made.
    if (FChildrenAfter.Count() == FChildrenBefore.Count() + 1) {
      ComPtr<IShellFolder> folder = FMenuFolder->ShellFolderIntf();
      std::vector<PItemIDList> before, after;
      for (int i = 0; i < FChildrenBefore.Count(); ++i) before.push_back(FChildrenBefore.Items(i));
      for (int i = 0; i < FChildrenAfter.Count(); ++i) after.push_back(FChildrenAfter.Items(i));
      const auto less = [&](PItemIDList a, PItemIDList b) {
        // CompareIDs puts its answer in the low 16 bits of the HRESULT as a signed number; the
        // cast to short brings the sign back, so 0xFFFF reads as -1, meaning that a comes first.
        return folder && short(HRESULT_CODE(folder->CompareIDs(0, a, b))) < 0;
      };
      // The two listings need not come in the same order; sorting both by one rule lines them up.
      // Before a, c and after a, b, c first differ at index 1, which gives b. With a, c, d no pair
      // differs and the walk stops at the extra entry d, which exists because the second list is
      // one longer.
      std::sort(before.begin(), before.end(), less);
      std::sort(after.begin(), after.end(), less);
      // The first place the lists differ, or the extra last entry, is the new item.
      const auto differs = std::mismatch(before.begin(), before.end(), after.begin(),
                                         [&](PItemIDList a, PItemIDList b) { return !less(a, b) && !less(b, a); });
      // Built on a copy of the entry, since both lists are cleared below. The object is deleted
      // once DoNewItem returns, so an OnNewItem handler must not keep the pointer.
      std::unique_ptr<TNamespace> made(
          new TNamespace(GlobalPIDLManager->DuplicatePIDL(*differs.second), FMenuFolder));
      DoNewItem(made.get());
    }
    // Cleared whether or not an item was found, so that no entries are held until the next menu.
    FChildrenBefore.Clear();
    FChildrenAfter.Clear();
  }
  TCommonShellContextMenu::DoHide();
}

void TCommonShellBackgroundContextMenu::DoNewItem(TNamespace* NS) {
  if (OnNewItem) OnNewItem(this, NS);
}

// Both paste handlers make the same call; the last argument, true in the other one, asks for
// shortcuts instead of the items themselves.
void TCommonShellBackgroundContextMenu::PasteClick(gui::TObject*) {
  if (FMenuFolder) FMenuFolder->PasteItems(OwnerControl(), {FMenuFolder}, false);
}

void TCommonShellBackgroundContextMenu::PasteShortCutClick(gui::TObject*) {
  if (FMenuFolder) FMenuFolder->PasteItems(OwnerControl(), {FMenuFolder}, true);
}

void TCommonShellBackgroundContextMenu::PropertiesClick(gui::TObject*) {
  if (FMenuFolder) FMenuFolder->ShowPropertySheet(OwnerControl());
}

}  // namespace shell
