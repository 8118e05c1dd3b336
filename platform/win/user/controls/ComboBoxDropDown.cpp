// The combo box's field and drop button, and its list that drops down: a click, F4 or
// Alt+Down opens it in a pop-up list box ("ComboLBox", ListBoxWindow.cpp) that holds the mouse
// until an item is picked or the list is dismissed. Up/Down on the closed box step through
// the items.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ComboBox.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace win::detail {
namespace {

void DrawItemText(HWND combo, HDC dc, RECT r, int index, bool highlighted) {
  FillRect(dc, &r, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (index < 0) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!IsWindowEnabled(combo) ? COLOR_GRAYTEXT
                               : highlighted           ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_WINDOWTEXT));
  r.left += 2;
  const std::string& text = ComboState(combo).items.At(index);
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Select(HWND hwnd, int index) {
  Combo& c = ComboState(hwnd);
  index = std::clamp(index, 0, c.items.Count() - 1);
  if (index == c.sel || c.items.Count() == 0) return;
  c.sel = index;
  ShowSelection(hwnd);
  if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_SELCHANGE);
}

// How far a key moves the selection (or the open list's highlight); false for other keys.
// Left, Right, Home and End move the caret of an edit instead.
bool StepOf(WPARAM key, int count, bool edit, int& step) {
  switch (key) {
    case VK_UP: step = -1; return true;
    case VK_DOWN: step = 1; return true;
    case VK_PRIOR: step = -kComboMaxVisibleItems; return true;
    case VK_NEXT: step = kComboMaxVisibleItems; return true;
  }
  if (edit) return false;
  switch (key) {
    case VK_LEFT: step = -1; return true;
    case VK_RIGHT: step = 1; return true;
    case VK_HOME: step = -count; return true;
    case VK_END: step = count; return true;
  }
  return false;
}

}  // namespace

void PaintCombo(HWND hwnd, HDC dc) {
  const Combo& c = ComboState(hwnd);
  const ComboLayout layout = LayOutCombo(hwnd);
  const DWORD kind = ComboKind(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  // The field takes the colours its edit paints in; a disabled drop-down list is greyed.
  HBRUSH field = ParentBrush(hwnd, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  if (!IsWindow(hwnd)) return;  // the parent destroyed the box in answer
  if (!enabled && kind == CBS_DROPDOWNLIST) field = GetSysColorBrush(COLOR_BTNFACE);
  RECT frame = layout.frame;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  if (kind != CBS_SIMPLE) {
    RECT button = layout.button;
    const UINT state = DFCS_SCROLLCOMBOBOX | (c.dropped ? DFCS_PUSHED | DFCS_FLAT : 0) | (enabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &button, DFC_SCROLL, state);
  }
  FillRect(dc, &layout.field, field);
  if (kind != CBS_DROPDOWNLIST) return;  // the edit shows the text
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  if (c.items.Valid(c.sel)) DrawItemText(hwnd, dc, layout.text, c.sel, c.focused && !c.dropped);
  if (c.focused && !c.dropped) DrawFocusRect(dc, &layout.text);
  SelectObject(dc, old);
}

void DropDown(HWND hwnd) {
  Combo& c = ComboState(hwnd);
  if (c.dropped || ComboKind(hwnd) == CBS_SIMPLE) return;
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!IsWindow(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int rows = std::clamp(c.items.Count(), 1, kComboMaxVisibleItems);
  const int height = ComboItemHeight(hwnd);
  const HWND list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"ComboLBox", u"",
                                    WS_POPUP | WS_BORDER | LBS_NOINTEGRALHEIGHT, wr.left, wr.bottom, wr.right - wr.left,
                                    rows * height + 2, hwnd, nullptr, nullptr, hwnd);
  if (!list) return;
  // Whoever answers the list's messages (a subclass, the parent through the box) may destroy
  // the box: each step looks again.
  if (!IsWindow(hwnd)) return void(DestroyWindow(list));
  c.dropped = list;
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(hwnd)), FALSE);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(height, 0));
  for (int i = 0; i < c.items.Count() && IsWindow(hwnd); ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.items.At(i).c_str()));
  if (!IsWindow(hwnd)) return;
  SendMessageW(list, LB_SETCURSEL, WPARAM(c.sel), 0);
  ShowWindow(list, SW_SHOWNA);
  if (IsWindow(list)) SetCapture(list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void CloseUp(HWND hwnd, bool accept) {
  Combo& c = ComboState(hwnd);
  if (!c.dropped) return;
  HWND list = c.dropped;
  const LRESULT hot = SendMessageW(list, LB_GETCURSEL, 0, 0);
  c.dropped = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  // Each notification may be answered by destroying the box.
  if (!IsWindow(hwnd)) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  const bool pick = accept && c.items.Valid(hot);
  NotifyParent(hwnd, pick ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!IsWindow(hwnd)) return;
  NotifyParent(hwnd, CBN_CLOSEUP);
  if (!pick || !IsWindow(hwnd)) return;
  c.sel = int(hot);
  ShowSelection(hwnd);
  if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_SELCHANGE);
}

bool ComboKeyDown(HWND hwnd, WPARAM key) {
  Combo& c = ComboState(hwnd);
  const bool alt = GetKeyState(VK_MENU) < 0;
  if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (ComboKind(hwnd) == CBS_SIMPLE) return false;
    if (c.dropped) CloseUp(hwnd, true);
    else DropDown(hwnd);
    return true;
  }
  if (key == VK_RETURN || key == VK_ESCAPE) {
    const bool open = c.dropped != nullptr;
    if (open) CloseUp(hwnd, key == VK_RETURN);
    return open;
  }
  const int count = c.items.Count();
  int step = 0;
  if (!StepOf(key, count, c.edit != nullptr, step)) return false;
  if (count == 0) return true;
  if (c.dropped) {
    const int hot = int(SendMessageW(c.dropped, LB_GETCURSEL, 0, 0));
    const int from = hot < 0 ? (step > 0 ? -1 : count) : hot;
    SendMessageW(c.dropped, LB_SETCURSEL, WPARAM(std::clamp(from + step, 0, count - 1)), 0);
  } else {
    Select(hwnd, c.sel < 0 ? (step > 0 ? 0 : count - 1) : c.sel + step);
  }
  return true;
}

}  // namespace win::detail
