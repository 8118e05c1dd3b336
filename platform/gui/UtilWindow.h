#pragma once
// Hidden windows that hand their messages to a method: what timers and other components
// without a window of their own receive WM_TIMER and WM_COMMAND through.
#include "platform/gui/Controls.h"

namespace gui {

// A hidden window of class "TPUtilWindow" whose messages go to Method, which calls
// DefWindowProc itself for the ones it leaves alone.
win::HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(win::HWND Wnd);

}  // namespace gui
