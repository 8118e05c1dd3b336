#pragma once
// The tool bar ("ToolbarWindow32"): a row of buttons with images from image lists (normal,
// hot and disabled), optional text below the image or, with TBSTYLE_LIST, beside it, and
// separators; TBSTYLE_WRAPABLE wraps the row to the window's width. A click sends
// WM_COMMAND (BN_CLICKED) with the button's command; check buttons toggle first (a check
// group keeps one checked); drop-down buttons send TBN_DROPDOWN when pressed. Flat tool bars
// track the hot button under the mouse.
// Not implemented: customisation, tool tips, drag and drop, bitmaps added with TB_ADDBITMAP.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* TOOLBARCLASSNAMEA = "ToolbarWindow32";

inline constexpr UINT TB_ENABLEBUTTON = 0x0401, TB_CHECKBUTTON = 0x0402, TB_PRESSBUTTON = 0x0403,
                      TB_HIDEBUTTON = 0x0404, TB_INDETERMINATE = 0x0405, TB_ISBUTTONENABLED = 0x0409,
                      TB_ISBUTTONCHECKED = 0x040A, TB_ISBUTTONPRESSED = 0x040B, TB_ISBUTTONHIDDEN = 0x040C,
                      TB_SETSTATE = 0x0411, TB_GETSTATE = 0x0412, TB_ADDBUTTONSA = 0x0414,
                      TB_INSERTBUTTONA = 0x0415, TB_DELETEBUTTON = 0x0416, TB_GETBUTTON = 0x0417,
                      TB_BUTTONCOUNT = 0x0418, TB_COMMANDTOINDEX = 0x0419, TB_ADDSTRINGA = 0x041C,
                      TB_GETITEMRECT = 0x041D, TB_BUTTONSTRUCTSIZE = 0x041E, TB_SETBUTTONSIZE = 0x041F,
                      TB_SETBITMAPSIZE = 0x0420, TB_AUTOSIZE = 0x0421, TB_GETROWS = 0x0428,
                      TB_GETBUTTONTEXTA = 0x042D, TB_SETIMAGELIST = 0x0430, TB_GETIMAGELIST = 0x0431,
                      TB_SETHOTIMAGELIST = 0x0434, TB_GETHOTIMAGELIST = 0x0435,
                      TB_SETDISABLEDIMAGELIST = 0x0436, TB_GETDISABLEDIMAGELIST = 0x0437,
                      TB_GETBUTTONSIZE = 0x043A, TB_GETHOTITEM = 0x0447, TB_SETHOTITEM = 0x0448,
                      TB_SETEXTENDEDSTYLE = 0x0454, TB_GETEXTENDEDSTYLE = 0x0455;
inline constexpr UINT TB_ADDBUTTONS = TB_ADDBUTTONSA, TB_INSERTBUTTON = TB_INSERTBUTTONA;
// Window styles.
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x100, TBSTYLE_WRAPABLE = 0x200, TBSTYLE_FLAT = 0x800,
                       TBSTYLE_LIST = 0x1000, TBSTYLE_TRANSPARENT = 0x8000;
inline constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x1, TBSTYLE_EX_MIXEDBUTTONS = 0x8;
// Button styles and states.
inline constexpr BYTE BTNS_BUTTON = 0x0, BTNS_SEP = 0x1, BTNS_CHECK = 0x2, BTNS_GROUP = 0x4,
                      BTNS_CHECKGROUP = 0x6, BTNS_DROPDOWN = 0x8, BTNS_AUTOSIZE = 0x10, BTNS_NOPREFIX = 0x20,
                      BTNS_SHOWTEXT = 0x40, BTNS_WHOLEDROPDOWN = 0x80;
inline constexpr BYTE TBSTYLE_BUTTON = BTNS_BUTTON, TBSTYLE_SEP = BTNS_SEP, TBSTYLE_CHECK = BTNS_CHECK,
                      TBSTYLE_GROUP = BTNS_GROUP, TBSTYLE_CHECKGROUP = BTNS_CHECKGROUP,
                      TBSTYLE_DROPDOWN = BTNS_DROPDOWN;
inline constexpr BYTE TBSTATE_CHECKED = 0x1, TBSTATE_PRESSED = 0x2, TBSTATE_ENABLED = 0x4, TBSTATE_HIDDEN = 0x8,
                      TBSTATE_INDETERMINATE = 0x10, TBSTATE_WRAP = 0x20, TBSTATE_ELLIPSES = 0x40,
                      TBSTATE_MARKED = 0x80;
inline constexpr UINT TBN_DROPDOWN = UINT(-710);
inline constexpr LRESULT TBDDRET_DEFAULT = 0, TBDDRET_NODEFAULT = 1, TBDDRET_TREATPRESSED = 2;

// iString is an index into the strings added with TB_ADDSTRING (below 0x10000, -1 none) or
// the address of the button's own text.
struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  uintptr_t dwData;
  intptr_t iString;
};
struct NMTOOLBARA {
  NMHDR hdr;
  int iItem;
  TBBUTTON tbButton;
  int cchText;
  char* pszText;
  RECT rcButton;
};

}  // namespace win
