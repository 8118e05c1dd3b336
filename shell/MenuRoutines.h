#pragma once
// Helpers for platform menus reached by handle, and the library's warning box.
#include <string>

#include "platform/win/Types.h"

namespace shell {

inline constexpr int kNoCommandID = 0xFFFF;  // asks AddMenuItemW for a free command ID

// Whether any item of Menu, or of a submenu at any depth, carries command ID.
bool MenuHasCommandID(win::HMENU Menu, int ID);
// The first command ID from 1000 upward that Menu does not use.
int NextMenuID(win::HMENU Menu);
// Inserts a string item (or a separator for the caption "-") at Position (the end when
// negative) and answers the command ID it got: a free one for kNoCommandID, 0xFFFF for an
// item with a submenu, else ID.
int AddMenuItemW(win::HMENU Menu, const std::u16string& Caption, int Position, int ID, win::HMENU SubMenu,
                 bool Enabled, bool Checked, bool IsDefault);

void WarningMessageBoxW(win::HWND Owner, const std::u16string& Caption, const std::u16string& Text);

}  // namespace shell
