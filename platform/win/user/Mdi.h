#pragma once
// Multiple-document windows. A frame window holds an "MDIClient" window (made with a
// CLIENTCREATESTRUCT), which holds the document windows, its MDI children
// (WS_EX_MDICHILD). The client makes, activates, maximises, restores, tiles, cascades and
// destroys them on its WM_MDI* messages; the frame's procedure hands what it does not
// handle to DefFrameProc and each child's to DefMDIChildProc.
//
// The active child is the front one; "next" is the one behind it. A maximised child fills
// the client with its caption hidden, and the frame's menu bar shows its icon (opening its
// system menu) on the left and its minimise, restore and close buttons on the right; the
// maximised state passes to whichever child becomes active. The window menu named by the
// client (or WM_MDISETMENU) lists the children, the active one checked; choosing one
// activates it. The client shows scroll bars while children lie outside it.
//
// Not here: the "More Windows..." dialog (the list shows the first nine children),
// MDIS_ALLCHILDSTYLES, keyboard accelerators (Ctrl+F6, Ctrl+F4).
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"

namespace win {

inline constexpr const char* MDICLIENTA = "MDIClient";

inline constexpr UINT WM_MDICREATE = 0x0220, WM_MDIDESTROY = 0x0221, WM_MDIACTIVATE = 0x0222,
                      WM_MDIRESTORE = 0x0223, WM_MDINEXT = 0x0224, WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226,
                      WM_MDICASCADE = 0x0227, WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229,
                      WM_MDISETMENU = 0x0230, WM_MDIREFRESHMENU = 0x0234;
// A child moved or sized: the client works out its scroll bars again.
inline constexpr UINT WM_MDICALCCHILDSCROLL = 0x003F;
// WM_MDITILE's wParam.
inline constexpr UINT MDITILE_VERTICAL = 0x0, MDITILE_HORIZONTAL = 0x1, MDITILE_SKIPDISABLED = 0x2;

// The menu-bar items of a maximised child (MFT_BITMAP items of the frame's menu).
inline const HBITMAP HBMMENU_SYSTEM = reinterpret_cast<HBITMAP>(1);
inline const HBITMAP HBMMENU_MBAR_RESTORE = reinterpret_cast<HBITMAP>(2);
inline const HBITMAP HBMMENU_MBAR_MINIMIZE = reinterpret_cast<HBITMAP>(3);
inline const HBITMAP HBMMENU_MBAR_CLOSE = reinterpret_cast<HBITMAP>(5);

// CreateWindowEx's lpParam for an "MDIClient": the window menu that lists the children
// (may be null) and the command id of the first child; the others follow.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};

// WM_MDICREATE's lParam; it reaches the child's WM_CREATE as lpCreateParams. CW_USEDEFAULT
// places and sizes a child by the cascade. WS_MAXIMIZE makes it maximised, WS_VISIBLE is
// implied.
struct MDICREATESTRUCTW {
  const WCHAR* szClass;
  const WCHAR* szTitle;
  HINSTANCE hOwner;
  int x, y, cx, cy;
  DWORD style;
  LPARAM lParam;
};

// Registers "MDIClient" once (RegisterSystemControlClasses does too).
void RegisterMdiClientClass();

// The default handling of the frame's messages: WM_COMMAND for the window list and the
// maximised child's buttons and system menu, the client kept filling the frame's client
// area on WM_SIZE, the frame's caption showing the maximised child's title. `client` may
// be null (then it is DefWindowProc).
LRESULT DefFrameProcW(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling of a child's messages: activation, maximising and restoring through
// the client, closing, its title in the window list, the client's scroll bars when it
// moves. For a window that is not an MDI child it is DefWindowProc.
LRESULT DefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win
