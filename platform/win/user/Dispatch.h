#pragma once
// Internal: calling window procedures and sending messages on behalf of the window
// manager. None of these may be called with the system lock held.
#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"

namespace win::detail {

// Calls `proc` (expecting UTF-16 text when procUnicode) with a message phrased for a
// caller using UTF-16 (callerUnicode) or UTF-8, converting the text-carrying messages.
LRESULT InvokeProc(WNDPROC proc, bool procUnicode, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   bool callerUnicode);

// Which text form a procedure expects, as recorded when it was installed (class
// registration or GWLP_WNDPROC); `fallback` for procedures never installed.
bool ProcIsUnicode(WNDPROC proc, bool fallback);
void RecordProcCharset(WNDPROC proc, bool unicode);  // lock held

// SendMessage with the message phrased in UTF-16 (unicode) or UTF-8.
LRESULT SendAs(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool unicode);
inline LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendAs(hwnd, message, wParam, lParam, true);
}

// Serves the messages other threads have sent to the calling thread. Returns true when
// at least one was served.
bool ServeSentMessages();

}  // namespace win::detail
