#pragma once
// Internal: the menu objects behind HMENU, their layout and drawing, and the hooks the
// non-client code calls for the menu bar.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"
#include "platform/win/user/Menus.h"

namespace win::detail {

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
  HBITMAP bitmap = nullptr;
  RECT rect;  // laid out: window coordinates on a menu bar, client coordinates in a pop-up
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
  HWND window = nullptr;  // the window whose bar it is
};

// Lock held: the menu behind a handle, or null.
Menu* FindMenu(HMENU menu);

// Lock not held. A copy of a menu's items (nothing for a bad handle).
std::optional<std::vector<MenuItem>> MenuItems(HMENU menu);
// Stores the rectangles a layout gave the items, in order.
void StoreLayout(HMENU menu, const std::vector<RECT>& rects);
// Marks one item highlighted (MFS_HILITE) and clears the others; -1 clears all.
void SetHighlight(HMENU menu, int index);

// Layout and painting (lock not held). `owner` measures and draws the owner-drawn items.
SIZE LayoutPopup(HMENU menu, HWND owner);
void PaintPopup(HMENU menu, HWND owner, HDC dc, const RECT& client);
// The bar's rectangle in window coordinates (empty without a bar), laid out anew.
RECT LayoutMenuBar(HWND hwnd);
// Draws the window's menu bar; called by the non-client painting with the bar's rectangle.
void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar);
// Highlights one item of the window's menu bar (-1: none) and shows the change. Owner-drawn
// items that changed are drawn again by their owner into the window's DC, item by item, as
// the system does, so that a window painting its own frame shows them too; a change of other
// items draws the whole bar again. With hideAccelerators (a menu worked with the mouse) the
// owner is told to draw no accelerator underlines (ODS_NOACCEL).
void HighlightBarItem(HWND hwnd, HMENU bar, int index, bool hideAccelerators);
// The item at a point given in the coordinates the layout used; -1 when none.
int MenuItemAt(HMENU menu, POINT point);
// Whether an item can be chosen: enabled, not a separator.
bool Selectable(const MenuItem& item);

// Lock held. DestroyMenu for the window manager's own menus (a window's system menu).
void DestroyMenuLocked(HMENU menu);

// A press on a window's menu bar (the non-client code's HTMENU): runs the menu loop.
void TrackMenuBar(HWND hwnd, POINT screen);
// The menu bar worked from the keyboard (SC_KEYMENU): with key 0 its first item is
// selected and the loop waits for arrows, Enter and Escape; with a character, the item
// whose mnemonic it is opens (a beep when none has it).
void TrackMenuBarByKey(HWND hwnd, WCHAR key);

// A TrackPopupMenu flag of the window manager's own: the menu is a window's system menu
// (WM_INITMENUPOPUP says so in the high word of lParam).
inline constexpr UINT kTrackSystemMenu = 0x10000;

}  // namespace win::detail

namespace win::detail {

// The open pop-up window showing a menu during the menu loop, or null.
HWND PopupWindowOf(HMENU menu);

}  // namespace win::detail
