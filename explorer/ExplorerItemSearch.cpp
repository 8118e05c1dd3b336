// Finding the desktop's and My Computer's items by the names the user sees, for controls
// where a name is typed.
#include "explorer/ExplorerTree.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace vet {

namespace {

// A new item on a copy of the PIDL of Folder's first child folder shown as Name (case
// ignored); nil when there is none.
shell::TNamespace* ChildFolderByName(shell::TNamespace* Folder, win::HWND Window, const std::u16string& Name) {
  if (!Folder) return nullptr;
  shell::TNamespace* found = nullptr;
  Folder->EnumerateChildren(
      Window, true, false, false,
      [&](win::HWND, shell::PItemIDList APIDL, shell::TNamespace* AParent, void*, bool& Terminate) {
        shell::TNamespace child(APIDL, AParent);
        if (shell::CompareTextW(child.DisplayNameNormal(), Name) != 0) return false;
        found = new shell::TNamespace(shell::GlobalPIDLManager->DuplicatePIDL(child.AbsolutePIDL()), nullptr);
        Terminate = true;
        return true;
      },
      nullptr);
  return found;
}

}  // namespace

bool TCustomVirtualExplorerTree::FindDesktopItemByName(win::HWND Window, const std::u16string& Name,
                                                       shell::TNamespace*& Namespace) {
  delete Namespace;
  Namespace = nullptr;
  shell::TNamespace* desktop = shell::SpecialFolderDesktop;
  if (!desktop) return false;
  // The caller owns what it gets, the desktop included: a copy, never the library's own.
  if (shell::CompareTextW(Name, desktop->DisplayNameNormal()) == 0)
    Namespace = desktop->CloneNamespace(true);
  else
    Namespace = ChildFolderByName(desktop, Window, Name);
  return Namespace != nullptr;
}

bool TCustomVirtualExplorerTree::FindDesktopOrDriveItemByName(win::HWND Window, const std::u16string& Name,
                                                              shell::TNamespace*& Namespace) {
  delete Namespace;
  Namespace = ChildFolderByName(shell::SpecialFolderDesktop, Window, Name);
  if (!Namespace) Namespace = ChildFolderByName(shell::SpecialFolderDrives, Window, Name);
  return Namespace != nullptr;
}

}  // namespace vet
