// The combo box ("ComboBox") window: its items and chosen index, the CB_ messages, its
// text, and its mouse and focus. The drop-down list style shows the chosen item in its
// field; the drop-down and simple styles show it in their edit, where the user may type
// any text: the chosen index stays until another item is chosen.
#include <algorithm>
#include <string>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ComboBox.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace detail {

Combo& ComboState(HWND combo) { return *ControlState<Combo>(combo); }
DWORD ComboKind(HWND combo) { return DWORD(GetWindowLongPtrW(combo, GWL_STYLE)) & CBS_DROPDOWNLIST; }

int ComboItemHeight(HWND combo) {
  const WindowDc dc(combo);
  HGDIOBJ old = SelectObject(dc, ControlFont(combo));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return std::max<int>(tm.tmHeight, 8) + 2;
}

ComboLayout LayOutCombo(HWND combo) {
  constexpr int kEdge = 2;  // the sunken frame
  ComboLayout l;
  GetClientRect(combo, &l.frame);
  if (ComboKind(combo) == CBS_SIMPLE) l.frame.bottom = std::min<LONG>(l.frame.bottom, ComboItemHeight(combo) + 3 * kEdge);
  const RECT inside{l.frame.left + kEdge, l.frame.top + kEdge, l.frame.right - kEdge, l.frame.bottom - kEdge};
  const int button = ComboKind(combo) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  l.button = {std::max(inside.left, inside.right - button), inside.top, inside.right, inside.bottom};
  l.field = {inside.left, inside.top, l.button.left, inside.bottom};
  l.text = {l.field.left + 1, l.field.top + 1, l.field.right - 1, l.field.bottom - 1};
  return l;
}

}  // namespace detail

