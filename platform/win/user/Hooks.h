#pragma once
// Thread hooks: procedures a thread installs to watch or veto what happens on it.
// Hooks are per thread (a thread id of 0 means the calling thread); newest runs first
// and passes on with CallNextHookEx.
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowClass.h"

namespace win {

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_MSGFILTER = -1;
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;
inline constexpr int WH_SYSMSGFILTER = 6;
inline constexpr int WH_MOUSE = 7;
inline constexpr int WH_CALLWNDPROCRET = 12;

inline constexpr int HC_ACTION = 0;
inline constexpr int HC_NOREMOVE = 3;

inline constexpr int HCBT_MOVESIZE = 0;
inline constexpr int HCBT_MINMAX = 1;
inline constexpr int HCBT_CREATEWND = 3;
inline constexpr int HCBT_DESTROYWND = 4;
inline constexpr int HCBT_ACTIVATE = 5;
inline constexpr int HCBT_SYSCOMMAND = 8;
inline constexpr int HCBT_SETFOCUS = 9;

inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MESSAGEBOX = 1;
inline constexpr int MSGF_MENU = 2;
inline constexpr int MSGF_SCROLLBAR = 5;
inline constexpr int MSGF_NEXTWINDOW = 6;
inline constexpr int MSGF_USER = 4096;

struct CBT_CREATEWNDA {
  CREATESTRUCTA* lpcs;
  HWND hwndInsertAfter;
};
struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs;
  HWND hwndInsertAfter;
};
using CBT_CREATEWND = CBT_CREATEWNDA;
struct CBTACTIVATESTRUCT {
  BOOL fMouse;
  HWND hWndActive;
};
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};

// The A/W form decides which CREATESTRUCT a WH_CBT hook sees at HCBT_CREATEWND.
HHOOK SetWindowsHookExA(int hookType, HOOKPROC proc, HINSTANCE module, DWORD threadId);
HHOOK SetWindowsHookExW(int hookType, HOOKPROC proc, HINSTANCE module, DWORD threadId);
inline HHOOK SetWindowsHookEx(int hookType, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  return SetWindowsHookExA(hookType, proc, module, threadId);
}
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Runs the WH_SYSMSGFILTER then WH_MSGFILTER hooks; TRUE when one of them took the message.
BOOL CallMsgFilterA(MSG* msg, int code);
BOOL CallMsgFilterW(MSG* msg, int code);
inline BOOL CallMsgFilter(MSG* msg, int code) { return CallMsgFilterA(msg, code); }

namespace detail {
// Runs the calling thread's hooks of a type (lock not held); 0 when there are none.
LRESULT CallHooks(int hookType, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int hookType);
// The HCBT_CREATEWND call with the creation record in the hook's own text form.
LRESULT CallCreateHooks(HWND hwnd, CREATESTRUCTW* wide, CREATESTRUCTA* narrow, bool unicodeCaller);
}  // namespace detail

}  // namespace win
