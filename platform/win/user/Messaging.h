#pragma once
// Sending and posting messages, the message loop and window procedures.
//
// Each thread has one queue. A message sent to a window of another thread waits until
// that thread serves it, which it does whenever it retrieves messages, waits for them,
// or itself waits for the result of a send. Exceptions thrown by a window procedure
// propagate to the caller of SendMessage/DispatchMessage on the same thread; a
// cross-thread sender whose message threw gets 0, and the exception continues on the
// receiving thread out of the call that served the message.
#include <functional>

#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/WindowClass.h"

namespace win {

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(hwnd, message, wParam, lParam);
}

inline constexpr UINT SMTO_NORMAL = 0x0;
inline constexpr UINT SMTO_BLOCK = 0x1;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x2;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x8;
// Returns nonzero on success; 0 on timeout (ERROR_TIMEOUT) or failure.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            ULONG_PTR* result);
LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            ULONG_PTR* result);
inline LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                  ULONG_PTR* result) {
  return SendMessageTimeoutA(hwnd, message, wParam, lParam, flags, timeoutMs, result);
}
BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendNotifyMessageA(hwnd, message, wParam, lParam);
}

// hwnd 0 posts to the calling thread, HWND_BROADCAST to every top-level window.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(hwnd, message, wParam, lParam);
}
// Posts to one window a message that carries something to free: `release` runs exactly once,
// on the thread that drops it with no lock held, when the message is dropped undelivered
// (the window destroyed, or its thread ended, before the thread took the message from its
// queue). A message the thread took belongs to whoever took it: `release` never runs then,
// nor when posting fails (FALSE), which leaves the freeing to the caller.
BOOL PostMessageWithRelease(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> release);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageA(threadId, message, wParam, lParam);
}
void PostQuitMessage(int exitCode);

inline constexpr UINT PM_NOREMOVE = 0x0;
inline constexpr UINT PM_REMOVE = 0x1;
inline constexpr UINT PM_NOYIELD = 0x2;

// The window filter takes the window and its descendants; (HWND)-1 takes only thread
// messages. WM_QUIT passes every filter. GetMessage returns 0 for WM_QUIT and -1 for a
// filter window that does not exist.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return PeekMessageA(msg, hwnd, filterMin, filterMax, removeFlags);
}
inline BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  return GetMessageA(msg, hwnd, filterMin, filterMax);
}
// Posts WM_CHAR/WM_SYSCHAR for a key message that produces a character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageA(msg); }
BOOL WaitMessage();

inline constexpr DWORD QS_KEY = 0x0001;
inline constexpr DWORD QS_MOUSEMOVE = 0x0002;
inline constexpr DWORD QS_MOUSEBUTTON = 0x0004;
inline constexpr DWORD QS_POSTMESSAGE = 0x0008;
inline constexpr DWORD QS_TIMER = 0x0010;
inline constexpr DWORD QS_PAINT = 0x0020;
inline constexpr DWORD QS_SENDMESSAGE = 0x0040;
inline constexpr DWORD QS_HOTKEY = 0x0080;
inline constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY;
inline constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
inline constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
inline constexpr DWORD MWMO_WAITALL = 0x1;
inline constexpr DWORD MWMO_ALERTABLE = 0x2;
inline constexpr DWORD MWMO_INPUTAVAILABLE = 0x4;

// Waits for kernel objects or for queue input of the kinds in wakeMask (then returns
// WAIT_OBJECT_0 + count). Messages sent from other threads are served while waiting.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags);
// High word: kinds present now; low word: kinds arrived since the last call or retrieval.
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();

inline constexpr DWORD ISMEX_NOSEND = 0x0;
inline constexpr DWORD ISMEX_SEND = 0x1;
inline constexpr DWORD ISMEX_NOTIFY = 0x2;
inline constexpr DWORD ISMEX_REPLIED = 0x8;
BOOL InSendMessage();  // serving a message sent from another thread
DWORD InSendMessageEx(void* reserved);
BOOL ReplyMessage(LRESULT result);
DWORD GetMessagePos();  // screen position of the last message retrieved (x low, y high)
LONG GetMessageTime();

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
// Calls `proc`, translating text messages when it expects the other text form.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(proc, hwnd, message, wParam, lParam);
}

// A window procedure bound to data: returns a distinct, callable WNDPROC value that
// calls fn(data, ...) until freed. For per-object window procedures (a class library
// control's own procedure). Returns null when all thunks are in use.
using WndProcThunkFn = LRESULT (*)(void* data, HWND, UINT, WPARAM, LPARAM);
WNDPROC CreateWndProcThunk(WndProcThunkFn fn, void* data);
void FreeWndProcThunk(WNDPROC thunk);
// The thunk's owner goes while `hwnd` may still call it (a procedure set over it keeps it in
// the window's chain): from now on it forwards every message to `next` (DefWindowProc when
// nil) and is freed with the window, whatever the chain does with its WM_NCDESTROY; at once
// when the window is gone.
void ForwardWndProcThunk(WNDPROC thunk, HWND hwnd, WNDPROC next);

}  // namespace win
