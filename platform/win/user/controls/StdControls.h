#pragma once
// The system's own control classes: buttons ("Button"), static text and icons ("Static")
// and scroll bars ("ScrollBar", ScrollBars.h), registered on first use. Class-library
// controls subclass them.
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/ScrollBars.h"

namespace win {

inline constexpr const char* WC_BUTTONA = "Button";
inline constexpr const char* WC_STATICA = "Static";

// Registers the system classes (once); whoever creates or subclasses them calls it first.
void RegisterSystemControlClasses();

// Button styles: the kind (BS_TYPEMASK) and how the text sits.
inline constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                       BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                       BS_USERBUTTON = 0x8, BS_AUTORADIOBUTTON = 0x9, BS_PUSHBOX = 0xA, BS_OWNERDRAW = 0xB,
                       BS_TYPEMASK = 0xF, BS_ICON = 0x40, BS_BITMAP = 0x80, BS_LEFTTEXT = 0x20, BS_RIGHTBUTTON = BS_LEFTTEXT, BS_LEFT = 0x100,
                       BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800, BS_VCENTER = 0xC00,
                       BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000, BS_FLAT = 0x8000;
// BM_SETIMAGE gives a push button a bitmap or icon (wParam IMAGE_BITMAP or IMAGE_ICON),
// shown instead of the text with BS_BITMAP or BS_ICON and left of it otherwise.
inline constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
                      BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5, BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7;
// Notifications (HIWORD of WM_COMMAND's wParam). Focus changes and double clicks are told
// only with BS_NOTIFY (double clicks also for radio and owner-drawn buttons).
inline constexpr WORD BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_DBLCLK = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;
inline constexpr LRESULT BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4,
                         BST_FOCUS = 0x8;

// Static styles, messages and notifications (STN_* only with SS_NOTIFY). An icon or bitmap
// static takes its image's size unless SS_CENTERIMAGE centres the image in it instead.
// SS_EDITCONTROL breaks a word wider than the control between characters, as an edit does.
inline constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_SIMPLE = 0xB,
                       SS_LEFTNOWORDWRAP = 0xC, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10, SS_ETCHEDVERT = 0x11,
                       SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100,
                       SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000, SS_EDITCONTROL = 0x2000;
inline constexpr UINT STM_SETICON = 0x0170, STM_GETICON = 0x0171, STM_SETIMAGE = 0x0172, STM_GETIMAGE = 0x0173;
inline constexpr WORD STN_CLICKED = 0, STN_DBLCLK = 1, STN_ENABLE = 2, STN_DISABLE = 3;
inline constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8,
                         DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40,
                         DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;

}  // namespace win
