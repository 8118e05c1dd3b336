// The system's scroll bar control: a bar of its own (SBS_HORZ/SBS_VERT) that reports the
// user's scrolling to its parent with WM_HSCROLL/WM_VSCROLL, lParam = the control.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/SizeGrip.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace scrollbar {
namespace {

using namespace detail;

// SBS_HORZ is 0, so the vertical bit is the one that can be tested.
bool IsVertical(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT; }

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  ScrollBarState s;
  if (!GetClientRect(hwnd, &r) || !ReadScrollBar(hwnd, SB_CTL, &s)) return;
  // This changes the local copy alone: a disabled window shows both arrows disabled, and the
  // stored arrow flags are back in use once it is enabled again.
  if (!IsWindowEnabled(hwnd)) s.disabledArrows = ESB_DISABLE_BOTH;
  // The parent may colour the track; its default answer leaves the classic dither.
  HBRUSH brush = ParentBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR);
  if (brush == GetSysColorBrush(COLOR_SCROLLBAR) || brush == GetSysColorBrush(COLOR_BTNFACE)) brush = nullptr;
  DrawScrollBar(dc, LayoutScrollBar(r, IsVertical(hwnd), s), s, brush);
}

// Keys scroll as the arrows and page areas do; the key's release ends the scroll.
bool KeyRequest(WPARAM key, WORD* code) {
  // Orientation needs no check, because the left and right scroll codes have the same values as up
  // and down. For any other key *code stays unset, so callers must test the result first.
  switch (key) {
    case VK_UP:
    case VK_LEFT: *code = SB_LINEUP; return true;
    case VK_DOWN:
    case VK_RIGHT: *code = SB_LINEDOWN; return true;
    case VK_PRIOR: *code = SB_PAGEUP; return true;
    case VK_NEXT: *code = SB_PAGEDOWN; return true;
    case VK_HOME: *code = SB_TOP; return true;
    case VK_END: *code = SB_BOTTOM; return true;
  }
  return false;
}

// The mask picks which arguments count: SBM_SETPOS passes zeros for the range under SIF_POS, and
// SBM_SETRANGE a zero position under SIF_RANGE. The page and track position are always 0 and
// outside both masks.
int SetInfo(HWND hwnd, UINT mask, int min, int max, int pos, bool redraw) {
  const SCROLLINFO info{sizeof info, mask, min, max, 0, pos, 0};
  return ApplyScrollInfo(hwnd, SB_CTL, &info, redraw);
}

}  // namespace
}  // namespace scrollbar

LRESULT ScrollBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace scrollbar;
  // Size boxes share this window class, so their handler is asked first; what it declines is
  // handled below like any scroll bar message.
  if (LRESULT grip; SizeBoxMessage(hwnd, message, wParam, lParam, &grip)) return grip;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The mouse message carries client coordinates, while TrackScrollBar is handed a screen
      // point.
      ClientToScreen(hwnd, &pt);
      TrackScrollBar(hwnd, SB_CTL, pt);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      WORD code;
      if (!KeyRequest(wParam, &code)) break;
      // A held key repeats WM_KEYDOWN, so the parent gets one request per repeat and a single
      // SB_ENDSCROLL on release. Keys without a scroll code go to the default procedure.
      SendScroll(hwnd, SB_CTL, message == WM_KEYDOWN ? code : WORD(SB_ENDSCROLL));
      return 0;
    }
    case SBM_GETPOS: {
      ScrollBarState s;
      return ReadScrollBar(hwnd, SB_CTL, &s) ? s.pos : 0;
    }
    case SBM_SETPOS: {
      ScrollBarState s;
      if (!ReadScrollBar(hwnd, SB_CTL, &s)) return 0;
      // The state was read before this call, so s.pos is still the previous position: with the bar
      // at 10, setting 25 returns 10.
      SetInfo(hwnd, SIF_POS, 0, 0, int(wParam), lParam != 0);
      return s.pos;
    }
    case SBM_GETRANGE: {
      ScrollBarState s;
      if (!ReadScrollBar(hwnd, SB_CTL, &s)) return 0;
      // Either pointer may be null when the caller wants just one end of the range.
      if (auto* min = reinterpret_cast<int*>(wParam)) *min = s.min;
      if (auto* max = reinterpret_cast<int*>(lParam)) *max = s.max;
      return 0;
    }
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      ScrollBarState s;
      if (!ReadScrollBar(hwnd, SB_CTL, &s)) return 0;
      // The two messages differ only in whether the bar is redrawn; both answer the position held
      // before the range changed.
      SetInfo(hwnd, SIF_RANGE, int(wParam), int(lParam), 0, message == SBM_SETRANGEREDRAW);
      return s.pos;
    }
    case SBM_ENABLE_ARROWS: return SetScrollArrows(hwnd, SB_CTL, UINT(wParam));
    case SBM_SETSCROLLINFO:
      return ApplyScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO: return QueryScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
