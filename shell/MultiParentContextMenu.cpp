// The menu of selected items, of one folder or several: class keys by the first item, the
// menu of them all from the desktop, shown or run for a verb unseen.
#include "shell/ShellContextMenu.h"
#include "shell/WideStrings.h"

namespace shell {

void TCommonShellMultiParentContextMenu::SetupClassKeys(TNamespace* NS) {
  FClassKeys.clear();
  FClassKeyFlags = ckAllFilesystemObjects | ckAsterisk | ckItemMenu;
  if (!NS) return;
  if (NS->IsFolder()) {
    FClassKeyFlags = ckFolder | ckItemMenu;
    return;
  }
  // The extension, dot included, names the item's own class.
  const std::u16string name = NS->DisplayNameForParsing();
  const size_t dot = name.find_last_of(u".\\/");
  if (dot != std::u16string::npos && name[dot] == u'.') FClassKeys.insert(WideToAnsi(name.substr(dot)));
}

bool TCommonShellMultiParentContextMenu::ShowMultiMenu(gui::TWinControl* Owner, const TNamespaceArray& Items,
                                                       uint8_t ExtendedMode, const std::string& Verb) {
  FMenuFolder = nullptr;
  FItems = Items;
  RenameMenuItem = true;
  ShortCutMenuItem = false;
  PasteMenuItem = false;
  SetupClassKeys(Items.empty() ? nullptr : Items.front());
  TPIDLArray pidls;
  PrepareItems(Items, pidls);
  const bool done = ShowShellMenu(Owner, nullptr, ExtendedMode, nullptr, AnsiToWide(Verb), pidls);
  HideOwnerControl();
  return done;
}

bool TCommonShellMultiParentContextMenu::ShowItemsMenu(gui::TWinControl* Owner, TNamespace* Folder,
                                                       const win::POINT* Point, const TNamespaceArray& Items) {
  FMenuFolder = Folder;
  FItems = Items;
  SetupClassKeys(Folder);
  TPIDLArray pidls;
  PrepareItems(Items, pidls);
  const bool done = ShowShellMenu(Owner, nullptr, 0, Point, u"", pidls);
  HideOwnerControl();
  FMenuFolder = nullptr;
  return done;
}

}  // namespace shell
