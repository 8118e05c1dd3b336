// Painting state before drawing: internal-paint requests only.
#include "platform/win/user/Internal.h"

namespace win::detail {

// Keeps the queue's paintPending equal to its number of counted windows, so call it after any
// change to these flags. The comparison with paintCounted stops double counting: a window already
// counted for internalPaint adds nothing when framePending is set too.
void UpdatePaintPending(Window& w) {
  const bool needs = w.internalPaint || w.framePending || w.update;
  if (needs == w.paintCounted) return;
  w.paintCounted = needs;
  if (ThreadQueue* queue = FindQueue(w.thread)) queue->paintPending += needs ? 1 : -1;
}

HWND NextWindowToPaint(ThreadQueue& queue, HWND filter) {
  HWND found = nullptr;
  User().windows.ForEach([&](uintptr_t handle, const Window& w) {
    // Only the first match is kept, and a filter must equal the handle itself: children of the
    // filter window are not found.
    if (!found && w.thread == queue.threadId && w.paintCounted && (!filter || ToHwnd(handle) == filter))
      found = ToHwnd(handle);
  });
  return found;
}

// The flags go first, because UpdatePaintPending derives the count from them.
void ValidateWholeWindow(Window& w) {
  w.internalPaint = w.erasePending = w.framePending = false;
  UpdatePaintPending(w);
}

void InvalidateForPlacement(Window&, const RECT&, bool, UINT, bool) {}
LRESULT DefaultPaint(HWND hwnd) {
  auto lock = LockSystem();
  if (Window* w = Peek(hwnd)) {
    // Tells Dispatch that WM_PAINT was handled, so it does not validate the window again.
    w->painted = true;
    ValidateWholeWindow(*w);
  }
  return 0;
}
LRESULT DefaultEraseBackground(HWND, HDC) { return 0; }
void DefaultNcPaint(HWND, HRGN) {}
void DefaultNcActivate(HWND, bool) {}
void DefaultPrint(HWND, HDC, LPARAM) {}
LRESULT DefaultCtlColor(HWND, UINT, HDC) { return 0; }
void InvertCaretRect(HWND, const RECT&) {}
bool RegionContains(HRGN, POINT) { return true; }
bool ClickThrough(const Window& w, POINT) { return (w.exStyle & 0x00080000) && (w.exStyle & 0x20); }
void ReleaseWindowResources(Window& w) {
  w.paintCounted = w.internalPaint = w.framePending = false;
  if (ThreadQueue* queue = FindQueue(w.thread)) queue->paintPending = std::max(0, queue->paintPending);
}

}  // namespace win::detail
