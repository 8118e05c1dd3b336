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

// Button styles, messages, notifications and states.
inline constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_TYPEMASK = 0xF;
inline constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
                      BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr LRESULT BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_PUSHED = 0x4, BST_FOCUS = 0x8;

// Static styles and messages.
inline constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_SIMPLE = 0xB,
                       SS_LEFTNOWORDWRAP = 0xC, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100,
                       SS_CENTERIMAGE = 0x200;
inline constexpr UINT STM_SETICON = 0x0170, STM_GETICON = 0x0171;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x1, DLGC_WANTTAB = 0x2, DLGC_WANTALLKEYS = 0x4, DLGC_HASSETSEL = 0x8,
                         DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40,
                         DLGC_WANTCHARS = 0x80, DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;

}  // namespace win
