#pragma once
// What the context menus' verbs do, each over the items the menu was made for: their data
// object (the paths the verbs act on), their folder (attributes, drop targets, renaming)
// and the owner window. Internal to the shell.
#include <string>
#include <vector>

#include "platform/win/com/ComPtr.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/shell/ContextMenu.h"

namespace win {

enum class MenuVerb { Open, Explore, Cut, Copy, Paste, PasteLink, Link, Delete, Rename, CopyAsPath, Properties,
                      NewFolder, Count };

// The items a menu stands for.
struct MenuItems {
  ComPtr<IShellFolder> Folder;
  std::string FolderList;             // the folder's absolute list, terminator included
  std::vector<std::string> Children;  // the items' lists below it, terminators included
  ComPtr<IDataObject> Data;           // the items' data object; null for a background
  HWND Owner = nullptr;
  // A folder view's own background menu offers paste and properties; the default folder menu of a
  // background has only "New", and its caller merges its own paste and properties items.
  bool ViewBackground = false;

  bool IsBackground() const { return Children.empty(); }
  std::vector<PCUITEMID_CHILD> ChildPointers() const;
};

// Carries out `verb`; `info` is the invoke record (flags, show command, parameters).
HRESULT RunVerb(MenuVerb verb, const MenuItems& items, const CMINVOKECOMMANDINFOEX& info);

// The drop target pasting goes to: the one folder item's, or the background folder's own;
// the folder's reason when it takes no drop (gone, no longer a folder).
HRESULT PasteTarget(const MenuItems& items, ComPtr<IDropTarget>& target);
// Whether the clipboard holds items that can be pasted.
bool ClipboardHasItems();

}  // namespace win