namespace combobox {
namespace {

using namespace detail;

bool Sorted(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & CBS_SORT; }

LRESULT SetCurSel(HWND hwnd, WPARAM index) {
  Combo& c = ComboState(hwnd);
  const bool ok = c.items.Valid(intptr_t(index));
  c.sel = ok ? int(index) : -1;
  ShowSelection(hwnd);
  return ok ? LRESULT(index) : CB_ERR;
}

// Keeps the selection on the same item across an insertion, which the simple style's
// list repeats.
LRESULT Inserted(HWND hwnd, int at, LPARAM text) {
  Combo& c = ComboState(hwnd);
  if (at < 0) return CB_ERR;
  if (c.sel >= at) ++c.sel;
  if (c.list) SendMessageW(c.list, LB_INSERTSTRING, WPARAM(at), text);
  return at;
}

LRESULT Deleted(HWND hwnd, WPARAM index) {
  Combo& c = ComboState(hwnd);
  const int left = c.items.Delete(intptr_t(index));
  if (left < 0) return CB_ERR;
  if (c.sel == int(index)) c.sel = -1;
  else if (c.sel > int(index)) --c.sel;
  if (c.list) SendMessageW(c.list, LB_DELETESTRING, index, 0);
  InvalidateRect(hwnd, nullptr, FALSE);
  return left;
}

LRESULT Find(HWND hwnd, WPARAM start, LPARAM text, bool exact) {
  if (!text) return CB_ERR;
  return ComboState(hwnd).items.Find(intptr_t(start), WidePathToPosix(reinterpret_cast<const WCHAR*>(text)), exact);
}

// The text of a drop-down list is its chosen item's; setting it chooses the item that is
// the text, if there is one.
LRESULT ListText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Combo& c = ComboState(hwnd);
  if (message == WM_SETTEXT) {
    const LRESULT found = Find(hwnd, WPARAM(-1), lParam, true);
    return found == CB_ERR ? CB_ERR : SetCurSel(hwnd, WPARAM(found)) != CB_ERR;
  }
  const std::u16string text = c.items.Valid(c.sel) ? PosixPathToWide(c.items.At(c.sel)) : std::u16string();
  return message == WM_GETTEXTLENGTH ? LRESULT(text.size()) : CopyTextOut(text, wParam, lParam);
}

// CB_GETEDITSEL, CB_SETEDITSEL and CB_LIMITTEXT as the edit's EM_ messages.
LRESULT EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND edit = ComboState(hwnd).edit;
  if (!edit) return CB_ERR;
  if (message == CB_GETEDITSEL) return SendMessageW(edit, EM_GETSEL, wParam, lParam);
  if (message == CB_LIMITTEXT) {
    SendMessageW(edit, EM_LIMITTEXT, wParam, 0);
    return TRUE;
  }
  // 16-bit positions: -1 as the start removes the selection, as the end selects to the end.
  SendMessageW(edit, EM_SETSEL, WPARAM(intptr_t(int16_t(LOWORD(lParam)))), LPARAM(int16_t(HIWORD(lParam))));
  return TRUE;
}

}  // namespace
}  // namespace combobox

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace combobox;
  TrackControlState<Combo>(hwnd, message);
  if (!ControlState<Combo>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) {
    if (message == WM_SETFONT) ComboFontChanged(hwnd);
    return result;
  }
  Combo& c = ComboState(hwnd);
  switch (message) {
    case WM_CREATE:
      if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam)) CreateComboParts(hwnd, cs->lpszName);
      return 0;
    case WM_SIZE: LayoutComboParts(hwnd); return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { PaintCombo(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | (c.edit ? DLGC_WANTCHARS : 0) | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const HWND typing = c.edit ? c.edit : hwnd;
      if (GetFocus() != typing) SetFocus(typing);
      if (!IsWindow(hwnd)) return 0;  // the parent destroyed the box when it took the focus
      if (c.dropped) CloseUp(hwnd, false);
      else DropDown(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKeyDown(hwnd, wParam)) return 0;
      break;
    case WM_SETFOCUS:
      // The edit takes the focus and tells of it.
      if (c.edit) {
        SetFocus(c.edit);
        return 0;
      }
      c.focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c.edit) return 0;
      c.focused = false;
      CloseUp(hwnd, false);
      if (!IsWindow(hwnd)) return 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      for (HWND part : {c.edit, c.list})
        if (part) EnableWindow(part, BOOL(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_DESTROY: CloseUp(hwnd, false); break;
    case WM_COMMAND:
      // From the open list (picked or dismissed), the edit or the simple style's list.
      if (c.dropped && reinterpret_cast<HWND>(lParam) == c.dropped) CloseUp(hwnd, HIWORD(wParam) == LBN_SELCHANGE);
      else PartNotified(hwnd, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The parts are painted in the colours the box's parent gives the box.
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, message, wParam, reinterpret_cast<LPARAM>(hwnd));
      break;
    case WM_SETTEXT:
      if (c.edit) return FillEdit(hwnd, reinterpret_cast<const char16_t*>(lParam));
      return ListText(hwnd, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (c.edit) return SendMessageW(c.edit, message, wParam, lParam);
      return ListText(hwnd, message, wParam, lParam);
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT: return EditMessage(hwnd, message, wParam, lParam);
    case CB_ADDSTRING: return Inserted(hwnd, c.items.Add(reinterpret_cast<const WCHAR*>(lParam), Sorted(hwnd)), lParam);
    case CB_INSERTSTRING: return Inserted(hwnd, c.items.Insert(intptr_t(wParam), reinterpret_cast<const WCHAR*>(lParam)), lParam);
    case CB_DELETESTRING: return Deleted(hwnd, wParam);
    case CB_RESETCONTENT:
      c.items.Clear();
      c.sel = -1;
      if (c.list) SendMessageW(c.list, LB_RESETCONTENT, 0, 0);
      ShowSelection(hwnd);
      return CB_OKAY;
    case CB_GETCOUNT: return c.items.Count();
    case CB_GETCURSEL: return c.sel;
    case CB_SETCURSEL: return SetCurSel(hwnd, wParam);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return Find(hwnd, wParam, lParam, message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      const LRESULT found = Find(hwnd, wParam, lParam, false);
      return found == CB_ERR ? CB_ERR : SetCurSel(hwnd, WPARAM(found));
    }
    case CB_GETLBTEXT:
      if (!lParam) return CB_ERR;
      return c.items.CopyText(intptr_t(wParam), reinterpret_cast<WCHAR*>(lParam));
    case CB_GETLBTEXTLEN: return c.items.CopyText(intptr_t(wParam), nullptr);
    case CB_GETITEMHEIGHT: return ComboItemHeight(hwnd);
    case CB_SHOWDROPDOWN:
      if (wParam) DropDown(hwnd);
      else CloseUp(hwnd, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped != nullptr;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
