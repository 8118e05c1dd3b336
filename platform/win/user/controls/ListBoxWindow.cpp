// The list box window: items with data and selection flags, painting (or WM_DRAWITEM for
// owner-drawn lists), mouse and keyboard selection in the three selection models, and
// the LB_ messages. A combo box's drop-down list ("ComboLBox") is the same window in
// drop-down mode: the item under the mouse is the selection, and a release on an item or a
// click outside tells the owning combo box (WM_COMMAND LBN_SELCHANGE or LBN_SELCANCEL).
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/ControlScrolling.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/StringItems.h"

namespace win {
namespace listbox {
namespace {

using namespace detail;

// For a list without strings, `data` is the item itself: it holds the value passed when the item
// was added.
struct Extra {
  LPARAM data = 0;
  bool selected = false;
};

// `extra` must grow and shrink together with `texts`, because both are read by the same index.
// `cur` is -1 for no selection, but `caret` and `anchor` rest at 0 even in an empty list, so check
// the count before using them as indexes. `itemHeight` is a divisor and must not be zero once
// layout starts.
struct List {
  StringItems texts;
  std::vector<Extra> extra;  // parallel to texts
  int cur = -1;     // the selection of a single-selection list
  int caret = 0;    // the item with the focus rectangle
  int anchor = 0;   // where an extended range starts
  int top = 0;
  int itemHeight = 0;
  bool focused = false, tracking = false;
  bool scrollBar = false;  // created with WS_VSCROLL
  HWND combo = nullptr;  // the combo box whose pop-up list this is
};

List& State(HWND hwnd) { return *ControlState<List>(hwnd); }
// True for both models with several selected items; `Multi && !Extended` singles out the one where
// each click toggles.
bool Multi(HWND hwnd) { return ControlStyle(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool Extended(HWND hwnd) { return ControlStyle(hwnd) & LBS_EXTENDEDSEL; }
bool OwnerDraw(HWND hwnd) { return ControlStyle(hwnd) & LBS_OWNERDRAWFIXED; }
bool HasStrings(HWND hwnd) { return !OwnerDraw(hwnd) || (ControlStyle(hwnd) & LBS_HASSTRINGS); }
int Count(const List& l) { return l.texts.Count(); }
bool Valid(const List& l, WPARAM index) { return l.texts.Valid(intptr_t(index)); }

// Measures in a temporary memory DC. The lower bound of 1 keeps item heights derived from it above
// zero.
int FontHeight(HWND hwnd) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(tm.tmHeight, 1);
}

// Counts whole items only: a client height of 100 with items of 16 gives 6, although part of a
// seventh is visible. The minimum of 1 keeps paging and scrolling moving in a very low window.
int PageSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(1, int(r.bottom - r.top) / State(hwnd).itemHeight);
}

// The last top index that still fills the page: 10 items with a page of 6 give 4, and 0 when
// everything fits.
int MaxTop(HWND hwnd) { return std::max(0, Count(State(hwnd)) - PageSize(hwnd)); }

// Client coordinates relative to the top item: with top 3 and height 16, item 5 spans 32 to 48.
// Items scrolled off above get negative coordinates. The index is not checked.
RECT ItemRect(HWND hwnd, int index) {
  const List& l = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  r.top = (index - l.top) * l.itemHeight;
  r.bottom = r.top + l.itemHeight;
  return r;
}

// The vertical scroll bar follows the top index and the page.
void UpdateScrollBar(HWND hwnd) {
  const List& l = State(hwnd);
  if (l.scrollBar)
    ShowScrollRange(hwnd, SB_VERT, Count(l) - 1, PageSize(hwnd), l.top, ControlStyle(hwnd) & LBS_DISABLENOSCROLL);
}

// Clamps any request, so callers may pass a target outside the range. An unchanged top returns
// early and causes no repaint.
void SetTop(HWND hwnd, int top) {
  List& l = State(hwnd);
  top = std::clamp(top, 0, MaxTop(hwnd));
  if (top == l.top) return;
  l.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBar(hwnd);
}

// Scrolls as little as possible: with top 0 and a page of 6, showing item 8 sets top to 3, which
// makes it the last whole item.
void ShowItem(HWND hwnd, int index) {
  const List& l = State(hwnd);
  if (index < l.top) SetTop(hwnd, index);
  else if (index >= l.top + PageSize(hwnd)) SetTop(hwnd, index - PageSize(hwnd) + 1);
}

bool Selected(const List& l, int index) { return l.extra[size_t(index)].selected; }

// False when the parent destroyed the list while drawing an owner-drawn item.
bool DrawItem(HWND hwnd, HDC dc, int index, HBRUSH background) {
  const List& l = State(hwnd);
  const RECT r = ItemRect(hwnd, index);
  const bool sel = Selected(l, index);
  const bool focus = l.focused && index == l.caret;
  if (OwnerDraw(hwnd)) {
    DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(GetWindowLongPtrW(hwnd, GWLP_ID)), UINT(index), ODA_DRAWENTIRE,
                       UINT((sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED)),
                       hwnd, dc, r, ULONG_PTR(l.extra[size_t(index)].data)};
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    // The parent's handler may have destroyed the window and with it the state behind `l`, so
    // nothing is read from `l` after the message.
    return IsWindow(hwnd);
  }
  // This is the colour the DC had after the parent or combo box answered the colour message. It is
  // restored below so that the next item starts from it and not from the highlight colour.
  const COLORREF normal = GetTextColor(dc);
  FillRect(dc, &r, sel ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
  // Disabled wins over selected, so a selected item in a disabled list gets grey text on the
  // highlight.
  SetTextColor(dc, !IsWindowEnabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT) : sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normal);
  RECT text = r;
  text.left += 2;
  const std::string& s = l.texts.At(index);
  DrawTextA(dc, s.c_str(), int(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
  SetTextColor(dc, normal);
  if (focus) DrawFocusRect(dc, &r);
  return true;
}

void Paint(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A drop-down list asks its combo box for its colours, as the box's own parts do.
  const HWND combo = State(hwnd).combo;
  // The answer supplies the brush, and the receiver can set the text colour in `dc` while handling
  // the message. That is why this comes before any drawing.
  HBRUSH background = combo ? reinterpret_cast<HBRUSH>(SendMessageW(combo, WM_CTLCOLORLISTBOX,
                                                                     reinterpret_cast<WPARAM>(dc),
                                                                     reinterpret_cast<LPARAM>(hwnd)))
                            : ParentBrush(hwnd, dc, WM_CTLCOLORLISTBOX);
  // Whoever answered may have closed the list meanwhile.
  if (!ControlState<List>(hwnd)) return;
  const List& l = State(hwnd);
  if (!background) background = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &client, background);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  // Runs until an item would start below the client area, so a partly visible last item is drawn
  // too: at height 100 and items of 16, the seventh starts at 96 and is included.
  for (int i = l.top; i < Count(l) && (i - l.top) * l.itemHeight < client.bottom; ++i)
    if (!DrawItem(hwnd, dc, i, background)) return;
  // An empty list still shows where the focus is.
  if (l.focused && Count(l) == 0) {
    RECT r = ItemRect(hwnd, 0);
    DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
}

// False when the parent destroyed the list in answer.
bool Notify(HWND hwnd, WORD code) {
  // Focus changes are reported whatever the style; the other codes need LBS_NOTIFY. The parent may
  // destroy the list while handling the message, so callers must stop when this answers false.
  if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || (ControlStyle(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, code);
  return IsWindow(hwnd);
}

// Sets the selection flags of [from, to] (either order) and clears the rest when asked;
// answers whether anything changed.
bool SelectRange(List& l, int from, int to, bool value, bool clearOthers) {
  if (from > to) std::swap(from, to);
  bool changed = false;
  for (int i = 0; i < Count(l); ++i) {
    // Items outside the range keep their flag unless `clearOthers` is set.
    const bool want = (i >= from && i <= to) ? value : (clearOthers ? false : Selected(l, i));
    changed |= want != Selected(l, i);
    l.extra[size_t(i)].selected = want;
  }
  return changed;
}

// Keeps `cur` and the per-item flags in step, as painting and LB_GETSEL read the flags. An index
// of -1 matches no item, so the call just clears them all. The result compares `cur` alone.
bool SetCur(List& l, int index) {
  const bool changed = index != l.cur;
  l.cur = index;
  SelectRange(l, index, index, index >= 0, true);
  return changed;
}

// The user moved to `index`: what that selects depends on the selection model, Shift and
// Ctrl. Toggle is the multiple-selection list's click or Space. False when the parent
// destroyed the list in answer.
bool UserSelect(HWND hwnd, int index, bool shift, bool ctrl, bool toggle) {
  List& l = State(hwnd);
  if (Count(l) == 0) return true;
  // Callers rely on this clamp: the arrow and page keys may ask for an item before the first or
  // after the last.
  index = std::clamp(index, 0, Count(l) - 1);
  bool changed = false;
  // With LBS_NOSEL nothing is selected or reported, but the caret still moves and scrolls into
  // view below.
  if (ControlStyle(hwnd) & LBS_NOSEL) {
  } else if (!Multi(hwnd)) {
    changed = SetCur(l, index);
  } else if (Extended(hwnd)) {
    // The anchor stays put, so repeated Shift moves pivot around it: from anchor 3, going to 6
    // selects 3 to 6, and then going to 1 selects 1 to 3. Ctrl held as well keeps the items
    // outside the range.
    if (shift) {
      changed = SelectRange(l, l.anchor, index, true, !ctrl);
    } else if (ctrl && toggle) {
      l.extra[size_t(index)].selected = !Selected(l, index);
      l.anchor = index;
      changed = true;
    } else if (!ctrl) {
      changed = SelectRange(l, index, index, true, true);
      l.anchor = index;
    }
  } else if (toggle) {
    l.extra[size_t(index)].selected = !Selected(l, index);
    changed = true;
  }
  l.caret = index;
  ShowItem(hwnd, index);
  InvalidateRect(hwnd, nullptr, TRUE);
  // The notification comes last because the parent may destroy the list, after which `l` is no
  // longer usable.
  return !changed || Notify(hwnd, LBN_SELCHANGE);
}

// A negative `y` is handled apart because integer division rounds toward zero: -5 / 16 would give
// the top item instead of the one above it. The result is not clamped and may be -1 or past the
// last item.
int ItemAt(HWND hwnd, int y) {
  const List& l = State(hwnd);
  return l.top + (y < 0 ? -1 : y / l.itemHeight);
}

void MouseDown(HWND hwnd, LPARAM lParam, bool doubleClick) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Taking the focus notifies the parent, which may destroy the list, so the state is fetched only
  // after this check.
  if (!IsWindow(hwnd)) return;
  List& l = State(hwnd);
  const int index = ItemAt(hwnd, GET_Y_LPARAM(lParam));
  // A click in the empty space below the last item changes nothing.
  if (index < 0 || index >= Count(l)) return;
  if (doubleClick) {
    Notify(hwnd, LBN_DBLCLK);
    return;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!UserSelect(hwnd, index, shift, ctrl, true)) return;
  // Dragging starts only after UserSelect reports that the list survived the notification, so a
  // destroyed window does not take the capture.
  l.tracking = true;
  SetCapture(hwnd);
}

// Dragging with the button down moves the selection (single) or the range (extended).
void MouseDrag(HWND hwnd, LPARAM lParam) {
  List& l = State(hwnd);
  // The list may have been emptied, or shrunk to nothing, under the drag.
  if (!l.tracking || (Multi(hwnd) && !Extended(hwnd)) || Count(l) == 0) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const int y = GET_Y_LPARAM(lParam);
  // Gives the item under the pointer inside the client area; the next two lines replace it when
  // the pointer is outside. There the target is one item beyond the visible page, so a move below
  // a page of 6 at top 0 picks item 6 and scrolls by one.
  int index = ItemAt(hwnd, std::clamp<int>(y, 0, std::max(0, r.bottom - 1)));
  if (y < 0) index = l.top - 1;
  if (y >= r.bottom) index = l.top + PageSize(hwnd);
  index = std::clamp(index, 0, Count(l) - 1);
  // Comparing with the caret avoids repainting for moves within one item. An extended list passes
  // Shift as held, so the range grows from the anchor set when the button went down.
  if (index != l.caret) UserSelect(hwnd, index, Extended(hwnd), false, false);
}

// Type-ahead: the next item after the caret whose text starts with the character.
int FindFirstLetter(const List& l, char16_t c) {
  const auto lower = [](unsigned ch) { return ch < 0x80 ? unsigned(std::tolower(int(ch))) : ch; };
  // Starts after the caret and wraps round, trying the caret's own item last: with 3 items and the
  // caret on 2 the order is 0, 1, 2. Repeating a letter therefore steps through its matches. An
  // empty list skips the loop, and so the division by its count.
  for (int step = 1; step <= Count(l); ++step) {
    const int i = (l.caret + step) % Count(l);
    const std::string& s = l.texts.At(i);
    if (!s.empty() && lower(static_cast<unsigned char>(s[0])) == lower(c)) return i;
  }
  return -1;
}

// The parent's say on a key for LBS_WANTKEYBOARDINPUT: -2 handled, -1 default, else an item.
LRESULT AskParent(HWND hwnd, UINT message, WPARAM key) {
  if (!(ControlStyle(hwnd) & LBS_WANTKEYBOARDINPUT) || !GetParent(hwnd)) return -1;
  // The parent can destroy the list while answering, so callers check the window before touching
  // the state again.
  return SendMessageW(GetParent(hwnd), message, MAKEWPARAM(int(key), State(hwnd).caret), reinterpret_cast<LPARAM>(hwnd));
}

void KeyDown(HWND hwnd, WPARAM key) {
  const LRESULT asked = AskParent(hwnd, WM_VKEYTOITEM, key);
  if (asked == -2 || !IsWindow(hwnd)) return;
  List& l = State(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A single-selection list moves from its selected item, falling back to the caret when nothing
  // is selected.
  const int from = !Multi(hwnd) && l.cur >= 0 ? l.cur : l.caret;
  int to;
  // An item named by the parent replaces the key's own target but then follows the same path as a
  // key press.
  if (asked >= 0) {
    to = int(asked);
  } else {
    switch (key) {
      case VK_UP: to = from - 1; break;
      case VK_DOWN: to = from + 1; break;
      // Paging moves by one item less than the page, so one item stays in view: from item 2 with a
      // page of 6, Page Down goes to 7.
      case VK_PRIOR: to = from - PageSize(hwnd) + 1; break;
      case VK_NEXT: to = from + PageSize(hwnd) - 1; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = Count(l) - 1; break;
      case VK_SPACE:
        // For an extended list Ctrl is passed as held to reach the toggling branch of UserSelect;
        // without it Space would replace the whole selection.
        if (Multi(hwnd)) UserSelect(hwnd, l.caret, false, Extended(hwnd), true);
        return;
      default: return;
    }
  }
  // In a multiple-selection list the arrows only move the focus rectangle.
  if (Multi(hwnd) && !Extended(hwnd)) {
    // With no items the upper bound below would be -1, and std::clamp requires the lower bound not
    // to exceed the upper one.
    if (Count(l) == 0) return;
    l.caret = std::clamp(to, 0, Count(l) - 1);
    ShowItem(hwnd, l.caret);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  // Ctrl with a movement key moves only the focus rectangle, so that Space can then toggle an item
  // without losing the others.
  if (Extended(hwnd) && ctrl && !shift) {
    l.caret = std::clamp(to, 0, std::max(0, Count(l) - 1));
    ShowItem(hwnd, l.caret);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  UserSelect(hwnd, to, shift, false, false);
}

void Char(HWND hwnd, WPARAM c) {
  const LRESULT asked = AskParent(hwnd, WM_CHARTOITEM, c);
  if (asked == -2 || !IsWindow(hwnd)) return;
  List& l = State(hwnd);
  // The parent's choice comes first. Control characters below 0x20 are left out of type-ahead, and
  // so are lists without strings, which have no text to compare.
  const int index = asked >= 0 ? int(asked) : (c >= 0x20 && HasStrings(hwnd) ? FindFirstLetter(l, char16_t(c)) : -1);
  if (index >= 0) UserSelect(hwnd, index, false, false, false);
}

// Keeps the selection, caret and top on the same items across an insertion at `at`.
void Inserted(HWND hwnd, int at) {
  List& l = State(hwnd);
  // A `cur` of -1 lies below any position that can be inserted at, so having no selection stays
  // that way.
  if (l.cur >= at) ++l.cur;
  if (l.caret > at && Count(l) > 1) ++l.caret;
  if (l.anchor > at) ++l.anchor;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBar(hwnd);
}

// With `add` set the index is ignored and the item may be sorted in; otherwise it goes to the
// given position even in a sorted list. `lParam` is a string pointer or, in a list without
// strings, the item data.
LRESULT AddItem(HWND hwnd, intptr_t index, LPARAM lParam, bool add) {
  List& l = State(hwnd);
  const bool strings = HasStrings(hwnd);
  const WCHAR* text = strings ? reinterpret_cast<const WCHAR*>(lParam) : nullptr;
  int at;
  try {
    at = add ? l.texts.Add(text, strings && (ControlStyle(hwnd) & LBS_SORT)) : l.texts.Insert(index, text);
    if (at < 0) return LB_ERR;
    // Inserted at the index `texts` settled on, which keeps the two parallel even when sorting
    // chose the place. Items with strings start with data 0.
    l.extra.insert(l.extra.begin() + at, Extra{strings ? 0 : lParam, false});
  } catch (const std::bad_alloc&) {
    NotifyParent(hwnd, WORD(LB_ERRSPACE));
    return LB_ERRSPACE;
  }
  Inserted(hwnd, at);
  return at;
}

// Answers the number of items left. Deleting the selected item leaves no selection, and the parent
// is not notified.
LRESULT DeleteItem(HWND hwnd, WPARAM index) {
  List& l = State(hwnd);
  if (!Valid(l, index)) return LB_ERR;
  const int i = int(index);
  l.texts.Delete(i);
  l.extra.erase(l.extra.begin() + i);
  if (l.cur == i) l.cur = -1;
  else if (l.cur > i) --l.cur;
  // Follows its item up by one when an earlier item goes, and steps back when the last one goes:
  // with 3 items and the caret on 2, deleting item 2 leaves the caret on 1.
  if (l.caret > i || l.caret >= Count(l)) l.caret = std::max(0, l.caret - 1);
  if (l.anchor > i || l.anchor >= Count(l)) l.anchor = std::max(0, l.anchor - 1);
  // Fewer items can lower the highest allowed top, so it is limited again using the new count.
  l.top = std::min(l.top, MaxTop(hwnd));
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBar(hwnd);
  return Count(l);
}

// LB_FINDSTRING/LB_FINDSTRINGEXACT; a list without strings compares the item data.
LRESULT Find(HWND hwnd, WPARAM start, LPARAM lParam, bool exact) {
  const List& l = State(hwnd);
  // Item data is compared for equality, so `exact` makes no difference here.
  if (!HasStrings(hwnd)) return l.texts.Search(intptr_t(start), [&](int i) { return l.extra[size_t(i)].data == lParam; });
  if (!lParam) return LB_ERR;
  return l.texts.Find(intptr_t(start), WidePathToPosix(reinterpret_cast<const WCHAR*>(lParam)), exact);
}

void MeasureItems(HWND hwnd) {
  List& l = State(hwnd);
  l.itemHeight = FontHeight(hwnd) + 1;
  if (!OwnerDraw(hwnd)) return;
  // The parent is offered the font-based height and may overwrite it; if it does not answer, that
  // height stands.
  MEASUREITEMSTRUCT mis{ODT_LISTBOX, UINT(GetWindowLongPtrW(hwnd, GWLP_ID)), 0, 0, UINT(l.itemHeight), 0};
  SendMessageW(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (!IsWindow(hwnd)) return;
  // The lower bound protects the divisions by the item height, and the range 1 to 255 is the one
  // LB_SETITEMHEIGHT accepts.
  l.itemHeight = std::clamp<int>(int(mis.itemHeight), 1, 255);
}

// Without LBS_NOINTEGRALHEIGHT the list shows whole items only: its height shrinks to fit.
void FitHeight(HWND hwnd) {
  if (ControlStyle(hwnd) & LBS_NOINTEGRALHEIGHT) return;
  const List& l = State(hwnd);
  RECT client, window;
  GetClientRect(hwnd, &client);
  // The part of an item left at the bottom: a client height of 100 with items of 16 leaves 4, and
  // taking 4 off the window's height leaves 96, or six whole items. A list lower than one item is
  // left alone, as it would shrink to nothing.
  const int extra = client.bottom % l.itemHeight;
  if (extra == 0 || client.bottom < l.itemHeight) return;
  GetWindowRect(hwnd, &window);
  SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The drop-down list's mouse: it holds the capture while open, follows the pointer, and
// ends the drop-down through its combo box, which destroys it (so nothing runs after).
bool DropDownMouse(HWND hwnd, UINT message, LPARAM lParam) {
  // A true result means the message is used up and must not reach the ordinary mouse handlers.
  // Since `tellCombo` may have destroyed the list, the caller returns at once and does not touch
  // the state.
  List& l = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const bool inside = PtInRect(&r, p);
  const int index = inside ? ItemAt(hwnd, p.y) : -1;
  const auto tellCombo = [hwnd, combo = l.combo](WORD code) {
    SendMessageW(combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(hwnd));
  };
  switch (message) {
    case WM_MOUSEMOVE:
      // Hovering selects without notifying anyone. Outside the items the last selection stays.
      if (index >= 0 && index < Count(l) && index != l.cur) {
        SetCur(l, index);
        l.caret = index;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on the list itself does nothing yet, because the choice is made when the button is
      // released.
      if (!inside) tellCombo(LBN_SELCANCEL);
      return true;
    case WM_LBUTTONUP:
      if (index >= 0 && index < Count(l)) {
        // The selection is set before the combo box is told, so it is already in place when the
        // message arrives.
        SetCur(l, index);
        tellCombo(LBN_SELCHANGE);
      }
      return true;
    case WM_CAPTURECHANGED:
      // `lParam` is the window gaining the capture. Losing it to another window cancels the
      // drop-down, while taking it again itself does not.
      if (reinterpret_cast<HWND>(lParam) != hwnd) tellCombo(LBN_SELCANCEL);
      return true;
  }
  return false;
}

// The font is stored first, because both the new height and the fit depend on it. An owner-drawn
// list keeps the height it was given.
LRESULT SetFont(HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  HandleFontMessage(hwnd, WM_SETFONT, wParam, lParam, &result);
  if (!OwnerDraw(hwnd)) l.itemHeight = FontHeight(hwnd) + 1;
  FitHeight(hwnd);
  UpdateScrollBar(hwnd);
  return 0;
}

// The state is updated and the repaint requested before the notification, since the parent may
// destroy the list in answer; `l` is not used afterwards.
LRESULT ChangeFocus(HWND hwnd, List& l, bool focused) {
  l.focused = focused;
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, l.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

constexpr MessageHandler<List> kWindow[] = {
    {WM_CREATE,
     [](HWND hwnd, List&, WPARAM, LPARAM) -> LRESULT {
       MeasureItems(hwnd);
       // The parent may destroy the list while answering WM_MEASUREITEM, so the remaining steps
       // need this check.
       if (!IsWindow(hwnd)) return 0;
       FitHeight(hwnd);
       UpdateScrollBar(hwnd);
       return 0;
     }},
    {WM_SIZE,
     [](HWND hwnd, List& l, WPARAM, LPARAM) -> LRESULT {
       // The page size is a division by the item height, so nothing is computed until that is set.
       // A taller window holds more items and may lower the highest allowed top.
       if (l.itemHeight) {
         l.top = std::min(l.top, MaxTop(hwnd));
         UpdateScrollBar(hwnd);
       }
       return 0;
     }},
    {WM_SETFONT, SetFont},
    {WM_ERASEBKGND, [](HWND, List&, WPARAM, LPARAM) -> LRESULT { return 1; }},
    {WM_GETDLGCODE, [](HWND, List&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFOCUS, [](HWND hwnd, List& l, WPARAM, LPARAM) { return ChangeFocus(hwnd, l, true); }},
    {WM_KILLFOCUS, [](HWND hwnd, List& l, WPARAM, LPARAM) { return ChangeFocus(hwnd, l, false); }},
    {WM_ENABLE, [](HWND hwnd, List&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, TRUE), 0; }},
};

constexpr MessageHandler<List> kInput[] = {
    {WM_LBUTTONDOWN, [](HWND hwnd, List&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, false), 0; }},
    {WM_LBUTTONDBLCLK, [](HWND hwnd, List&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDown(hwnd, lParam, true), 0; }},
    {WM_MOUSEMOVE, [](HWND hwnd, List&, WPARAM, LPARAM lParam) -> LRESULT { return MouseDrag(hwnd, lParam), 0; }},
    {WM_LBUTTONUP,
     [](HWND, List& l, WPARAM, LPARAM) -> LRESULT {
       if (l.tracking) {
         // Cleared before the release, because ReleaseCapture itself sends WM_CAPTURECHANGED to
         // this window.
         l.tracking = false;
         ReleaseCapture();
       }
       return 0;
     }},
    {WM_CAPTURECHANGED, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return l.tracking = false, 0; }},
    {WM_KEYDOWN, [](HWND hwnd, List&, WPARAM wParam, LPARAM) -> LRESULT { return KeyDown(hwnd, wParam), 0; }},
    {WM_CHAR, [](HWND hwnd, List&, WPARAM wParam, LPARAM) -> LRESULT { return Char(hwnd, wParam), 0; }},
    {WM_MOUSEWHEEL,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       // One wheel notch is WHEEL_DELTA and moves three items: from top 10, a notch forward goes
       // to 7 and a notch back to 13. SetTop clamps the result.
       SetTop(hwnd, l.top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
       return 0;
     }},
    {WM_VSCROLL,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       SetTop(hwnd, ScrollTarget(hwnd, SB_VERT, LOWORD(wParam), l.top, 1, PageSize(hwnd), MaxTop(hwnd)));
       return 0;
     }},
};

// An invalid index, -1 included, clears the selection and answers LB_ERR, so that answer also
// follows a deliberate clearing. The parent is not notified of a selection set by message.
LRESULT SetCurSel(HWND hwnd, List& l, WPARAM wParam, LPARAM) {
  if (Multi(hwnd)) return LB_ERR;
  const int index = Valid(l, wParam) ? int(wParam) : -1;
  SetCur(l, index);
  if (index >= 0) {
    l.caret = index;
    ShowItem(hwnd, index);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return index >= 0 ? index : LB_ERR;
}

LRESULT GetText(HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) {
  if (!Valid(l, wParam) || !lParam) return LB_ERR;
  if (!HasStrings(hwnd)) {
    // Without strings the caller's buffer receives the item data and must hold an LPARAM, which is
    // the length LB_GETTEXTLEN reports for such a list.
    std::memcpy(reinterpret_cast<void*>(lParam), &l.extra[wParam].data, sizeof(LPARAM));
    return sizeof(LPARAM);
  }
  return l.texts.CopyText(intptr_t(wParam), reinterpret_cast<WCHAR*>(lParam));
}

constexpr MessageHandler<List> kItems[] = {
    {LB_ADDSTRING, [](HWND hwnd, List&, WPARAM, LPARAM lParam) { return AddItem(hwnd, -1, lParam, true); }},
    {LB_INSERTSTRING,
     [](HWND hwnd, List&, WPARAM wParam, LPARAM lParam) { return AddItem(hwnd, intptr_t(wParam), lParam, false); }},
    {LB_DELETESTRING, [](HWND hwnd, List&, WPARAM wParam, LPARAM) { return DeleteItem(hwnd, wParam); }},
    {LB_RESETCONTENT,
     [](HWND hwnd, List& l, WPARAM, LPARAM) -> LRESULT {
       l.texts.Clear();
       l.extra.clear();
       l.cur = -1;
       l.caret = l.anchor = l.top = 0;
       InvalidateRect(hwnd, nullptr, TRUE);
       UpdateScrollBar(hwnd);
       return LB_OKAY;
     }},
    {LB_GETCOUNT, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return Count(l); }},
    {LB_GETTEXT, GetText},
    {LB_GETTEXTLEN,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       if (!Valid(l, wParam)) return LB_ERR;
       return HasStrings(hwnd) ? l.texts.CopyText(intptr_t(wParam), nullptr) : LRESULT(sizeof(LPARAM));
     }},
    {LB_FINDSTRING, [](HWND hwnd, List&, WPARAM wParam, LPARAM lParam) { return Find(hwnd, wParam, lParam, false); }},
    {LB_FINDSTRINGEXACT,
     [](HWND hwnd, List&, WPARAM wParam, LPARAM lParam) { return Find(hwnd, wParam, lParam, true); }},
    {LB_GETITEMDATA, [](HWND, List& l, WPARAM wParam, LPARAM) { return Valid(l, wParam) ? l.extra[wParam].data : LB_ERR; }},
    {LB_SETITEMDATA,
     [](HWND, List& l, WPARAM wParam, LPARAM lParam) -> LRESULT {
       if (!Valid(l, wParam)) return LB_ERR;
       l.extra[wParam].data = lParam;
       return TRUE;
     }},
};

// In the multiple and extended models LB_GETCURSEL answers the caret, or LB_ERR for an empty list,
// because `cur` is kept only for single selection.
constexpr MessageHandler<List> kSelection[] = {
    {LB_GETCURSEL,
     [](HWND hwnd, List& l, WPARAM, LPARAM) -> LRESULT { return Multi(hwnd) ? (Count(l) ? l.caret : LB_ERR) : l.cur; }},
    {LB_SETCURSEL, SetCurSel},
    {LB_GETSEL,
     [](HWND, List& l, WPARAM wParam, LPARAM) { return Valid(l, wParam) ? LRESULT(Selected(l, int(wParam))) : LB_ERR; }},
    {LB_SETSEL,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) -> LRESULT {
       // lParam -1 means every item.
       if (!Multi(hwnd) || (intptr_t(lParam) != -1 && !Valid(l, WPARAM(lParam)))) return LB_ERR;
       // Other flags need no clearing, as the range covers the whole list. With no items the range
       // is 0 to -1 and nothing is touched.
       if (intptr_t(lParam) == -1) SelectRange(l, 0, Count(l) - 1, wParam != 0, false);
       else l.extra[size_t(lParam)].selected = wParam != 0;
       InvalidateRect(hwnd, nullptr, TRUE);
       return LB_OKAY;
     }},
    {LB_GETSELCOUNT,
     [](HWND hwnd, List& l, WPARAM, LPARAM) -> LRESULT {
       if (!Multi(hwnd)) return LB_ERR;
       return std::ranges::count_if(l.extra, [](const Extra& e) { return e.selected; });
     }},
    {LB_GETSELITEMS,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) -> LRESULT {
       if (!Multi(hwnd) || !lParam) return LB_ERR;
       auto* out = reinterpret_cast<int*>(lParam);
       int n = 0;
       // The caller's capacity bounds the output. Limiting it to the largest int first keeps a
       // huge WPARAM from turning negative in the conversion.
       for (int i = 0; i < Count(l) && n < int(std::min<WPARAM>(wParam, 0x7FFFFFFF)); ++i)
         if (Selected(l, i)) out[n++] = i;
       return n;
     }},
    {LB_SELECTSTRING,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) -> LRESULT {
       const LRESULT found = Find(hwnd, wParam, lParam, false);
       // A list with several selections only reports the match; a single-selection list also
       // selects it and scrolls it into view.
       if (found == LB_ERR || Multi(hwnd)) return found;
       return SetCurSel(hwnd, l, WPARAM(found), 0);
     }},
    {LB_GETCARETINDEX, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return l.caret; }},
    {LB_SETCARETINDEX,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       if (!Valid(l, wParam)) return LB_ERR;
       l.caret = int(wParam);
       ShowItem(hwnd, l.caret);
       InvalidateRect(hwnd, nullptr, TRUE);
       return LB_OKAY;
     }},
    {LB_GETANCHORINDEX, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return l.anchor; }},
    {LB_SETANCHORINDEX,
     [](HWND, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       if (!Valid(l, wParam)) return LB_ERR;
       l.anchor = int(wParam);
       return LB_OKAY;
     }},
};

// Answers the nearest item in the low word and 1 in the high word when the point is not on it.
// With 3 items of height 16 and top 0, y = 60 gives a raw index of 3, so the answer is item 2 with
// the high word set.
LRESULT ItemFromPoint(HWND hwnd, List& l, WPARAM, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const int raw = ItemAt(hwnd, y);
  const int index = std::clamp(raw, 0, std::max(0, Count(l) - 1));
  const bool outside = x < 0 || x >= r.right || y < 0 || y >= r.bottom || raw != index;
  return MAKELONG(WORD(index), WORD(outside ? 1 : 0));
}

constexpr MessageHandler<List> kGeometry[] = {
    {LB_GETTOPINDEX, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return l.top; }},
    {LB_SETTOPINDEX,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM) -> LRESULT {
       // Index 0 is accepted for an empty list, so scrolling to the start succeeds even with no
       // items.
       if (!Valid(l, wParam) && !(wParam == 0 && Count(l) == 0)) return LB_ERR;
       SetTop(hwnd, int(wParam));
       return LB_OKAY;
     }},
    {LB_GETITEMHEIGHT, [](HWND, List& l, WPARAM, LPARAM) -> LRESULT { return l.itemHeight; }},
    {LB_SETITEMHEIGHT,
     [](HWND hwnd, List& l, WPARAM, LPARAM lParam) -> LRESULT {
       // Zero must be refused because the height is used as a divisor.
       if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
       l.itemHeight = LOWORD(lParam);
       // Lower items make the page longer, which can reduce the highest allowed top.
       l.top = std::min(l.top, MaxTop(hwnd));
       InvalidateRect(hwnd, nullptr, TRUE);
       UpdateScrollBar(hwnd);
       return LB_OKAY;
     }},
    {LB_GETITEMRECT,
     [](HWND hwnd, List& l, WPARAM wParam, LPARAM lParam) -> LRESULT {
       if (!Valid(l, wParam) || !lParam) return LB_ERR;
       *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, int(wParam));
       return LB_OKAY;
     }},
    {LB_ITEMFROMPOINT, ItemFromPoint},
};

