#pragma once
// Menus: menu bars (CreateMenu, attached to a window with SetMenu and drawn in its
// non-client area) and pop-up menus (CreatePopupMenu), items with text, separators,
// check marks, sub-menus and owner drawing; TrackPopupMenu and clicks on the bar run the
// modal menu loop, whose pop-up windows are of class "#32768" (atom 0x8000). The owner
// window hears WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MEASUREITEM, WM_DRAWITEM,
// WM_ENTERMENULOOP/WM_EXITMENULOOP and, for the chosen item, WM_COMMAND.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowClass.h"

namespace win {

inline constexpr ATOM WC_MENU_ATOM = 0x8000;
inline constexpr UINT MN_GETHMENU = 0x01E1;  // to a pop-up menu window: its HMENU

inline constexpr UINT MF_INSERT = 0x0, MF_CHANGE = 0x80, MF_APPEND = 0x100, MF_DELETE = 0x200, MF_REMOVE = 0x1000,
                      MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_SEPARATOR = 0x800, MF_ENABLED = 0x0,
                      MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_UNCHECKED = 0x0, MF_CHECKED = 0x8,
                      MF_USECHECKBITMAPS = 0x200, MF_STRING = 0x0, MF_BITMAP = 0x4, MF_OWNERDRAW = 0x100,
                      MF_POPUP = 0x10, MF_MENUBARBREAK = 0x20, MF_MENUBREAK = 0x40, MF_UNHILITE = 0x0,
                      MF_HILITE = 0x80, MF_DEFAULT = 0x1000, MF_SYSMENU = 0x2000, MF_HELP = 0x4000,
                      MF_RIGHTJUSTIFY = 0x4000, MF_MOUSESELECT = 0x8000;
inline constexpr UINT MFT_STRING = 0x0, MFT_BITMAP = 0x4, MFT_MENUBARBREAK = 0x20, MFT_MENUBREAK = 0x40,
                      MFT_OWNERDRAW = 0x100, MFT_RADIOCHECK = 0x200, MFT_SEPARATOR = 0x800, MFT_RIGHTORDER = 0x2000,
                      MFT_RIGHTJUSTIFY = 0x4000;
inline constexpr UINT MFS_ENABLED = 0x0, MFS_GRAYED = 0x3, MFS_DISABLED = 0x3, MFS_UNCHECKED = 0x0,
                      MFS_CHECKED = 0x8, MFS_UNHILITE = 0x0, MFS_HILITE = 0x80, MFS_DEFAULT = 0x1000;
inline constexpr UINT MIIM_STATE = 0x1, MIIM_ID = 0x2, MIIM_SUBMENU = 0x4, MIIM_CHECKMARKS = 0x8, MIIM_TYPE = 0x10,
                      MIIM_DATA = 0x20, MIIM_STRING = 0x40, MIIM_BITMAP = 0x80, MIIM_FTYPE = 0x100;
inline constexpr UINT GMDI_USEDISABLED = 0x1, GMDI_GOINTOPOPUPS = 0x2;

inline constexpr UINT TPM_LEFTBUTTON = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_LEFTALIGN = 0x0, TPM_CENTERALIGN = 0x4,
                      TPM_RIGHTALIGN = 0x8, TPM_TOPALIGN = 0x0, TPM_VCENTERALIGN = 0x10, TPM_BOTTOMALIGN = 0x20,
                      TPM_HORIZONTAL = 0x0, TPM_VERTICAL = 0x40, TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100,
                      TPM_LAYOUTRTL = 0x8000, TPM_HORPOSANIMATION = 0x400, TPM_HORNEGANIMATION = 0x800,
                      TPM_VERPOSANIMATION = 0x1000, TPM_VERNEGANIMATION = 0x2000, TPM_NOANIMATION = 0x4000;

template <typename Char>
struct MENUITEMINFOT {
  UINT cbSize = sizeof(MENUITEMINFOT);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  ULONG_PTR dwItemData = 0;
  Char* dwTypeData = nullptr;  // the text; when reading, a buffer of cch characters (null: only cch is set)
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFOA = MENUITEMINFOT<char>;
using MENUITEMINFOW = MENUITEMINFOT<WCHAR>;
using MENUITEMINFO = MENUITEMINFOA;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `item` is a command id (MF_BYCOMMAND, found in sub-menus too) or a position
// (MF_BYPOSITION). With MF_POPUP, idOrSubMenu is the sub-menu; with MF_OWNERDRAW, `text`
// is the item's data value; with MF_BITMAP, its HBITMAP.
BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const char* text);
BOOL AppendMenuW(HMENU menu, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text);
BOOL InsertMenuA(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const char* text);
BOOL InsertMenuW(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text);
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const char* text);
BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, uintptr_t idOrSubMenu, const WCHAR* text);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);  // keeps the sub-menu
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);  // destroys the sub-menu
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);

int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a sub-menu or a bad position
HMENU GetSubMenu(HMENU menu, int position);
// MF_* state and type bits; a sub-menu has MF_POPUP and its item count in the high byte.
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int bufferSize, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, WCHAR* buffer, int bufferSize, UINT flags);
// The previous MF_ENABLED/MF_GRAYED/MF_DISABLED state, -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The previous MF_CHECKED/MF_UNCHECKED state, -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);  // -1 clears it
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

BOOL SetMenu(HWND hwnd, HMENU menu);  // the window's frame makes room for the bar
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// Screen rectangle of an item of a window's menu bar, or of an open pop-up menu (hwnd 0).
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// The position of the item under a screen point, -1 when none.
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen);

// Runs the menu loop for a pop-up menu at (x, y). With TPM_RETURNCMD it answers the
// chosen command (0 when none); otherwise it posts WM_COMMAND to `owner` and answers
// whether an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Ends the calling thread's menu loop as cancelled.
BOOL EndMenu();

}  // namespace win
