/*
 * Lets window messages and the library's own notifications travel through the same handlers. A
 * sender fills number and parameters, the record is passed on by reference, and the sender reads
 * the answer from it at the end, so a handler on the way may also change the message. The two
 * number ranges lie apart from each other and from the system's messages, which lets one switch
 * serve all three kinds. Larger data, such as the description of a hint, goes by pointer in
 * LParam.
 */
#pragma once
// The messages controls exchange: a window message as a record (TMessage), and the class
// library's own notifications CM_* (from CM_BASE) and the reflected parent notifications
// CN_* (CN_BASE plus the window message's number).
#include <cstdint>
#include <string>

#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"
#include "platform/win/user/Messages.h"

namespace gui {

// A declaration is enough for TControl, because the hint record holds only a pointer to it.
class TControl;
class THintWindow;

// The order of the fields matters: TControl::Perform fills the record with a braced list of
// number, WParam, LParam and result. The helper methods only reinterpret the parameters, so they
// make sense just for messages that pack them that way.
struct TMessage {
  win::UINT Msg = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  // Written by the handler and returned by Perform; it stays 0 when nobody answers.
  win::LRESULT Result = 0;

  // Mouse messages: the point in the low and high word of LParam (signed).
  int XPos() const { return win::GET_X_LPARAM(LParam); }
  // The sign matters while the mouse is captured, as points left of or above the control are
  // negative. LParam 0xFFFB000A gives X = 10 and Y = -5.
  int YPos() const { return win::GET_Y_LPARAM(LParam); }
  TPoint Pos() const { return {XPos(), YPos()}; }
  // The halves of WParam are unsigned, unlike the coordinates: 0x00020005 gives 5 here and 2 from
  // WParamHi.
  win::WORD WParamLo() const { return win::LOWORD(WParam); }
  win::WORD WParamHi() const { return win::HIWORD(WParam); }
};

// Lies in the range from WM_APP (0x8000) to 0xBFFF that Windows leaves to applications, so no
// system message shares these numbers.
inline constexpr win::UINT CM_BASE = 0xB000;
// The offsets run from 0 to 68 without a gap, which makes 0xB000 to 0xB044, and each must stay
// unique because handlers choose by number alone. Names with PARENT report a change in the parent,
// which a control follows only if it inherits that value; the plain ones, such as CM_FONTCHANGED,
// report its own.
inline constexpr win::UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
                           CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
                           CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7,
                           CM_PARENTFONTCHANGED = CM_BASE + 8, CM_PARENTCOLORCHANGED = CM_BASE + 9,
                           CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
                           CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13,
                           CM_FONTCHANGED = CM_BASE + 14, CM_CURSORCHANGED = CM_BASE + 15,
                           CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
                           CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
                           CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22,
                           CM_APPSYSCOMMAND = CM_BASE + 23, CM_BUTTONPRESSED = CM_BASE + 24,
                           CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
                           CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29,
                           CM_WANTSPECIALKEY = CM_BASE + 30, CM_INVOKEHELP = CM_BASE + 31,
                           CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
                           CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
                           CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37,
                           CM_FONTCHANGE = CM_BASE + 38, CM_TIMECHANGE = CM_BASE + 39,
                           CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
                           CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
                           CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45,
                           CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48,
                           CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
                           CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
                           CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54,
                           CM_CHANGED = CM_BASE + 55, CM_DOCKCLIENT = CM_BASE + 56, CM_UNDOCKCLIENT = CM_BASE + 57,
                           CM_FLOAT = CM_BASE + 58, CM_BORDERCHANGED = CM_BASE + 59,
                           CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
                           CM_ALLCHILDRENFLIPPED = CM_BASE + 62, CM_ACTIONUPDATE = CM_BASE + 63,
                           CM_ACTIONEXECUTE = CM_BASE + 64, CM_HINTSHOWPAUSE = CM_BASE + 65,
                           CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
                           CM_ISSHORTCUT = CM_BASE + 68;

// Reflected numbers up to 0x03FF above this base still end at 0xBFFF, within the application
// range.
inline constexpr win::UINT CN_BASE = 0xBC00;
// Subtracting CN_BASE gives back the window message's number: WM_COMMAND is 0x0111, so CN_COMMAND
// is 0xBD11. A control can thus tell a notification about itself from the same message meant for
// it as a parent.
inline constexpr win::UINT CN_CHARTOITEM = CN_BASE + 0x002F, CN_COMMAND = CN_BASE + win::WM_COMMAND,
                           CN_COMPAREITEM = CN_BASE + 0x0039, CN_CTLCOLORBTN = CN_BASE + win::WM_CTLCOLORBTN,
                           CN_CTLCOLORDLG = CN_BASE + win::WM_CTLCOLORDLG,
                           CN_CTLCOLOREDIT = CN_BASE + win::WM_CTLCOLOREDIT,
                           CN_CTLCOLORLISTBOX = CN_BASE + win::WM_CTLCOLORLISTBOX,
                           CN_CTLCOLORMSGBOX = CN_BASE + win::WM_CTLCOLORMSGBOX,
                           CN_CTLCOLORSCROLLBAR = CN_BASE + win::WM_CTLCOLORSCROLLBAR,
                           CN_CTLCOLORSTATIC = CN_BASE + win::WM_CTLCOLORSTATIC,
                           CN_DELETEITEM = CN_BASE + win::WM_DELETEITEM, CN_DRAWITEM = CN_BASE + win::WM_DRAWITEM,
                           CN_HSCROLL = CN_BASE + win::WM_HSCROLL, CN_MEASUREITEM = CN_BASE + win::WM_MEASUREITEM,
                           CN_PARENTNOTIFY = CN_BASE + win::WM_PARENTNOTIFY,
                           CN_VKEYTOITEM = CN_BASE + 0x002E, CN_VSCROLL = CN_BASE + win::WM_VSCROLL,
                           CN_KEYDOWN = CN_BASE + win::WM_KEYDOWN, CN_KEYUP = CN_BASE + win::WM_KEYUP,
                           CN_CHAR = CN_BASE + win::WM_CHAR, CN_SYSKEYDOWN = CN_BASE + win::WM_SYSKEYDOWN,
                           CN_SYSCHAR = CN_BASE + win::WM_SYSCHAR, CN_NOTIFY = CN_BASE + win::WM_NOTIFY;

// CM_HINTSHOW carries a pointer to this record in LParam; a result of 0 lets the hint show.
struct THintInfo {
  TControl* HintControl = nullptr;
  TClass HintWindowClass = nullptr;
  // Unlike the two fields for the mouse below, this is not relative to the control. With the
  // control's client origin at (110, 70), a CursorPos of (5, 5) corresponds to (115, 75) here.
  TPoint HintPos;           // where the hint window goes (screen)
  int HintMaxWidth = 0;
  // Held by value, so the text lives as long as the record and can be replaced through the pointer
  // in LParam.
  std::string HintStr;
  TRect CursorRect;         // the hint stays while the mouse is in here (control coordinates)
  TPoint CursorPos;         // the mouse (control coordinates)
  int HideTimeout = 0;
  void* HintData = nullptr;
};

}  // namespace gui
