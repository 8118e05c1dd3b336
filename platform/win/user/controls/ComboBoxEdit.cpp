// The combo box's edit (drop-down and simple styles) and the simple style's list: made
// with the box, laid out in its field, and their notifications turned into the box's.
// The edit keeps the caret while the box has the focus, even when the list is clicked.
#include <algorithm>
#include <string>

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

LRESULT EditWndProc(HWND, UINT, WPARAM, LPARAM);

namespace detail {
namespace {

// The edit's keys go to the box first: Up and Down choose items, F4 drops the list, Enter
// and Escape close it while it is open.
LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND combo = GetParent(edit);
  if (const Combo* c = combo ? ControlState<Combo>(combo) : nullptr) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && ComboKeyDown(combo, wParam)) return 0;
    if (message == WM_GETDLGCODE)
      return EditWndProc(edit, message, wParam, lParam) | (c->dropped ? DLGC_WANTALLKEYS : 0);
  }
  return EditWndProc(edit, message, wParam, lParam);
}

HWND MakePart(HWND combo, const char16_t* cls, const char16_t* text, DWORD style, DWORD exStyle, int id) {
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, combo,
                         reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

// The focus came to the edit, or left the box: the edit losing it to the box or its list
// keeps it in the box.
void EditFocus(HWND combo, bool gained) {
  Combo& c = ComboState(combo);
  if (gained) {
    if (c.focused) return;
    c.focused = true;
    SendMessageW(c.edit, EM_SETSEL, 0, -1);
    if (IsWindow(combo)) NotifyParent(combo, CBN_SETFOCUS);
    return;
  }
  const HWND now = GetFocus();
  if (now && (now == combo || now == c.list)) return;
  c.focused = false;
  CloseUp(combo, false);
  if (IsWindow(combo)) NotifyParent(combo, CBN_KILLFOCUS);
}

void ListNotified(HWND combo, WORD code) {
  Combo& c = ComboState(combo);
  if (code == LBN_SETFOCUS) {
    SetFocus(c.edit);
    return;
  }
  if (code != LBN_SELCHANGE) return;
  const LRESULT picked = SendMessageW(c.list, LB_GETCURSEL, 0, 0);
  if (!c.items.Valid(picked)) return;
  c.sel = int(picked);
  ShowSelection(combo);
  if (IsWindow(combo)) NotifyParent(combo, CBN_SELCHANGE);
}

}  // namespace

void CreateComboParts(HWND combo, const char16_t* text) {
  const DWORD kind = ComboKind(combo);
  if (kind == CBS_DROPDOWNLIST) return;
  RegisterSystemControlClasses();
  // Each part's making is told to the parents, which may destroy the box in answer.
  const HWND edit = MakePart(combo, u"Edit", text, ES_AUTOHSCROLL, 0, kComboEditId);
  if (!IsWindow(combo)) return;
  ComboState(combo).edit = edit;
  if (edit) SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
  if (kind == CBS_SIMPLE) {
    const HWND list =
        MakePart(combo, u"ComboLBox", u"", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, kComboListId);
    if (!IsWindow(combo)) return;
    ComboState(combo).list = list;
  }
  ComboFontChanged(combo);
}

void ComboFontChanged(HWND combo) {
  const Combo& c = ComboState(combo);
  const auto font = reinterpret_cast<WPARAM>(ControlFont(combo));
  for (HWND part : {c.edit, c.list})
    if (part) SendMessageW(part, WM_SETFONT, font, FALSE);
  if (c.list) SendMessageW(c.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(ComboItemHeight(combo), 0));
  LayoutComboParts(combo);
}

void LayoutComboParts(HWND combo) {
  const Combo& c = ComboState(combo);
  const ComboLayout layout = LayOutCombo(combo);
  if (c.edit) {
    const RECT& r = layout.text;
    MoveWindow(c.edit, r.left, r.top, std::max<int>(0, r.right - r.left), std::max<int>(0, r.bottom - r.top), TRUE);
  }
  if (!IsWindow(combo)) return;
  if (c.list) {
    RECT client;
    GetClientRect(combo, &client);
    MoveWindow(c.list, 0, layout.frame.bottom, client.right, std::max<int>(0, client.bottom - layout.frame.bottom), TRUE);
  }
}

void ShowSelection(HWND combo) {
  Combo& c = ComboState(combo);
  if (c.list) SendMessageW(c.list, LB_SETCURSEL, WPARAM(c.sel), 0);
  if (!IsWindow(combo)) return;
  if (!c.edit) {
    InvalidateRect(combo, nullptr, FALSE);
    return;
  }
  const std::u16string text = c.items.Valid(c.sel) ? PosixPathToWide(c.items.At(c.sel)) : std::u16string();
  FillEdit(combo, text.c_str());
  // The edit's repaint asks the box's parent for colours, which may destroy the box.
  if (IsWindow(combo)) SendMessageW(c.edit, EM_SETSEL, 0, -1);
}

LRESULT FillEdit(HWND combo, const char16_t* text) {
  Combo& c = ComboState(combo);
  c.filling = true;
  const LRESULT result = SendMessageW(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  if (IsWindow(combo)) c.filling = false;
  return result;
}

void PartNotified(HWND combo, HWND part, WORD code) {
  const Combo& c = ComboState(combo);
  if (part && part == c.list) return ListNotified(combo, code);
  if (!part || part != c.edit) return;
  switch (code) {
    case EN_UPDATE:
      if (!c.filling) NotifyParent(combo, CBN_EDITUPDATE);
      return;
    case EN_CHANGE:
      if (!c.filling) NotifyParent(combo, CBN_EDITCHANGE);
      return;
    case EN_SETFOCUS:
    case EN_KILLFOCUS: EditFocus(combo, code == EN_SETFOCUS); return;
  }
}

}  // namespace detail
}  // namespace win
