#pragma once
// The system's list box ("ListBox"): a column of items, single, multiple or extended
// selection, keyboard and type-ahead, vertical scrolling, fixed-height owner drawing.
// Item strings travel as UTF-16 from W callers and as 8-bit text (UTF-8) from A callers.
// Indexes out of range answer LB_ERR.
#include "platform/win/Types.h"

namespace win {

inline constexpr const char* WC_LISTBOXA = "ListBox";

inline constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_NOREDRAW = 0x4, LBS_MULTIPLESEL = 0x8,
                       LBS_OWNERDRAWFIXED = 0x10, LBS_HASSTRINGS = 0x40, LBS_NOINTEGRALHEIGHT = 0x100,
                       LBS_WANTKEYBOARDINPUT = 0x400, LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000,
                       LBS_NOSEL = 0x4000;
// LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER.
inline constexpr DWORD LBS_STANDARD = 0x00A00003;

inline constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
                      LB_RESETCONTENT = 0x0184, LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187,
                      LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B,
                      LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F,
                      LB_GETSELCOUNT = 0x0190, LB_GETSELITEMS = 0x0191, LB_SETTOPINDEX = 0x0197,
                      LB_GETITEMRECT = 0x0198, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A,
                      LB_SETANCHORINDEX = 0x019C, LB_GETANCHORINDEX = 0x019D, LB_SETCARETINDEX = 0x019E,
                      LB_GETCARETINDEX = 0x019F, LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1,
                      LB_FINDSTRINGEXACT = 0x01A2, LB_ITEMFROMPOINT = 0x01A9;
inline constexpr LRESULT LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2;

// Notifications, sent with WM_COMMAND (LBS_NOTIFY for LBN_SELCHANGE and LBN_DBLCLK).
inline constexpr WORD LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// Asked of the parent by an LBS_WANTKEYBOARDINPUT list: wParam = MAKEWPARAM(key or char,
// caret index), lParam = the list. -2 means handled, -1 do the default, else go to that item.
inline constexpr UINT WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F;

}  // namespace win
