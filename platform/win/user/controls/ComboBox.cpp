// The combo box ("ComboBox") in its drop-down list form: a sunken field showing the chosen
// item with a drop button; a click, F4 or Alt+Down opens the list in a pop-up list box
// ("ComboLBox", ListBox.cpp) that holds the mouse until an item is picked or the list is
// dismissed. Up/Down on the closed box step through the items. The other styles show the
// same field.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/ListBoxControl.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/StdControls.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StringItems.h"

namespace win {
namespace {

using namespace detail;

constexpr int kMaxVisibleItems = 8;

struct Combo {
  StringItems items;
  int sel = -1;
  HWND list = nullptr;  // the pop-up list while dropped
  bool focused = false;
};

Combo& State(HWND hwnd) { return *ControlState<Combo>(hwnd); }
bool Sorted(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & CBS_SORT; }

int ItemHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(tm.tmHeight, 8) + 2;
}

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

void DrawItemText(HWND combo, HDC dc, RECT r, int index, bool highlighted) {
  FillRect(dc, &r, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (index < 0) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!IsWindowEnabled(combo) ? COLOR_GRAYTEXT
                               : highlighted           ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
  r.left += 2;
  const std::string& text = State(combo).items.At(index);
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintCombo(HWND hwnd, HDC dc) {
  const Combo& c = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  ParentBrush(hwnd, dc, WM_CTLCOLOREDIT);
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT button{r.right - ButtonWidth(), r.top, r.right, r.bottom};
  UINT state = DFCS_SCROLLCOMBOBOX | (c.list ? DFCS_PUSHED | DFCS_FLAT : 0) | (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE);
  DrawFrameControl(dc, &button, DFC_SCROLL, state);
  RECT field{r.left, r.top, button.left, r.bottom};
  FillRect(dc, &field, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  RECT item{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
  if (c.items.Valid(c.sel)) DrawItemText(hwnd, dc, item, c.sel, c.focused && !c.list);
  if (c.focused && !c.list) DrawFocusRect(dc, &item);
  SelectObject(dc, old);
}


void DropDown(HWND hwnd) {
  Combo& c = State(hwnd);
  if (c.list) return;
  NotifyParent(hwnd, CBN_DROPDOWN);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int rows = std::clamp(c.items.Count(), 1, kMaxVisibleItems);
  const int height = ItemHeight(hwnd);
  c.list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"ComboLBox", u"",
                           WS_POPUP | WS_BORDER | LBS_NOINTEGRALHEIGHT, wr.left, wr.bottom, wr.right - wr.left,
                           rows * height + 2, hwnd, nullptr, nullptr, hwnd);
  if (!c.list) return;
  SendMessageW(c.list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(hwnd)), FALSE);
  SendMessageW(c.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
  for (int i = 0; i < c.items.Count(); ++i)
    SendMessageA(c.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.items.At(i).c_str()));
  SendMessageW(c.list, LB_SETCURSEL, WPARAM(c.sel), 0);
  ShowWindow(c.list, SW_SHOWNA);
  SetCapture(c.list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the list; accepting makes the item under the mouse or keyboard the selection.
void CloseUp(HWND hwnd, bool accept) {
  Combo& c = State(hwnd);
  if (!c.list) return;
  HWND list = c.list;
  const LRESULT hot = SendMessageW(list, LB_GETCURSEL, 0, 0);
  c.list = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  InvalidateRect(hwnd, nullptr, FALSE);
  const bool pick = accept && c.items.Valid(hot);
  NotifyParent(hwnd, pick ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyParent(hwnd, CBN_CLOSEUP);
  if (pick) {
    c.sel = int(hot);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
}

void Select(HWND hwnd, int index) {
  Combo& c = State(hwnd);
  index = std::clamp(index, 0, c.items.Count() - 1);
  if (index == c.sel || c.items.Count() == 0) return;
  c.sel = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

bool KeyDown(HWND hwnd, WPARAM key) {
  Combo& c = State(hwnd);
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (c.list) CloseUp(hwnd, true);
    else DropDown(hwnd);
    return true;
  }
  const int count = c.items.Count();
  int step = 0;
  switch (key) {
    case VK_UP: case VK_LEFT: step = -1; break;
    case VK_DOWN: case VK_RIGHT: step = 1; break;
    case VK_PRIOR: step = -kMaxVisibleItems; break;
    case VK_NEXT: step = kMaxVisibleItems; break;
    case VK_HOME: step = -count; break;
    case VK_END: step = count; break;
    case VK_RETURN: if (c.list) CloseUp(hwnd, true); return c.list != nullptr;
    case VK_ESCAPE: if (c.list) CloseUp(hwnd, false); return true;
    default: return false;
  }
  if (count == 0) return true;
  if (c.list) {
    const int hot = int(SendMessageW(c.list, LB_GETCURSEL, 0, 0));
    SendMessageW(c.list, LB_SETCURSEL, WPARAM(std::clamp((hot < 0 ? (step > 0 ? -1 : count) : hot) + step, 0, count - 1)), 0);
  } else {
    Select(hwnd, c.sel < 0 ? (step > 0 ? 0 : count - 1) : c.sel + step);
  }
  return true;
}

LRESULT SetCurSel(HWND hwnd, WPARAM index) {
  Combo& c = State(hwnd);
  const bool ok = c.items.Valid(intptr_t(index));
  c.sel = ok ? int(index) : -1;
  InvalidateRect(hwnd, nullptr, FALSE);
  return ok ? c.sel : CB_ERR;
}

// Keeps the selection on the same item across insertions and deletions.
void Inserted(Combo& c, int at) {
  if (at >= 0 && c.sel >= at) ++c.sel;
}

}  // namespace

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackControlState<Combo>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  if (!ControlState<Combo>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  Combo& c = State(hwnd);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { PaintCombo(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (c.list ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (c.list) CloseUp(hwnd, false);
      else DropDown(hwnd);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (KeyDown(hwnd, wParam)) return 0;
      break;
    case WM_SETFOCUS:
      c.focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      c.focused = false;
      CloseUp(hwnd, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_DESTROY: CloseUp(hwnd, false); break;
    case WM_COMMAND:  // from the open list: picked or dismissed
      if (c.list && reinterpret_cast<HWND>(lParam) == c.list) CloseUp(hwnd, HIWORD(wParam) == LBN_SELCHANGE);
      return 0;
    case CB_ADDSTRING: {
      const int at = c.items.Add(reinterpret_cast<const WCHAR*>(lParam), Sorted(hwnd));
      Inserted(c, at);
      return at;
    }
    case CB_INSERTSTRING: {
      const int at = c.items.Insert(intptr_t(wParam), reinterpret_cast<const WCHAR*>(lParam));
      Inserted(c, at);
      return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING: {
      const int left = c.items.Delete(intptr_t(wParam));
      if (left < 0) return CB_ERR;
      if (c.sel == int(wParam)) c.sel = -1;
      else if (c.sel > int(wParam)) --c.sel;
      InvalidateRect(hwnd, nullptr, FALSE);
      return left;
    }
    case CB_RESETCONTENT:
      c.items.Clear();
      c.sel = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_GETCOUNT: return c.items.Count();
    case CB_GETCURSEL: return c.sel;
    case CB_SETCURSEL: return SetCurSel(hwnd, wParam);
    case CB_GETLBTEXT:
      if (!lParam) return CB_ERR;
      return c.items.CopyText(intptr_t(wParam), reinterpret_cast<WCHAR*>(lParam));
    case CB_GETLBTEXTLEN: return c.items.CopyText(intptr_t(wParam), nullptr);
    case CB_GETITEMHEIGHT: return ItemHeight(hwnd);
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(hwnd);
      else CloseUp(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c.list != nullptr;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
