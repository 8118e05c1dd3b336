#pragma once
// A scratch tree for the shell's actions (a work folder with "a.txt" and "sub", a trash of
// its own), context menus of a folder's items or background, and reading what one put into a pop-up menu: each line as its verb ("-" for a
// separator, "New>" and the submenu's verbs in brackets), with "*" for the default and "~"
// for a grayed one.
#include <string>

#include <vector>

#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ContextMenu.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/Menus.h"

namespace win::testing {

inline constexpr UINT kFirstCommand = 1;

class ActionTree : public ShellTree {
protected:
  ActionTree() {
    env.Set("XDG_DATA_HOME", tree / "data");
    work = tree.Folder("home/work");
    tree.File("home/work/a.txt", "a");
    tree.Folder("home/work/sub");
  }

  std::string work;
};

inline std::string VerbOf(IContextMenu* menu, UINT id) {
  char verb[64] = "";
  return menu->GetCommandString(id - kFirstCommand, GCS_VERBA, nullptr, verb, sizeof verb) == S_OK ? verb : "?";
}

inline std::string MenuLines(IContextMenu* menu, HMENU popup) {
  std::string lines;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    if (!lines.empty()) lines += " ";
    if (HMENU sub = GetSubMenu(popup, i)) {
      lines += "New>[" + MenuLines(menu, sub) + "]";
      continue;
    }
    const UINT state = GetMenuState(popup, UINT(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      lines += "-";
      continue;
    }
    lines += VerbOf(menu, GetMenuItemID(popup, i));
    if (state & MF_DEFAULT) lines += "*";
    if (state & MF_GRAYED) lines += "~";
  }
  return lines;
}

// The position of the item carrying `verb` in `popup`, -1 when none.
inline int PositionOf(IContextMenu* menu, HMENU popup, const std::string& verb) {
  for (int i = 0; i < GetMenuItemCount(popup); ++i)
    if (!GetSubMenu(popup, i) && VerbOf(menu, GetMenuItemID(popup, i)) == verb) return i;
  return -1;
}

// The menu of the entries `names` of the folder at `path`; none: the folder's background.
inline ComPtr<IContextMenu> MenuOf(const std::string& path, const std::vector<std::string>& names, HWND owner = nullptr) {
  ComPtr<IShellFolder> folder = BindPath(path);
  std::vector<Pidl> items(names.size());
  std::vector<LPCITEMIDLIST> pointers;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Parse(folder.Get(), PosixPathToWide(names[i]), items[i]), S_OK) << names[i];
    pointers.push_back(items[i].get());
  }
  ComPtr<IContextMenu> menu;
  const HRESULT hr =
      names.empty() ? folder->CreateViewObject(owner, IID_IContextMenu, reinterpret_cast<void**>(menu.GetAddressOf()))
                    : folder->GetUIObjectOf(owner, UINT(pointers.size()), pointers.data(), IID_IContextMenu, nullptr,
                                            reinterpret_cast<void**>(menu.GetAddressOf()));
  EXPECT_EQ(hr, S_OK);
  return menu;
}

}  // namespace win::testing
