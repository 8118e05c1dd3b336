#pragma once
// The system's edit control ("Edit"): single- and multi-line text entry with a caret,
// selection by mouse and keys, the clipboard keys and one level of undo. Its text is
// UTF-8 (the 8-bit code page) and every position an EM_ message takes or answers is a
// byte offset into that text, always on a character boundary. Strings carried by EM_
// messages (EM_REPLACESEL, EM_GETLINE) are UTF-8; WM_SETTEXT/WM_GETTEXT work in either form.
// A single-line box scrolls sideways with the caret; a multi-line box wraps at words unless
// it has ES_AUTOHSCROLL or WS_HSCROLL. A multi-line box lays its text out in a formatting
// rectangle (EM_SETRECT, EM_SETRECTNP; null restores the default) that may reach outside its
// client area; resizing the window restores the default.
#include "platform/win/Types.h"

namespace win {

inline constexpr const char* WC_EDITA = "Edit";

// "Edit" is registered with the other system classes (RegisterSystemControlClasses).

inline constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                       ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                       ES_NOHIDESEL = 0x100, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3,
                      EM_SETRECTNP = 0x00B4, EM_SCROLLCARET = 0x00B7,
                      EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB,
                      EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5,
                      EM_SETLIMITTEXT = EM_LIMITTEXT, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
                      EM_LINEFROMCHAR = 0x00C9, EM_SETPASSWORDCHAR = 0x00CC, EM_EMPTYUNDOBUFFER = 0x00CD,
                      EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF, EM_GETPASSWORDCHAR = 0x00D2,
                      EM_SETMARGINS = 0x00D3, EM_GETMARGINS = 0x00D4, EM_GETLIMITTEXT = 0x00D5,
                      EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7;
// EM_SETMARGINS flags.
inline constexpr WPARAM EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2, EC_USEFONTINFO = 0xFFFF;

// Notifications, sent with WM_COMMAND.
inline constexpr WORD EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
                      EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;

// What the user may type before EM_LIMITTEXT is sent, and the limit EM_LIMITTEXT 0 sets.
inline constexpr size_t kEditDefaultLimit = 32767, kEditMaxLimit = 0x7FFFFFFE;

}  // namespace win
