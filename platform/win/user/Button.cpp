// The system's push button: pressed while the mouse holds it or Space is down, clicked
// (BN_CLICKED to the parent) when released over it; the default button wears a dark frame.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/StdControls.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

using namespace detail;

// State bits kept in the data slot: the BST_* a button reports, plus "the mouse holds it".
constexpr LRESULT kTracking = 0x100;

LRESULT State(HWND hwnd) { return GetWindowLongPtrW(hwnd, kControlDataSlot); }

void SetState(HWND hwnd, LRESULT state) {
  // Mouse moves and repeated key-downs often ask for the state already held; returning here spares
  // a repaint for each.
  if (State(hwnd) == state) return;
  SetWindowLongPtrW(hwnd, kControlDataSlot, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Changes only the pushed bit, so focus and mouse tracking survive.
void SetPushed(HWND hwnd, bool pushed) {
  SetState(hwnd, pushed ? State(hwnd) | BST_PUSHED : State(hwnd) & ~BST_PUSHED);
}

bool IsDefault(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The coordinates are signed: while the mouse is captured, a point left of or above the button
  // is negative and counts as outside. The right and bottom edges are exclusive, so on an
  // 80-pixel-wide button x = 79 is inside and 80 is not.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Paint(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const LRESULT state = State(hwnd);
  ParentBrush(hwnd, dc, WM_CTLCOLORBTN);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (IsDefault(hwnd) || (state & BST_FOCUS)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Everything drawn later moves inside the dark frame: an 80 by 24 button goes on with {1, 1,
    // 79, 23}.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  const bool pushed = state & BST_PUSHED;
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT frame = r;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  const std::u16string text = ControlText(hwnd);
  // The label moves one pixel right and down while pushed; the focus rectangle is taken from `r`
  // and stays put.
  const int shift = pushed ? 1 : 0;
  RECT textRect{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift};
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  if (state & BST_FOCUS) {
    const RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

// The button is raised before the parent hears of the click, and the window is not touched
// afterwards, so the parent's handler may destroy it.
void Click(HWND hwnd) {
  SetPushed(hwnd, false);
  NotifyParent(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    // Paint fills the whole client area itself, so a separate erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click; handled as a plain press, it
    // gives a second click.
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      SetCapture(hwnd);
      // The state is read after SetFocus, so the focus bit that WM_SETFOCUS has just stored is
      // kept.
      SetState(hwnd, State(hwnd) | BST_PUSHED | kTracking);
      return 0;
    case WM_MOUSEMOVE:
      if (State(hwnd) & kTracking) SetPushed(hwnd, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!(State(hwnd) & kTracking)) return 0;
      // Tracking ends before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken for
      // an interrupted press.
      SetState(hwnd, State(hwnd) & ~kTracking);
      ReleaseCapture();
      if (Inside(hwnd, lParam)) Click(hwnd);
      else SetPushed(hwnd, false);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture lost in mid-press abandons the press without a click.
      if (State(hwnd) & kTracking) SetState(hwnd, State(hwnd) & ~(kTracking | BST_PUSHED));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // Losing focus clears the pushed bit, so a Space released after that does not click.
      if (wParam == VK_SPACE && (State(hwnd) & BST_PUSHED)) Click(hwnd);
      return 0;
    case WM_SETFOCUS: SetState(hwnd, State(hwnd) | BST_FOCUS); return 0;
    case WM_KILLFOCUS: SetState(hwnd, State(hwnd) & ~(BST_FOCUS | BST_PUSHED)); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETTEXT:
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    // The tracking bit is private to this procedure and is masked out of the reported state.
    case BM_GETSTATE: return State(hwnd) & ~kTracking;
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_GETCHECK: return BST_UNCHECKED;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // Only the low 16 bits, which hold the button type, are replaced: 0x50010000 with wParam 1
      // becomes 0x50010001. IsDefault reads the new type at the next paint, which a nonzero lParam
      // requests now.
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR(0xFFFF)) | LONG_PTR(wParam & 0xFFFF));
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
