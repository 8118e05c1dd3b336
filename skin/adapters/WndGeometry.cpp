/*
 * Records where a window and its parent lie for an adapter, and has a window's frame redrawn.
 */
#include "skin/adapters/WndGeometry.h"

#include <algorithm>

#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

void GetWndGeometry(TacMainWnd& Adapter) {
  win::RECT r{};
  win::GetWindowRect(Adapter.Handle, &r);
  Adapter.WindowBounds = r;
  Adapter.WindowWidth = std::max(0, int(r.right - r.left));
  Adapter.WindowHeight = std::max(0, int(r.bottom - r.top));
  Adapter.ParentHandle = win::GetParent(Adapter.Handle);
  win::RECT parent{};
  if (Adapter.ParentHandle) win::GetWindowRect(Adapter.ParentHandle, &parent);
  Adapter.ParentBounds = parent;
  win::POINT p{r.left, r.top};
  // A window at screen (130, 90) whose parent's client area starts at (100, 50) gets (30, 40).
  // Without a parent the screen position stays.
  if (Adapter.ParentHandle) win::ScreenToClient(Adapter.ParentHandle, &p);
  Adapter.PosInParent = p;
}

void RedrawWndFrame(win::HWND Wnd, bool Repaint) {
  // The zeros passed as place and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  if (Repaint)
    win::SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                          win::SWP_FRAMECHANGED);
  else
    win::SendMessageA(Wnd, win::WM_NCPAINT, 1, 0);
}

}  // namespace skin
