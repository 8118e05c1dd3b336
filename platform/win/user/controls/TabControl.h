#pragma once
// The tab control ("SysTabControl32"): a strip of tabs (or buttons) along one side of a
// page. Clicking a tab or pressing an arrow key offers the change to the parent with
// TCN_SELCHANGING (a non-zero answer keeps the old tab), then selects it and sends
// TCN_SELCHANGE; TCM_SETCURSEL selects without asking. A single row of tabs that does not
// fit scrolls, through an "msctls_updown32" child (id 1) at the strip's end.
// Not implemented: tool tips, multiple selection, hot tracking, fixed-width tabs.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* WC_TABCONTROLA = "SysTabControl32";

inline constexpr DWORD TCS_SCROLLOPPOSITE = 0x1, TCS_BOTTOM = 0x2, TCS_RIGHT = 0x2, TCS_MULTISELECT = 0x4,
                       TCS_FLATBUTTONS = 0x8, TCS_FORCEICONLEFT = 0x10, TCS_FORCELABELLEFT = 0x20,
                       TCS_HOTTRACK = 0x40, TCS_VERTICAL = 0x80, TCS_TABS = 0x0, TCS_BUTTONS = 0x100,
                       TCS_SINGLELINE = 0x0, TCS_MULTILINE = 0x200, TCS_RAGGEDRIGHT = 0x800,
                       TCS_FOCUSONBUTTONDOWN = 0x1000, TCS_OWNERDRAWFIXED = 0x2000, TCS_FOCUSNEVER = 0x8000;
inline constexpr UINT TCM_GETIMAGELIST = 0x1302, TCM_SETIMAGELIST = 0x1303, TCM_GETITEMCOUNT = 0x1304,
                      TCM_GETITEMA = 0x1305, TCM_SETITEMA = 0x1306, TCM_INSERTITEMA = 0x1307,
                      TCM_DELETEITEM = 0x1308, TCM_DELETEALLITEMS = 0x1309, TCM_GETITEMRECT = 0x130A,
                      TCM_GETCURSEL = 0x130B, TCM_SETCURSEL = 0x130C, TCM_HITTEST = 0x130D,
                      TCM_ADJUSTRECT = 0x1328, TCM_GETROWCOUNT = 0x132C, TCM_GETCURFOCUS = 0x132F,
                      TCM_SETCURFOCUS = 0x1330;
inline constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_RTLREADING = 0x4, TCIF_PARAM = 0x8, TCIF_STATE = 0x10;
inline constexpr DWORD TCIS_BUTTONPRESSED = 0x1, TCIS_HIGHLIGHTED = 0x2;
inline constexpr UINT TCHT_NOWHERE = 0x1, TCHT_ONITEMICON = 0x2, TCHT_ONITEMLABEL = 0x4,
                      TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
inline constexpr UINT TCN_KEYDOWN = UINT(-550), TCN_SELCHANGE = UINT(-551), TCN_SELCHANGING = UINT(-552);
inline constexpr UINT ODT_TAB = 101;

// Tab items carry 8-bit (UTF-8) text.
struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};

}  // namespace win
