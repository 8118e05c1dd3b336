#pragma once
// The window menu ("system menu") of a window with WS_SYSMENU: Restore, Move, Size,
// Minimize, Maximize and Close (Alt+F4), each enabled as the window's border icons and
// state allow, Close the default. It opens from the caption's icon, from a right click on
// the caption and from Alt+Space; the chosen item comes back to the window as
// WM_SYSCOMMAND. Each window has its own copy, which GetSystemMenu hands out for changing
// (a skin draws or extends it; commands it adds arrive as WM_SYSCOMMAND too).
//
// Not here: the "small" menu of windows without sizing boxes (their items stay, greyed),
// keyboard moving and sizing after Move and Size (they track the mouse).
#include "platform/win/Types.h"

namespace win {

// The window's system menu, made on first use (null for a bad handle and for a window
// without WS_SYSMENU). With `revert`, a
// copy changed by the caller is dropped so the next call makes it afresh, and null is
// answered.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

}  // namespace win

namespace win::detail {

// Opens the window's system menu with its top-left corner at a screen point and sends the
// chosen command to the window. TPM_RIGHTBUTTON lets the right button choose.
void TrackSystemMenu(HWND hwnd, POINT screen, UINT flags);
// Where the menu opens from the keyboard and from the icon: under the caption's icon.
POINT SystemMenuOrigin(HWND hwnd);
// Draws the window's small icon (its own, its class's, or the application icon) centred
// in `rect` (window coordinates of `dc`).
void DrawCaptionIcon(HWND hwnd, HDC dc, const RECT& rect);

}  // namespace win::detail
