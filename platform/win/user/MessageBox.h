#pragma once
// Message boxes: a "#32770" dialog with an icon, the text (wrapped) and a row of standard
// buttons, run modally. Enter presses the default button, Escape (and the close box)
// cancels when the box has a Cancel button or only OK.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/user/DialogManager.h"

namespace win {

inline constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                      MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_CANCELTRYCONTINUE = 0x6, MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40,
                      MB_USERICON = 0x80, MB_ICONMASK = 0xF0, MB_ICONERROR = MB_ICONHAND, MB_ICONSTOP = MB_ICONHAND,
                      MB_ICONWARNING = MB_ICONEXCLAMATION, MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300,
                      MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_HELP = 0x4000,
                      MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;

struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = 0;
  int iCtrlId = 0;
  HANDLE hItemHandle = nullptr;
  uintptr_t dwContextId = 0;
  POINT MousePos;
};
using MSGBOXCALLBACK = void (*)(HELPINFO* info);

struct MSGBOXPARAMSA {
  UINT cbSize = sizeof(MSGBOXPARAMSA);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  const char* lpszText = nullptr;
  const char* lpszCaption = nullptr;  // null: "Error"
  DWORD dwStyle = 0;
  const char* lpszIcon = nullptr;
  uintptr_t dwContextHelpId = 0;
  MSGBOXCALLBACK lpfnMsgBoxCallback = nullptr;  // the Help button calls it; without one WM_HELP goes to the owner
  DWORD dwLanguageId = 0;
};
struct MSGBOXPARAMSW {
  UINT cbSize = sizeof(MSGBOXPARAMSW);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  const WCHAR* lpszText = nullptr;
  const WCHAR* lpszCaption = nullptr;
  DWORD dwStyle = 0;
  const WCHAR* lpszIcon = nullptr;
  uintptr_t dwContextHelpId = 0;
  MSGBOXCALLBACK lpfnMsgBoxCallback = nullptr;
  DWORD dwLanguageId = 0;
};

// The id of the button pressed (IDOK ...); 0 when the box could not be shown.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);
int MessageBoxIndirectA(const MSGBOXPARAMSA* params);
int MessageBoxIndirectW(const MSGBOXPARAMSW* params);
inline int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
inline int MessageBoxIndirect(const MSGBOXPARAMSA* params) { return MessageBoxIndirectA(params); }

}  // namespace win
