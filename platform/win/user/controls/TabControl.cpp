// The tab control: its items, layout and input.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/TabControlState.h"
#include "platform/win/user/controls/UpDown.h"

namespace win {
namespace detail {

// Keeps a tab control's tabs in a per-window record, works out where each one sits and answers the
// messages that change or query them. Changes to tabs, images, font, style or size mark the layout
// dirty, and LayOutTabs measures again when painting, hit testing or a geometry message next needs
// a rectangle. Clicks and keys go through UserSelect, which asks the parent before the change and
// tells it afterwards, while TCM_SETCURSEL goes straight to SetSel. The parent may alter the tabs
// or destroy the control while it answers, so UserSelect checks the window and finds its tab again
// by serial.
constexpr int kMargin = 2;       // before the first tab, and above the farthest row
constexpr int kButtonGap = 3;    // between buttons, and between rows of buttons
constexpr int kPadding = 6;      // either side of a tab's label
constexpr int kUpDownId = 1;

TabControl& Tabs(HWND hwnd) { return *ControlState<TabControl>(hwnd); }

namespace {

// Both sides are 0 without an image list or when its size cannot be read, so TabRowHeight then
// depends on the font alone.
SIZE IconSize(const TabControl& tc) {
  int cx = 0, cy = 0;
  if (tc.images && !ImageList_GetIconSize(tc.images, &cx, &cy)) cx = cy = 0;
  return {cx, cy};
}

// Expects the control's font to be selected in `dc` already. The icon's width plus 3 and the
// padding match the offsets DrawLabel uses for horizontal tabs, so change them together. A
// 40-pixel text with a 16-pixel icon takes 40 + 19 + 12 = 71, and 52 without the icon.
int TabLength(HDC dc, const TabControl& tc, const Tab& t) {
  SIZE text{};
  GetTextExtentPoint32A(dc, t.text.c_str(), int(t.text.size()), &text);
  const int icon = t.image >= 0 && tc.images ? IconSize(tc).cx + 3 : 0;
  return text.cx + icon + 2 * kPadding;
}

// Canonical strip coordinates (along the strip; across it, from the control's outer edge
// toward the page) turned into client coordinates for the strip's side.
RECT Place(HWND hwnd, int a0, int a1, int c0, int c1) {
  RECT client;
  GetClientRect(hwnd, &client);
  // On the far side the across axis is mirrored, so c0 and c1 trade places to keep the rectangle
  // in order. In a client area 200 high, c0 = 2 and c1 = 22 become top 178 and bottom 198 for
  // bottom tabs.
  const bool far = TabsAtFarSide(hwnd);
  if (TabVertical(hwnd)) return far ? RECT{client.right - c1, a0, client.right - c0, a1} : RECT{c0, a0, c1, a1};
  return far ? RECT{a0, client.bottom - c1, a1, client.bottom - c0} : RECT{a0, c0, a1, c1};
}

int Along0(HWND hwnd, const RECT& r) { return TabVertical(hwnd) ? r.top : r.left; }

// A vertical strip counts as multi-row even without TCS_MULTILINE. It therefore wraps and gets no
// scrolling arrows, which lets the scrolling code work on left and right only.
bool Multiline(HWND hwnd) { return TabStyle(hwnd) & (TCS_MULTILINE | TCS_VERTICAL); }

// Needs `rows` from a finished LayOutTabs. Buttons have a gap after each row, the last one
// included, while tabs have a single margin. Two rows of 20 come to 2 * 23 = 46 for buttons and 2
// + 40 = 42 for tabs.
int StripThickness(HWND hwnd, const TabControl& tc) {
  const int h = TabRowHeight(hwnd);
  return TabButtons(hwnd) ? tc.rows * (h + kButtonGap) : kMargin + tc.rows * h;
}

// Stretches each row of a multi-row strip to the full length.
void Justify(HWND hwnd, TabControl& tc, int length) {
  if (tc.rows < 2 || (TabStyle(hwnd) & TCS_RAGGEDRIGHT)) return;
  for (int row = 0; row < tc.rows; ++row) {
    std::vector<Tab*> in;
    for (Tab& t : tc.tabs)
      if (t.row == row) in.push_back(&t);
    if (in.empty()) continue;
    // The rects still hold distances along the strip here, even for a vertical one, so the last
    // tab's right is the end of the row.
    const int extra = length - kMargin - in.back()->rect.right;
    const int n = int(in.size());
    // Each tab moves by the shares of those before it and grows by its own. Dividing the running
    // product, not a fixed share, makes the row end exactly at the limit: with 10 spare pixels and
    // three tabs the lefts move by 0, 3, 6 and the rights by 3, 6, 10.
    for (int k = 0; k < n && extra > 0; ++k) {
      in[size_t(k)]->rect.left += k * extra / n;
      in[size_t(k)]->rect.right += (k + 1) * extra / n;
    }
  }
}

// Shows the scrolling arrows when a single row does not fit, and keeps `first` in range.
void UpdateScrolling(HWND hwnd, TabControl& tc, int length, int h) {
  const bool overflow = !Multiline(hwnd) && !tc.tabs.empty() && tc.tabs.back().rect.right > length - kMargin;
  // Once the row fits, `first` goes back to 0 so that a later overflow starts unscrolled.
  if (!overflow) {
    if (tc.upDown) DestroyWindow(tc.upDown);
    tc.upDown = nullptr;
    tc.first = 0;
    return;
  }
  // Room for two square arrows side by side: with h = 22 the child is 40 wide and 20 high.
  const int width = 2 * h - 4;
  const int avail = length - width - kMargin;
  // Looks for the smallest first tab from which all the rest fit before the arrows. With 50-pixel
  // tabs at 2, 52, 102 and 152 and 120 pixels free, tabs 2 and 3 need 100 and fit, but adding tab
  // 1 needs 150, so maxFirst is 2. The last tab may stand alone even when it is too long.
  int maxFirst = int(tc.tabs.size()) - 1;
  while (maxFirst > 0 && tc.tabs.back().rect.right - tc.tabs[size_t(maxFirst - 1)].rect.left <= avail) --maxFirst;
  // Deleted tabs, a wider control or a scroll message can leave `first` out of range, and
  // ShownTabRect uses it as an index.
  tc.first = std::clamp(tc.first, 0, maxFirst);
  const RECT r = Place(hwnd, length - width, length, kMargin, kMargin + h - 2);
  if (!tc.upDown) {
    RegisterCommonControlClasses();
    // Made and destroyed while laying out: its coming and going is told to no parent, whose
    // answer could destroy this control in the middle of a layout.
    tc.upDown = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"msctls_updown32", u"", WS_CHILD | WS_VISIBLE | UDS_HORZ, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, hwnd,
                                reinterpret_cast<HMENU>(intptr_t(kUpDownId)), nullptr, nullptr);
  } else {
    SetWindowPos(tc.upDown, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The position stands for the index of the first shown tab; OnScroll takes it back from the
  // child as the new `first`.
  SendMessageW(tc.upDown, UDM_SETRANGE32, 0, maxFirst);
  SendMessageW(tc.upDown, UDM_SETPOS32, 0, tc.first);
}

}  // namespace

// The taller of the font and the icon, plus 6: a 13-pixel font with 16-pixel icons gives 22.
int TabRowHeight(HWND hwnd) {
  const WindowDc dc(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return std::max<int>(tm.tmHeight, IconSize(Tabs(hwnd)).cy) + 6;
}

// Works in two passes. The first sets the tabs one after another along the strip and gives them
// rows. The second needs the number of rows and the selected tab's row, so only then does it
// settle the position across the strip and turn the rects into client coordinates.
void LayOutTabs(HWND hwnd) {
  TabControl& tc = Tabs(hwnd);
  if (!tc.dirty) return;
  // Cleared before the work, so that a nested call made while the arrows are being created, moved
  // or sent messages returns at once instead of starting a second layout.
  tc.dirty = false;
  RECT client;
  GetClientRect(hwnd, &client);
  const bool buttons = TabButtons(hwnd), multi = Multiline(hwnd);
  const int length = TabVertical(hwnd) ? client.bottom : client.right;
  const int h = TabRowHeight(hwnd), gap = buttons ? kButtonGap : 0, start = buttons ? 0 : kMargin;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  int x = start, row = 0;
  for (Tab& t : tc.tabs) {
    const int w = TabLength(dc, tc, t);
    // The x > start test keeps a tab that is longer than the strip from leaving an empty row
    // before it. In a strip of 200, a 70-pixel tab at 142 would end at 212, past 198, so it opens
    // the next row.
    if (multi && x > start && x + w > length - kMargin) {
      ++row;
      x = start;
    }
    t.row = row;
    t.rect = {x, 0, x + w, 0};  // along only, for now
    x += w + gap;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Stays 1 without tabs, so an empty control still reserves a strip of one row.
  tc.rows = row + 1;
  if (multi) Justify(hwnd, tc, length);
  else UpdateScrolling(hwnd, tc, length, h);
  // Tabs bring the selected tab's row next to the page; buttons keep their rows.
  const int selRow = tc.sel >= 0 && tc.sel < int(tc.tabs.size()) ? tc.tabs[size_t(tc.sel)].row : 0;
  for (Tab& t : tc.tabs) {
    // Turns the rows round in a cycle until the selected one has the highest position, next to the
    // page. With three rows and row 1 selected, row 1 goes to 2, row 2 to 1 and row 0 to 0. Adding
    // tc.rows keeps the left side of % from going negative.
    const int fromFar = buttons ? t.row : tc.rows - 1 - (t.row - selRow + tc.rows) % tc.rows;
    const int c0 = buttons ? fromFar * (h + gap) : kMargin + fromFar * h;
    t.rect = Place(hwnd, t.rect.left, t.rect.right, c0, c0 + h);
  }
}

RECT ShownTabRect(HWND hwnd, int index) {
  // Laying out first also puts `first` in range before it is used as an index below.
  LayOutTabs(hwnd);
  const TabControl& tc = Tabs(hwnd);
  if (index < 0 || index >= int(tc.tabs.size())) return {};
  RECT r = tc.tabs[size_t(index)].rect;
  // The child exists only while the row scrolls. The first shown tab is moved to the margin and
  // the others go along with it: if it was laid out at 102 the shift is 100, and a tab at 152
  // shows at 52. Tabs before it end up left of the margin.
  if (tc.upDown) {
    const int shift = Along0(hwnd, tc.tabs[size_t(tc.first)].rect) - kMargin;
    r.left -= shift;
    r.right -= shift;
  }
  return r;
}

RECT PageRect(HWND hwnd) {
  LayOutTabs(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  // Read after LayOutTabs, because the thickness depends on the row count found there.
  const int s = StripThickness(hwnd, Tabs(hwnd));
  const bool far = TabsAtFarSide(hwnd);
  if (TabVertical(hwnd)) (far ? r.right : r.left) += far ? -s : s;
  else (far ? r.bottom : r.top) += far ? -s : s;
  return r;
}

namespace {

// Uses the rectangles as shown, scrolling included. The extra pixels painted around the selected
// tab do not count, and the lowest index wins if two tabs overlap.
int HitTest(HWND hwnd, POINT pt) {
  const TabControl& tc = Tabs(hwnd);
  for (int i = 0; i < int(tc.tabs.size()); ++i)
    if (RectContainsPoint(ShownTabRect(hwnd, i), pt)) return i;
  return -1;
}

// Takes the full width of a message parameter, so a huge value is refused before it is cut down to
// an int.
bool Valid(const TabControl& tc, intptr_t index) { return index >= 0 && index < intptr_t(tc.tabs.size()); }

// Does no measuring itself, so several changes in a row cost one layout.
void Changed(HWND hwnd, TabControl& tc) {
  tc.dirty = true;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls a single row so that the tab is wholly shown.
void EnsureShown(HWND hwnd, TabControl& tc, int index) {
  // The layout decides whether there are arrows at all; without them everything is shown already.
  LayOutTabs(hwnd);
  if (!tc.upDown || !Valid(tc, index)) return;
  RECT client, ud;
  GetClientRect(hwnd, &client);
  GetWindowRect(tc.upDown, &ud);
  // The child's rectangle is in screen coordinates, but its width is the same in client ones, so
  // this is where the arrows begin.
  const int end = client.right - (ud.right - ud.left);
  // A tab before the first shown one becomes the first. For a tab past the end, the loop moves on
  // one tab at a time and stops at the tab itself, even if that is too long. No new layout is
  // needed between steps, since ShownTabRect works out its shift from `first`.
  if (index < tc.first) tc.first = index;
  while (tc.first < index && ShownTabRect(hwnd, index).right > end) ++tc.first;
  // UpdateScrolling has to run again to pass the new position to the arrows.
  tc.dirty = true;
}

// Sends no notification. The result is the earlier selection, which is -1 when there was none, and
// also -1 for a bad index, which changes nothing.
LRESULT SetSel(HWND hwnd, TabControl& tc, intptr_t index) {
  if (!Valid(tc, index)) return -1;
  const int old = tc.sel;
  tc.sel = tc.focus = int(index);
  EnsureShown(hwnd, tc, tc.sel);
  Changed(hwnd, tc);
  return old;
}

// A change the user asked for: the parent may refuse it, or destroy the control in answer.
void UserSelect(HWND hwnd, TabControl& tc, int index) {
  if (!Valid(tc, index) || index == tc.sel) return;
  // Taken before the parent is asked, while the index still names the right tab.
  const uint64_t serial = tc.tabs[size_t(index)].serial;
  if (SendNotify(hwnd, TCN_SELCHANGING) || !IsWindow(hwnd)) return;
  // The parent may have deleted or inserted tabs: the one asked for, wherever it is now.
  const int at = IndexOfSerial(tc.tabs, serial);
  // The tab is gone, or the parent has selected it itself; either way there is no change to
  // report.
  if (at < 0 || at == tc.sel) return;
  SetSel(hwnd, tc, at);
  if (IsWindow(hwnd)) SendNotify(hwnd, TCN_SELCHANGE);
}

// Only what the mask names is changed, and a null text leaves the old one. State bits outside
// dwStateMask survive: a state of 3 with mask 1 and new value 0 becomes 2.
void Apply(Tab& t, const TCITEMA& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText) t.text = item.pszText;
  if (item.mask & TCIF_IMAGE) t.image = item.iImage;
  if (item.mask & TCIF_PARAM) t.param = item.lParam;
  if (item.mask & TCIF_STATE) t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

LRESULT Insert(HWND hwnd, TabControl& tc, intptr_t index, const TCITEMA* item) {
  if (!item || index < 0) return -1;
  // An index past the end appends.
  const int at = int(std::min<intptr_t>(index, intptr_t(tc.tabs.size())));
  Tab t;
  // Counts up and is not handed out again after a delete, so UserSelect cannot take a new tab for
  // a deleted one.
  t.serial = ++tc.serials;
  Apply(t, *item);
  tc.tabs.insert(tc.tabs.begin() + at, std::move(t));
  // The selection stays with its tab: with tab 2 selected, an insert at 1 makes it 3. The first
  // tab of an empty control is selected without telling the parent.
  if (tc.sel >= at) ++tc.sel;
  if (tc.tabs.size() == 1) tc.sel = 0;
  tc.focus = tc.sel;
  Changed(hwnd, tc);
  return at;
}

LRESULT GetItem(const TabControl& tc, intptr_t index, TCITEMA* item) {
  if (!Valid(tc, index) || !item) return FALSE;
  const Tab& t = tc.tabs[size_t(index)];
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // Leaves one byte for the terminator: a 5-byte text with cchTextMax 4 yields 3 bytes and a
    // zero.
    const size_t n = std::min(t.text.size(), size_t(item->cchTextMax - 1));
    std::memcpy(item->pszText, t.text.data(), n);
    item->pszText[n] = 0;
  }
  if (item->mask & TCIF_IMAGE) item->iImage = t.image;
  if (item->mask & TCIF_PARAM) item->lParam = t.param;
  if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
  return TRUE;
}

// The display area of a window rectangle (or the reverse): the strip, then the page's frame.
LRESULT AdjustRect(HWND hwnd, TabControl& tc, bool larger, RECT* r) {
  if (!r) return 0;
  LayOutTabs(hwnd);
  const int s = StripThickness(hwnd, tc), frame = TabButtons(hwnd) ? 0 : 4;
  // One calculation serves both directions: 1 shrinks a window rectangle to its display area, -1
  // grows a display area back. With a 24-pixel strip on top and the 4-pixel frame, {0, 0, 200,
  // 100} becomes {4, 28, 196, 96}.
  const int sign = larger ? -1 : 1;
  int* strip = TabVertical(hwnd) ? (TabsAtFarSide(hwnd) ? &r->right : &r->left)
                                 : (TabsAtFarSide(hwnd) ? &r->bottom : &r->top);
  const bool farSide = TabsAtFarSide(hwnd);
  r->left += sign * frame;
  r->top += sign * frame;
  r->right -= sign * frame;
  r->bottom -= sign * frame;
  *strip += (farSide ? -sign : sign) * s;
  return 0;
}

LRESULT OnButtonDown(HWND hwnd, TabControl& tc, WPARAM, LPARAM lParam) {
  const int hit = HitTest(hwnd, ClientPoint(lParam));
  if (hit < 0) return 0;
  // A focus change runs other windows' handlers, which may destroy this control, hence the check
  // before UserSelect.
  if (!(TabStyle(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
  if (IsWindow(hwnd)) UserSelect(hwnd, tc, hit);
  return 0;
}

// Sent for a release over any tab, whichever one was pressed.
LRESULT OnButtonUp(HWND hwnd, TabControl&, WPARAM, LPARAM lParam) {
  if (HitTest(hwnd, ClientPoint(lParam)) >= 0) SendNotify(hwnd, NM_CLICK);
  return 0;
}

// The header comes first because a notification's receiver is given the address as an NMHDR
// pointer.
struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

LRESULT OnKeyDown(HWND hwnd, TabControl& tc, WPARAM vk, LPARAM lParam) {
  NMTCKEYDOWN nm{};
  nm.wVKey = WORD(vk);
  nm.flags = UINT(lParam);
  SendNotify(hwnd, TCN_KEYDOWN, &nm);
  if (!IsWindow(hwnd)) return 0;
  // Counted after TCN_KEYDOWN, since the parent may have added or removed tabs in answer.
  const int count = int(tc.tabs.size());
  if (count == 0) return 0;
  // With nothing selected the keys count from tab 0, so Left selects tab 0 and Right tab 1. At
  // either end the target is clamped to the current tab, and UserSelect does nothing.
  const int from = tc.sel < 0 ? 0 : tc.sel;
  if (vk == VK_LEFT || vk == VK_UP) UserSelect(hwnd, tc, std::max(0, from - 1));
  if (vk == VK_RIGHT || vk == VK_DOWN) UserSelect(hwnd, tc, std::min(count - 1, from + 1));
  if (vk == VK_HOME) UserSelect(hwnd, tc, 0);
  if (vk == VK_END) UserSelect(hwnd, tc, count - 1);
  return 0;
}

LRESULT OnScroll(HWND hwnd, TabControl& tc, WPARAM wParam, LPARAM lParam) {
  // Accepts only position reports from the control's own arrows. The value is not checked here,
  // because the next layout clamps it.
  if (reinterpret_cast<HWND>(lParam) != tc.upDown || LOWORD(wParam) != SB_THUMBPOSITION) return 0;
  tc.first = int16_t(HIWORD(wParam));
  Changed(hwnd, tc);
  return 0;
}

LRESULT Relayout(HWND hwnd, TabControl& tc, WPARAM, LPARAM) {
  Changed(hwnd, tc);
  return 0;
}

// A double click is handled as another press, so the second of two quick clicks still selects.
// Focus changes alter only the focus rectangle, so they repaint without a new layout.
constexpr MessageHandler<TabControl> kTabInput[] = {
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_KEYDOWN, OnKeyDown},
    {WM_HSCROLL, OnScroll},
    {WM_GETDLGCODE, [](HWND, TabControl&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFOCUS, [](HWND hwnd, TabControl&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, FALSE), 0; }},
    {WM_KILLFOCUS, [](HWND hwnd, TabControl&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, FALSE), 0; }},
    {WM_SIZE, Relayout},
    {WM_STYLECHANGED, Relayout},
};

constexpr MessageHandler<TabControl> kTabItems[] = {
    {TCM_GETITEMCOUNT, [](HWND, TabControl& tc, WPARAM, LPARAM) -> LRESULT { return LRESULT(tc.tabs.size()); }},
    {TCM_INSERTITEMA,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM l) -> LRESULT {
       return Insert(hwnd, tc, intptr_t(w), reinterpret_cast<const TCITEMA*>(l));
     }},
    {TCM_DELETEITEM,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM) -> LRESULT {
       if (!Valid(tc, intptr_t(w))) return FALSE;
       tc.tabs.erase(tc.tabs.begin() + intptr_t(w));
       // Deleting the selected tab leaves none selected. Deleting an earlier one moves the index
       // down with its tab: 3 becomes 2.
       if (tc.sel == int(w)) tc.sel = -1;
       else if (tc.sel > int(w)) --tc.sel;
       tc.focus = tc.sel;
       Changed(hwnd, tc);
       return TRUE;
     }},
    {TCM_DELETEALLITEMS,
     [](HWND hwnd, TabControl& tc, WPARAM, LPARAM) -> LRESULT {
       tc.tabs.clear();
       tc.sel = tc.focus = -1;
       tc.first = 0;
       Changed(hwnd, tc);
       return TRUE;
     }},
    {TCM_GETITEMA,
     [](HWND, TabControl& tc, WPARAM w, LPARAM l) -> LRESULT {
       return GetItem(tc, intptr_t(w), reinterpret_cast<TCITEMA*>(l));
     }},
    {TCM_SETITEMA,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM l) -> LRESULT {
       if (!Valid(tc, intptr_t(w)) || !l) return FALSE;
       Apply(tc.tabs[w], *reinterpret_cast<const TCITEMA*>(l));
       Changed(hwnd, tc);
       return TRUE;
     }},
    {TCM_GETCURSEL, [](HWND, TabControl& tc, WPARAM, LPARAM) -> LRESULT { return tc.sel; }},
    {TCM_SETCURSEL, [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM) -> LRESULT { return SetSel(hwnd, tc, intptr_t(w)); }},
    {TCM_GETCURFOCUS, [](HWND, TabControl& tc, WPARAM, LPARAM) -> LRESULT { return tc.focus; }},
    {TCM_SETCURFOCUS,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM) -> LRESULT {
       // Treated like a user's choice, so the parent is asked and may refuse, unlike with
       // TCM_SETCURSEL.
       UserSelect(hwnd, tc, int(intptr_t(w)));
       return 0;
     }},
    {TCM_GETIMAGELIST, [](HWND, TabControl& tc, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(tc.images); }},
    {TCM_SETIMAGELIST,
     [](HWND hwnd, TabControl& tc, WPARAM, LPARAM l) -> LRESULT {
       // The list is not destroyed on replacement; its handle goes back to the caller.
       HIMAGELIST old = tc.images;
       tc.images = reinterpret_cast<HIMAGELIST>(l);
       Changed(hwnd, tc);
       return reinterpret_cast<LRESULT>(old);
     }},
};

// Each entry reaches LayOutTabs before it reads a position or row count, so the answers reflect
// changes that have not been painted yet.
constexpr MessageHandler<TabControl> kTabGeometry[] = {
    {TCM_GETITEMRECT,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM l) -> LRESULT {
       if (!Valid(tc, intptr_t(w)) || !l) return FALSE;
       *reinterpret_cast<RECT*>(l) = ShownTabRect(hwnd, int(w));
       return TRUE;
     }},
    {TCM_GETROWCOUNT, [](HWND hwnd, TabControl& tc, WPARAM, LPARAM) -> LRESULT { return LayOutTabs(hwnd), tc.rows; }},
    {TCM_ADJUSTRECT,
     [](HWND hwnd, TabControl& tc, WPARAM w, LPARAM l) -> LRESULT {
       return AdjustRect(hwnd, tc, w != 0, reinterpret_cast<RECT*>(l));
     }},
    {TCM_HITTEST,
     [](HWND hwnd, TabControl&, WPARAM, LPARAM l) -> LRESULT {
       auto* info = reinterpret_cast<TCHITTESTINFO*>(l);
       if (!info) return -1;
       const int hit = HitTest(hwnd, info->pt);
       info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
       return hit;
     }},
};

}  // namespace
}  // namespace detail

// The record is tracked before anything looks it up, and a message that finds none gets default
// handling. Painting is taken out before the tables, and what the tables do not answer falls
// through to DefWindowProcW.
LRESULT TabControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace detail;
  TrackControlState<TabControl>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) {
    // Another font changes both tab lengths and row height. The record is tested first because
    // Tabs dereferences it.
    if (message == WM_SETFONT && ControlState<TabControl>(hwnd)) Tabs(hwnd).dirty = true;
    return result;
  }
  auto* tc = ControlState<TabControl>(hwnd);
  if (!tc) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { PaintTabs(hwnd, dc); });
  // PaintTabs fills the whole client area, so a separate erase would only be painted over.
  if (message == WM_ERASEBKGND) return 1;
  if (DispatchMessageTables<TabControl>({kTabInput, kTabItems, kTabGeometry}, hwnd, *tc, message, wParam, lParam,
                                        &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
