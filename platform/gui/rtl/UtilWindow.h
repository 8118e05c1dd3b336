#pragma once
// Hidden windows that hand their messages to a method: what timers and other components
// without a window of their own receive WM_TIMER and WM_COMMAND through.
#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Styles.h"

namespace gui {

// A hidden window whose messages go to Method, which calls DefWindowProc itself for the
// ones it leaves alone. The binding ends with the window, whoever destroys it.
win::HWND AllocateHWnd(TWndMethod Method, const char* ClassName = "TPUtilWindow",
                       win::DWORD Style = win::WS_POPUP, win::DWORD ExStyle = win::WS_EX_TOOLWINDOW);
void DeallocateHWnd(win::HWND Wnd);

}  // namespace gui