LRESULT Messages(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  List& l = State(hwnd);
  if (l.combo) {
    // Clicking the drop-down list must not take activation away from the window that has it.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    // Goes ahead of the tables so that the drop-down's mouse rules replace the ordinary ones;
    // messages it does not use, such as the wheel, continue below.
    if (DropDownMouse(hwnd, message, lParam)) return 0;
  }
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  LRESULT result;
  if (DispatchMessageTables<List>({kWindow, kInput, kItems, kSelection, kGeometry}, hwnd, l, message, wParam, lParam,
                                  &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace
}  // namespace listbox

LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace listbox;
  // Has to come before the state is looked up. A message that finds no state gets default
  // handling, since everything further on dereferences it.
  TrackControlState<List>(hwnd, message);
  if (!ControlState<List>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_GETFONT) return GetWindowLongPtrW(hwnd, kControlFontSlot);
  if (message == WM_NCCREATE) {
    // Owner-drawn items need a height before WM_CREATE measures them.
    State(hwnd).itemHeight = FontHeight(hwnd) + 1;
    // Noted once at creation; UpdateScrollBar goes by this flag and not by the current style.
    State(hwnd).scrollBar = ControlStyle(hwnd) & WS_VSCROLL;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return Messages(hwnd, message, wParam, lParam);
}

// The combo box passes itself as the creation parameter.
LRESULT ComboListWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace listbox;
  // The list procedure runs first because the state has to exist before `combo` can be stored in
  // it. Setting it during WM_NCCREATE means later messages already see a drop-down list.
  const LRESULT result = ListBoxWndProc(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE && ControlState<List>(hwnd))
    if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam))
      State(hwnd).combo = static_cast<HWND>(cs->lpCreateParams);
  return result;
}

}  // namespace win
