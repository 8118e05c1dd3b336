/*
 * Searches and extends platform menus by handle, with wide calls where the platform has them and
 * 8-bit ones elsewhere. AddMenuItemW fills one wide item description, takes a free ID from
 * NextMenuID when asked to, and converts the description only if the wide insert cannot be used.
 */
#include "shell/MenuRoutines.h"

#include "platform/win/user/Menus.h"
#include "platform/win/user/MessageBox.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

constexpr int kFirstMenuID = 1000;

// Searches depth first: an item's own ID is tested before its submenu. An item whose information
// cannot be read is skipped with everything below it.
template <class Char, class GetInfo>
bool HasCommandID(HMENU menu, int id, GetInfo getInfo) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOT<Char> info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!getInfo(menu, UINT(i), TRUE, &info)) continue;
    if (int(info.wID) == id) return true;
    if (info.hSubMenu && HasCommandID<Char>(info.hSubMenu, id, getInfo)) return true;
  }
  return false;
}

}  // namespace

bool MenuHasCommandID(HMENU Menu, int ID) {
  return IsUnicodePlatform() ? HasCommandID<WCHAR>(Menu, ID, &GetMenuItemInfoW)
                             : HasCommandID<char>(Menu, ID, &GetMenuItemInfoA);
}

// With 1000 and 1001 taken anywhere in the menu tree the answer is 1002. Nothing is reserved, so
// the item must be inserted before the next request.
int NextMenuID(HMENU Menu) {
  int id = kFirstMenuID;
  while (MenuHasCommandID(Menu, id)) ++id;
  return id;
}

int AddMenuItemW(HMENU Menu, const std::u16string& Caption, int Position, int ID, HMENU SubMenu, bool Enabled,
                 bool Checked, bool IsDefault) {
  MENUITEMINFOW info;
  info.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
  std::u16string caption = Caption;
  if (Caption == u"-") {
    info.fType = MFT_SEPARATOR;
    info.wID = 0xFFFF;
  } else {
    info.fType = MFT_STRING;
    info.dwTypeData = caption.data();
    info.cch = UINT(caption.size());
    if (!Enabled) info.fState |= MFS_DISABLED | MFS_GRAYED;
    if (Checked) info.fState |= MFS_CHECKED;
    if (IsDefault) info.fState |= MFS_DEFAULT;
    if (SubMenu) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = SubMenu;
    }
    // The request for a free ID is tested first, so it also wins for an item with a submenu.
    info.wID = ID == kNoCommandID ? UINT(NextMenuID(Menu)) : SubMenu ? 0xFFFF : UINT(ID);
  }
  // Positions count from 0, so the item count is the place after the last item.
  const UINT position = Position < 0 ? UINT(GetMenuItemCount(Menu)) : UINT(Position);
  if (IsUnicodePlatform() && PlatformFunctions.InsertMenuItemW) {
    PlatformFunctions.InsertMenuItemW(Menu, position, TRUE, &info);
  } else {
    // The item description only points at this string, which must therefore live until
    // InsertMenuItemA returns.
    std::string ansi = WideToAnsi(caption);
    MENUITEMINFOA a;
    a.fMask = info.fMask;
    a.fType = info.fType;
    a.fState = info.fState;
    a.wID = info.wID;
    a.hSubMenu = info.hSubMenu;
    a.dwTypeData = info.fType == MFT_STRING ? ansi.data() : nullptr;
    a.cch = UINT(ansi.size());
    InsertMenuItemA(Menu, position, TRUE, &a);
  }
  return int(info.wID);
}

void WarningMessageBoxW(HWND Owner, const std::u16string& Caption, const std::u16string& Text) {
  if (IsUnicodePlatform())
    MessageBoxW(Owner, Text.c_str(), Caption.c_str(), MB_ICONWARNING);
  else
    MessageBoxA(Owner, WideToAnsi(Text).c_str(), WideToAnsi(Caption).c_str(), MB_ICONWARNING);
}

}  // namespace shell
