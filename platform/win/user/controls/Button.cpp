// The system's button: push buttons, check boxes (two and three states), radio buttons,
// group boxes and owner-drawn buttons. A press shows while the mouse holds it or Space is
// down; released over it, the "auto" kinds change their check first, then the parent hears
// BN_CLICKED. An auto radio button unchecks the other radio buttons of its group.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ButtonState.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace button {
namespace {

using namespace detail;

// Keeps each button as one word of state bits in the window's kControlDataSlot: ButtonWndProc
// changes the bits and the painters read them back. Changes go through SetState, which stores and
// repaints when the bits differ. A mouse press runs from Press through the moves to the release,
// with kButtonTracking marking it, while Space sets BST_PUSHED without that bit; both can end in
// Click. Check changes pass through SetCheck, whether they come from a click or from BM_SETCHECK.
LRESULT State(HWND hwnd) { return GetWindowLongPtrW(hwnd, kControlDataSlot); }
DWORD Kind(HWND hwnd) { return ButtonKind(ControlStyle(hwnd)); }

void SetState(HWND hwnd, LRESULT state) {
  if (State(hwnd) == state) return;
  SetWindowLongPtrW(hwnd, kControlDataSlot, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void SetPushed(HWND hwnd, bool pushed) {
  SetState(hwnd, pushed ? State(hwnd) | BST_PUSHED : State(hwnd) & ~BST_PUSHED);
}

// The most a kind can be checked: radio and two-state boxes 1, three-state boxes 2.
LRESULT MaxCheck(DWORD kind) {
  if (kind == BS_3STATE || kind == BS_AUTO3STATE) return BST_INDETERMINATE;
  return IsCheckKind(kind) || IsRadioKind(kind) ? BST_CHECKED : BST_UNCHECKED;
}

// Clamps to what the kind allows: a check of 2 becomes 1 on a two-state box and 0 on a push
// button. The pushed, focus and tracking bits are kept.
void SetCheck(HWND hwnd, WPARAM check) {
  const DWORD kind = Kind(hwnd);
  const LRESULT value = std::min<LRESULT>(LRESULT(check), MaxCheck(kind));
  SetState(hwnd, (State(hwnd) & ~(BST_CHECKED | BST_INDETERMINATE)) | value);
  // A radio button is the group's tab stop while it is the checked one.
  if (IsRadioKind(kind)) {
    const DWORD style = ControlStyle(hwnd);
    const DWORD wanted = value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (wanted != style) SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wanted));
  }
}

// The other auto radio buttons of the group: the siblings from the last WS_GROUP at or
// before this one up to the next WS_GROUP.
void UncheckGroup(HWND hwnd) {
  // With no WS_GROUP on the way back, `first` ends up as the first sibling.
  HWND first = hwnd;
  for (HWND h = hwnd; h; h = GetWindow(h, GW_HWNDPREV)) {
    first = h;
    if (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP) break;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The group's first button may carry WS_GROUP itself, so only a later one ends the walk.
    if (h != first && (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
    // Asked by message, so a sibling of another window class can answer too. DialogCode gives this
    // bit for both radio kinds, and BM_SETCHECK also takes WS_TABSTOP from the buttons it
    // unchecks.
    if (h != hwnd && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
      SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The button was clicked: the auto kinds move their check, then the parent is told.
void Click(HWND hwnd) {
  SetPushed(hwnd, false);
  const LRESULT check = State(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
  // The kinds without a case keep their check; their parent changes it on BN_CLICKED if it wants
  // to.
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SetCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
      break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, BST_CHECKED);
      UncheckGroup(hwnd);
      break;
  }
  // Comes last because the parent's handler may read the new check or destroy the button; nothing
  // here touches the window afterwards.
  NotifyParent(hwnd, BN_CLICKED);
}

// While the button has the capture, the mouse may be left of or above it, so the coordinates are
// read as signed. The right and bottom edges count as outside.
bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool TellsDoubleClicks(HWND hwnd) {
  const DWORD kind = Kind(hwnd);
  return (ControlStyle(hwnd) & BS_NOTIFY) || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON || kind == BS_OWNERDRAW ||
         kind == BS_USERBUTTON;
}

LRESULT DialogCode(HWND hwnd) {
  switch (Kind(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_USERBUTTON:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default: return DLGC_BUTTON;
  }
}

void Paint(HWND hwnd, HDC dc) {
  if (Kind(hwnd) == BS_OWNERDRAW) DrawOwnerButton(hwnd, dc, State(hwnd));
  else PaintButton(hwnd, dc, State(hwnd));
}

void Press(HWND hwnd) {
  // The focus comes first: WM_SETFOCUS adds BST_FOCUS, and the state read afterwards for the press
  // then includes it.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  SetCapture(hwnd);
  SetState(hwnd, State(hwnd) | BST_PUSHED | kButtonTracking);
}

}  // namespace
}  // namespace button

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace button;
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  const bool group = Kind(hwnd) == BS_GROUPBOX;
  switch (message) {
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that lie under the group box.
      if (group) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDBLCLK:
      if (group) return 0;
      if (TellsDoubleClicks(hwnd)) {
        // Press is not called, so the release that follows finds no kButtonTracking and sends no
        // second BN_CLICKED.
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      // For the other kinds the second click is an ordinary press, so two quick clicks on an auto
      // check box change it twice.
      Press(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (!group) Press(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lets it up, and dragging back presses it again, until the release
      // decides.
      if (State(hwnd) & kButtonTracking) SetPushed(hwnd, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!(State(hwnd) & kButtonTracking)) return 0;
      // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be handled as a
      // press taken away.
      SetState(hwnd, State(hwnd) & ~kButtonTracking);
      ReleaseCapture();
      if (Inside(hwnd, lParam)) Click(hwnd);
      else SetPushed(hwnd, false);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture: the press ends without a click.
      if (State(hwnd) & kButtonTracking) SetState(hwnd, State(hwnd) & ~(kButtonTracking | BST_PUSHED));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !group && !(State(hwnd) & kButtonTracking)) SetPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      // Losing the focus clears BST_PUSHED, so a Space released after that clicks nothing.
      if (wParam == VK_SPACE && (State(hwnd) & BST_PUSHED) && !(State(hwnd) & kButtonTracking)) Click(hwnd);
      return 0;
    case WM_SETFOCUS:
      SetState(hwnd, State(hwnd) | BST_FOCUS);
      if (ControlStyle(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (State(hwnd) & kButtonTracking) ReleaseCapture();
      SetState(hwnd, State(hwnd) & ~(BST_FOCUS | BST_PUSHED | kButtonTracking));
      if (ControlStyle(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETTEXT:
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    // kButtonTracking is internal and is masked out of the answer.
    case BM_GETSTATE: return State(hwnd) & (BST_CHECKED | BST_INDETERMINATE | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_GETCHECK: return State(hwnd) & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK: SetCheck(hwnd, wParam); return 0;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
      // Replaces the low word, which holds the BS_ bits, and keeps the WS_ bits above it:
      // 0x50010000 with wParam 1 becomes 0x50010001.
      SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~LONG_PTR(0xFFFF)) | LONG_PTR(wParam & 0xFFFF));
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case BM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      const LRESULT old = GetWindowLongPtrW(hwnd, kControlImageSlot);
      SetWindowLongPtrW(hwnd, kControlImageSlot, lParam);
      SetWindowLongPtrW(hwnd, kControlImageTypeSlot, LONG_PTR(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      // The previous handle goes back to the caller; nothing here deletes it.
      return old;
    }
    case BM_GETIMAGE:
      return GetWindowLongPtrW(hwnd, kControlImageTypeSlot) == LONG_PTR(wParam) ? GetWindowLongPtrW(hwnd, kControlImageSlot) : 0;
    case BM_CLICK:
      // Clicks directly, without taking the focus or the capture.
      if (IsWindowEnabled(hwnd) && !group) Click(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
