// Attaching scroll adapters with their bars and detaching them again.
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/WndGeometry.h"

namespace skin {

// Builds an adapter's pair of scroll bars, ties the adapter to a window and undoes both. Attaching
// reads each bar's scroll info and the window's style bits before SubclassWindow, then sets the
// thumb minimum, which looks the adapter up through the window. Detaching gives the window
// procedure back and drops the bars only if that succeeded.
void SubclassWithBars(TacScrollWnd* Adapter, win::HWND Wnd, bool Repaint) {
  Adapter->Scrolling = false;
  Adapter->Handle = Wnd;
  Adapter->HorzBar = std::make_unique<TacScrollBar>(Adapter, sbkHorz);
  Adapter->VertBar = std::make_unique<TacScrollBar>(Adapter, sbkVert);
  Adapter->HorzBar->ReadScrollInfo();
  Adapter->VertBar->ReadScrollInfo();
  Adapter->LeftScrollBar = win::GetWindowLongA(Wnd, win::GWL_EXSTYLE) & win::WS_EX_LEFTSCROLLBAR;
  const win::DWORD style = win::DWORD(win::GetWindowLongA(Wnd, win::GWL_STYLE));
  Adapter->HorzBar->StyleFlags = (style & win::WS_HSCROLL) ? 8 : 0;
  Adapter->VertBar->StyleFlags = (style & win::WS_VSCROLL) ? 8 : 0;
  Adapter->InternalChange = false;
  SubclassWindow(Adapter, Wnd);
  SetMinThumbLength(Wnd, 3, DefaultMinThumbLength());
  if (Repaint) RedrawWndFrame(Wnd, true);
}

// Adapter is the caller's own pointer: it becomes null only with FreeIt, and without it the object
// lives on. An adapter already detached skips straight to the freeing step.
void UnsubclassScrollWnd(win::HWND Wnd, bool FreeIt, bool Repaint, TacScrollWnd*& Adapter) {
  if (!Adapter) return;
  if (!Adapter->Detached) {
    // A procedure installed on top of the adapter's stays; the adapter then stays attached
    // below it (with its bars) and is reached through it until it is freed.
    const bool restored = GiveProcBack(Adapter, Wnd);
    if (GetWndAdapter(Wnd) == Adapter) win::RemovePropA(Wnd, kAdapterProp);
    Adapter->RestoreOwnParams();
    if (restored) {
      Adapter->HorzBar.reset();
      Adapter->VertBar.reset();
      Adapter->Detached = true;
    }
    if (win::IsWindowVisible(Wnd)) RedrawWndFrame(Wnd, Repaint);
  }
  if (FreeIt) {
    FreeAdapter(Adapter);
    Adapter = nullptr;
  }
}

TacScrollBar* GetWndScrollBar(win::HWND Wnd, int Kind) {
  auto* adapter = dynamic_cast<TacScrollWnd*>(GetWndAdapter(Wnd));
  return adapter ? adapter->Bar(Kind) : nullptr;
}

// Which is 0 for the horizontal bar, 1 for the vertical and 3 for both; other values change
// nothing yet still return true. False means that Wnd has no scroll adapter.
bool SetMinThumbLength(win::HWND Wnd, int Which, int Length) {
  auto* adapter = dynamic_cast<TacScrollWnd*>(GetWndAdapter(Wnd));
  if (!adapter) return false;
  if ((Which == 0 || Which == 3) && adapter->HorzBar) adapter->HorzBar->MinThumbLength = int16_t(Length);
  if ((Which == 1 || Which == 3) && adapter->VertBar) adapter->VertBar->MinThumbLength = int16_t(Length);
  return true;
}

}  // namespace skin
