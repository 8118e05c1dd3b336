/*
 * Sizes a top-level window by dragging a grip in its corner. A press records the mouse position
 * and window rectangle in a per-thread record and takes the capture; every move then derives the
 * size from that record, not from the previous move, so skipped moves add no error. Button release
 * or loss of the capture ends the drag. SizeBoxMessage connects this to scroll bar controls and
 * offers each message to the running drag before its own switch.
 */
#include "platform/win/user/controls/SizeGrip.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"

namespace win::detail {

namespace {

// The one drag a thread can have: the capture allows no other.
struct GripDrag {
  // Null means that no drag is running.
  HWND grip = nullptr;
  POINT start{};
  RECT window{};
};
thread_local GripDrag drag;

// Where the mouse was when the message being handled was made: queued input may have
// moved the cursor further already.
POINT MessagePoint() {
  const DWORD pos = GetMessagePos();
  // The macros sign-extend each half, so positions on a monitor left of or above the primary one
  // stay negative.
  return {GET_X_LPARAM(LPARAM(pos)), GET_Y_LPARAM(LPARAM(pos))};
}

}  // namespace

void DrawSizeGrip(HDC dc, RECT r) {
  // In a 20 by 16 rectangle the side is 16, so the square starts 4 pixels from the left.
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  RECT square{r.right - side, r.bottom - side, r.right, r.bottom};
  DrawFrameControl(dc, &square, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void StartGripSizing(HWND grip) {
  HWND top = GetAncestor(grip, GA_ROOT);
  const auto style = DWORD(GetWindowLongPtrW(top, GWL_STYLE));
  if (!top || !(style & WS_THICKFRAME) || (style & WS_MAXIMIZE)) return;
  drag.grip = grip;
  drag.start = MessagePoint();
  GetWindowRect(top, &drag.window);
  SetCapture(grip);
}

bool TrackGripSizing(HWND grip, UINT message) {
  if (drag.grip != grip || (message != WM_MOUSEMOVE && message != WM_LBUTTONUP && message != WM_CAPTURECHANGED))
    return false;
  if (message == WM_MOUSEMOVE && GetCapture() == grip) {
    const POINT pt = MessagePoint();
    // A 400 pixel wide window grabbed at x = 500 becomes 430 wide with the mouse at 530.
    const int width = drag.window.right - drag.window.left + pt.x - drag.start.x;
    const int height = drag.window.bottom - drag.window.top + pt.y - drag.start.y;
    SetWindowPos(GetAncestor(grip, GA_ROOT), nullptr, 0, 0, std::max(0, width), std::max(0, height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to the grip at once; that
  // nested message then finds no drag. A move without the capture also ends up here.
  drag.grip = nullptr;
  if (message == WM_LBUTTONUP && GetCapture() == grip) ReleaseCapture();
  return true;
}

void SetGripCursor() { SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE)); }

bool SizeBoxMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP))) return false;
  *result = 0;
  if (TrackGripSizing(hwnd, message)) return true;
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
      *result = PaintControl(hwnd, message, wParam, [hwnd](HDC dc) {
        EraseWithParentBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
        RECT r;
        GetClientRect(hwnd, &r);
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_SIZEGRIP) DrawSizeGrip(dc, r);
      });
      return true;
    case WM_ERASEBKGND: *result = 1; return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: StartGripSizing(hwnd); return true;
    // A subclass may report the grip as the sizing corner itself; the press then comes here.
    case WM_NCLBUTTONDOWN:
      if (LRESULT(wParam) != HTBOTTOMRIGHT) return false;
      StartGripSizing(hwnd);
      return true;
    case WM_SETCURSOR:
      if (LOWORD(uintptr_t(lParam)) != HTCLIENT && LOWORD(uintptr_t(lParam)) != HTBOTTOMRIGHT) return false;
      SetGripCursor();
      *result = TRUE;
      return true;
    // The result stays 0, so a size box asks for no arrow keys and key presses never reach the
    // bar's scrolling code.
    case WM_GETDLGCODE:
    case WM_KEYDOWN:
    case WM_KEYUP: return true;
  }
  return false;
}

}  // namespace win::detail
