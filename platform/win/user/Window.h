#pragma once
// Windows: creation and destruction, the window tree, state, stored values, text and
// properties. Text in the A functions is UTF-8, in the W functions UTF-16; the plain
// names are the A functions.
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowClass.h"

namespace win {

inline constexpr int CW_USEDEFAULT = int(0x80000000);
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(intptr_t(-3));
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(intptr_t(0xFFFF));

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindowExW(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Only the thread that owns a window may destroy it.
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors have WS_VISIBLE
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowUnicode(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Returns TRUE when the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
inline constexpr UINT GW_ENABLEDPOPUP = 6;
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);  // the parent of a child window, the owner of a popup
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND hwnd);
inline HWND GetNextWindow(HWND hwnd, UINT relation) { return GetWindow(hwnd, relation); }

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam);  // top-level windows in z-order
BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam);  // all descendants, depth first
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC fn, LPARAM lParam);

HWND FindWindowA(const char* className, const char* windowName);
HWND FindWindowW(const WCHAR* className, const WCHAR* windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName);
HWND FindWindowExW(HWND parent, HWND childAfter, const WCHAR* className, const WCHAR* windowName);
inline HWND FindWindow(const char* className, const char* windowName) { return FindWindowA(className, windowName); }
inline HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
  return FindWindowExA(parent, childAfter, className, windowName);
}

inline constexpr UINT CWP_ALL = 0x0;
inline constexpr UINT CWP_SKIPINVISIBLE = 0x1;
inline constexpr UINT CWP_SKIPDISABLED = 0x2;
inline constexpr UINT CWP_SKIPTRANSPARENT = 0x4;
// The deepest visible, enabled window under a screen point, honouring window regions
// and click-through layered windows; disabled children leave the point to their parent.
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags);

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWL_ID = GWLP_ID;
inline constexpr int GWL_USERDATA = GWLP_USERDATA;

// GWLP_WNDPROC values are plain procedure pointers: comparable, callable through
// CallWindowProc, and the set-A/set-W variant records which text form the new
// procedure expects. GWL_STYLE/GWL_EXSTYLE send WM_STYLECHANGING/WM_STYLECHANGED.
// Non-negative indices address the window's extra bytes.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);  // 32-bit values: styles, ids, 4 extra bytes
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLongPtrA(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrA(hwnd, index, value); }
inline LONG GetWindowLong(HWND hwnd, int index) { return GetWindowLongA(hwnd, index); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return SetWindowLongA(hwnd, index, value); }

// Window text travels through WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH.
BOOL SetWindowTextA(HWND hwnd, const char* text);
BOOL SetWindowTextW(HWND hwnd, const WCHAR* text);
int GetWindowTextA(HWND hwnd, char* buffer, int bufferSize);
int GetWindowTextW(HWND hwnd, WCHAR* buffer, int bufferSize);
int GetWindowTextLengthA(HWND hwnd);
int GetWindowTextLengthW(HWND hwnd);
inline BOOL SetWindowText(HWND hwnd, const char* text) { return SetWindowTextA(hwnd, text); }
inline int GetWindowText(HWND hwnd, char* buffer, int bufferSize) { return GetWindowTextA(hwnd, buffer, bufferSize); }
inline int GetWindowTextLength(HWND hwnd) { return GetWindowTextLengthA(hwnd); }

// Properties are named by strings or atoms.
BOOL SetPropA(HWND hwnd, const char* name, HANDLE data);
BOOL SetPropW(HWND hwnd, const WCHAR* name, HANDLE data);
HANDLE GetPropA(HWND hwnd, const char* name);
HANDLE GetPropW(HWND hwnd, const WCHAR* name);
HANDLE RemovePropA(HWND hwnd, const char* name);
HANDLE RemovePropW(HWND hwnd, const WCHAR* name);
using PROPENUMPROCEXA = BOOL (*)(HWND, char*, HANDLE, ULONG_PTR);
using PROPENUMPROCEXW = BOOL (*)(HWND, WCHAR*, HANDLE, ULONG_PTR);
// Returns the last value the callback returned, -1 when the window has no properties.
int EnumPropsExA(HWND hwnd, PROPENUMPROCEXA fn, LPARAM lParam);
int EnumPropsExW(HWND hwnd, PROPENUMPROCEXW fn, LPARAM lParam);
using PROPENUMPROCA = BOOL (*)(HWND, const char*, HANDLE);
using PROPENUMPROCW = BOOL (*)(HWND, const WCHAR*, HANDLE);
int EnumPropsA(HWND hwnd, PROPENUMPROCA fn);
int EnumPropsW(HWND hwnd, PROPENUMPROCW fn);
inline int EnumProps(HWND hwnd, PROPENUMPROCA fn) { return EnumPropsA(hwnd, fn); }
inline BOOL SetProp(HWND hwnd, const char* name, HANDLE data) { return SetPropA(hwnd, name, data); }
inline HANDLE GetProp(HWND hwnd, const char* name) { return GetPropA(hwnd, name); }
inline HANDLE RemoveProp(HWND hwnd, const char* name) { return RemovePropA(hwnd, name); }
inline int EnumPropsEx(HWND hwnd, PROPENUMPROCEXA fn, LPARAM lParam) { return EnumPropsExA(hwnd, fn, lParam); }

}  // namespace win
