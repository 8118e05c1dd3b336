#pragma once
// Internal: what the system's button keeps and how it draws each kind.
#include "platform/win/Types.h"
#include "platform/win/user/controls/StdControls.h"

namespace win::detail {

// State bits kept in the control's data slot: the BST_* a button reports, plus "the
// mouse holds it".
inline constexpr LRESULT kButtonTracking = 0x100;

inline DWORD ButtonKind(DWORD style) { return style & BS_TYPEMASK; }
inline bool IsPushKind(DWORD kind) {
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX || kind == BS_USERBUTTON;
}
inline bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
inline bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Draws a button of any kind but owner-drawn in its state.
void PaintButton(HWND hwnd, HDC dc, LRESULT state);
// Owner-drawn buttons: WM_DRAWITEM to the parent.
void DrawOwnerButton(HWND hwnd, HDC dc, LRESULT state);

}  // namespace win::detail
