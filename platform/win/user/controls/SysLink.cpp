// The link control: markup, word-wrapped layout, clicks and the LM_* items.
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/controls/SysLink.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/LinkMarkup.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace syslink {
namespace {

using namespace detail;

// A link's id and address with its enabled and visited bits. Focus isn't stored in state; Describe
// adds it from Link::focused, so two links can't both report it.
struct Anchor {
  LinkAnchor names;
  UINT state = LIS_ENABLED;
};

// runs is what gets laid out. The link number of a laid-out piece is an index into anchors, as are
// focused and pressed, where -1 means none.
struct Link {
  std::vector<LinkRun> runs;
  std::vector<Anchor> anchors;
  int focused = -1, pressed = -1;
};

// Dereferences without a check, so it may be called just while the control has its state, which
// SysLinkWndProc tests before it dispatches.
Link& State(HWND hwnd) { return *ControlState<Link>(hwnd); }

// Rebuilds everything from the window text, which must already be stored. Link states start over
// as enabled, and focused and pressed are reset because their indexes belonged to the old anchors.
void Parse(HWND hwnd, Link& l) {
  LinkMarkup m = ParseLinkMarkup(Utf16ToUtf8(ControlText(hwnd)));
  l.runs = std::move(m.runs);
  l.anchors.clear();
  for (LinkAnchor& a : m.anchors) l.anchors.push_back({std::move(a), LIS_ENABLED});
  l.focused = l.pressed = -1;
}

// The control's font with underlining switched on. The caller owns the result and must delete it.
HFONT UnderlinedFont(HWND hwnd) {
  LOGFONTW lf{};
  GetObjectW(ControlFont(hwnd), sizeof lf, &lf);
  lf.lfUnderline = 1;
  return CreateFontIndirectW(&lf);
}

// Wraps to the client width. Text is measured with the font selected in dc, so the control's font
// must be selected before the call.
std::vector<LinkPiece> LayOut(HWND hwnd, HDC dc, const Link& l, int* height) {
  RECT client;
  GetClientRect(hwnd, &client);
  return LayOutLinkText(dc, l.runs, client.right, height);
}

// Lays the text out afresh for a question outside painting and hands pieces and height to use.
// Nothing is cached, so a changed text, font or width needs no invalidation of a stored layout.
// The same font and width as in Paint make hits agree with what is drawn.
template <class Use>
auto WithLayout(HWND hwnd, Use use) {
  const WindowDc dc(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  int height = 0;
  const std::vector<LinkPiece> pieces = LayOut(hwnd, dc, State(hwnd), &height);
  SelectObject(dc, old);
  return use(pieces, height);
}

// A link wrapped over two lines has several pieces with the same number, and a hit on one of them
// counts. Plain text and empty space give -1.
int LinkAt(HWND hwnd, POINT pt) {
  return WithLayout(hwnd, [&](const std::vector<LinkPiece>& pieces, int) {
    for (const LinkPiece& p : pieces)
      if (p.link >= 0 && RectContainsPoint(p.rect, pt)) return p.link;
    return -1;
  });
}

void Paint(HWND hwnd, HDC dc) {
  const Link& l = State(hwnd);
  EraseWithParentBrush(hwnd, dc);  // also lets the parent choose the text colour
  if (!IsWindow(hwnd)) return;      // or destroy the link in answer
  // The parent may have set a colour while the background was erased, so it is read back now,
  // before the loop changes it. A disabled control is grey throughout, links included.
  const COLORREF textColor = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  HFONT underlined = UnderlinedFont(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  int height = 0;
  const std::vector<LinkPiece> pieces = LayOut(hwnd, dc, l, &height);
  SetBkMode(dc, TRANSPARENT);
  for (const LinkPiece& p : pieces) {
    const bool link = p.link >= 0;
    SelectObject(dc, link ? underlined : ControlFont(hwnd));
    SetTextColor(dc, link && IsWindowEnabled(hwnd) ? GetSysColor(COLOR_HOTLIGHT) : textColor);
    std::string shown = p.text;
    while (!shown.empty() && shown.back() == ' ' && link) shown.pop_back();  // no underlined gap
    TextOutA(dc, p.rect.left, p.rect.top, shown.c_str(), int(shown.size()));
  }
  if (GetFocus() == hwnd && l.focused >= 0)
    for (const LinkPiece& p : pieces)
      if (p.link == l.focused) DrawFocusRect(dc, &p.rect);
  // The underlined font may still be selected after the last piece; it must leave the DC before it
  // is deleted.
  SelectObject(dc, old);
  DeleteObject(underlined);
}

// Cuts the text to fit and always terminates it: a capacity of 48 takes at most 47 units. The
// capacity must be at least 1, or the subtraction wraps round.
void CopyWide(const std::string& from, char16_t* to, size_t capacity) {
  const std::u16string wide = Utf8ToUtf16(from);
  const size_t n = std::min(wide.size(), capacity - 1);
  std::copy_n(wide.begin(), n, to);
  to[n] = 0;
}

// Fills item for a valid index. stateMask must be set beforehand, as it filters the answer: an
// enabled, focused link has state 0x3, and a mask of LIS_FOCUSED leaves 0x1.
void Describe(const Link& l, int index, LITEM& item) {
  const Anchor& a = l.anchors[size_t(index)];
  item.iLink = index;
  item.state = (a.state | (index == l.focused ? LIS_FOCUSED : 0)) & item.stateMask;
  CopyWide(a.names.id, item.szID, MAX_LINKID_TEXT);
  CopyWide(a.names.url, item.szUrl, L_MAX_URL_LENGTH);
}

void NotifyLink(HWND hwnd, const Link& l, UINT code, int index) {
  NMLINK nm{};
  nm.item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
  nm.item.stateMask = LIS_FOCUSED | LIS_ENABLED | LIS_VISITED;
  Describe(l, index, nm.item);
  SendNotify(hwnd, code, &nm);
}

bool Valid(const Link& l, int index) { return index >= 0 && index < int(l.anchors.size()); }

LRESULT GetItem(const Link& l, LITEM* item) {
  if (!item || !(item->mask & LIF_ITEMINDEX) || !Valid(l, item->iLink)) return FALSE;
  // Describe fills in every text and state field, so it works on a copy, and just the fields named
  // in mask reach the caller's item.
  LITEM out = *item;
  Describe(l, item->iLink, out);
  if (item->mask & LIF_STATE) item->state = out.state;
  if (item->mask & LIF_ITEMID) std::copy_n(out.szID, MAX_LINKID_TEXT, item->szID);
  if (item->mask & LIF_URL) std::copy_n(out.szUrl, L_MAX_URL_LENGTH, item->szUrl);
  return TRUE;
}

// Stops at the terminator or at the capacity, so an array filled to its last unit isn't read past
// its end.
std::string Narrow(const char16_t* text, size_t capacity) {
  const std::u16string_view view(text, std::find(text, text + capacity, u'\0') - text);
  return Utf16ToUtf8(view);
}

LRESULT SetItem(HWND hwnd, Link& l, const LITEM* item) {
  if (!item || !(item->mask & LIF_ITEMINDEX) || !Valid(l, item->iLink)) return FALSE;
  Anchor& a = l.anchors[size_t(item->iLink)];
  if (item->mask & LIF_STATE) {
    // Bits outside the mask stay as they are. A stateMask of LIS_ENABLED with state 0 turns 0x2
    // into 0, and the link then ignores clicks. LIS_FOCUSED is left out because it is kept in
    // l.focused; setting it doesn't move the keyboard focus.
    const UINT mask = item->stateMask & (LIS_ENABLED | LIS_VISITED);
    a.state = (a.state & ~mask) | (item->state & mask);
    if (item->stateMask & LIS_FOCUSED) l.focused = (item->state & LIS_FOCUSED) ? item->iLink : -1;
  }
  if (item->mask & LIF_ITEMID) a.names.id = Narrow(item->szID, MAX_LINKID_TEXT);
  if (item->mask & LIF_URL) a.names.url = Narrow(item->szUrl, L_MAX_URL_LENGTH);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

constexpr MessageHandler<Link> kHandlers[] = {
    {WM_LBUTTONDOWN,
     [](HWND hwnd, Link& l, WPARAM, LPARAM lParam) -> LRESULT {
       const int at = LinkAt(hwnd, ClientPoint(lParam));
       if (at < 0 || !(l.anchors[size_t(at)].state & LIS_ENABLED)) return 0;
       // Must come before SetFocus: WM_SETFOCUS picks link 0 when no link is focused, which would
       // replace the one just clicked.
       l.pressed = l.focused = at;
       SetFocus(hwnd);
       if (!IsWindow(hwnd)) return 0;  // whoever heard of the focus destroyed the link
       // With the capture, the release reaches this control even when the mouse has left it, so
       // pressed gets cleared.
       SetCapture(hwnd);
       InvalidateRect(hwnd, nullptr, TRUE);
       return 0;
     }},
    {WM_LBUTTONUP,
     [](HWND hwnd, Link& l, WPARAM, LPARAM lParam) -> LRESULT {
       // The press is taken and cleared before ReleaseCapture, which can run other code through
       // the message it sends. That code may replace the text, hence the second Valid test below.
       // A click needs the release on the same link, though it may be on another piece of it.
       const int pressed = std::exchange(l.pressed, -1);
       if (GetCapture() == hwnd) ReleaseCapture();
       if (!IsWindow(hwnd)) return 0;
       if (pressed >= 0 && Valid(l, pressed) && LinkAt(hwnd, ClientPoint(lParam)) == pressed)
         NotifyLink(hwnd, l, NM_CLICK, pressed);
       return 0;
     }},
    {WM_KEYDOWN,
     [](HWND hwnd, Link& l, WPARAM vk, LPARAM) -> LRESULT {
       // Valid also rejects -1, so Enter does nothing while no link is focused.
       if (vk == VK_RETURN && Valid(l, l.focused)) NotifyLink(hwnd, l, NM_RETURN, l.focused);
       return 0;
     }},
    {WM_SETCURSOR,
     [](HWND hwnd, Link&, WPARAM w, LPARAM lParam) -> LRESULT {
       POINT pt;
       GetCursorPos(&pt);
       ScreenToClient(hwnd, &pt);
       if (LOWORD(uintptr_t(lParam)) != HTCLIENT || LinkAt(hwnd, pt) < 0) return DefWindowProcW(hwnd, WM_SETCURSOR, w, lParam);
       SetCursor(LoadCursorA(nullptr, IDC_HAND));
       return TRUE;
     }},
    {WM_SETFOCUS,
     [](HWND hwnd, Link& l, WPARAM, LPARAM) -> LRESULT {
       // The first focus goes to the first link; later ones return to the link that had it before.
       if (l.focused < 0 && !l.anchors.empty()) l.focused = 0;
       return InvalidateRect(hwnd, nullptr, TRUE), 0;
     }},
    {WM_KILLFOCUS, [](HWND hwnd, Link&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, TRUE), 0; }},
    {WM_ENABLE, [](HWND hwnd, Link&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, TRUE), 0; }},
    {WM_SIZE, [](HWND hwnd, Link&, WPARAM, LPARAM) -> LRESULT { return InvalidateRect(hwnd, nullptr, TRUE), 0; }},
    {WM_GETDLGCODE, [](HWND, Link&, WPARAM, LPARAM) -> LRESULT { return DLGC_WANTCHARS; }},
    {LM_GETITEM, [](HWND, Link& l, WPARAM, LPARAM item) -> LRESULT { return GetItem(l, reinterpret_cast<LITEM*>(item)); }},
    {LM_SETITEM,
     [](HWND hwnd, Link& l, WPARAM, LPARAM item) -> LRESULT { return SetItem(hwnd, l, reinterpret_cast<const LITEM*>(item)); }},
    {LM_HITTEST,
     [](HWND hwnd, Link& l, WPARAM, LPARAM lParam) -> LRESULT {
       auto* info = reinterpret_cast<LHITTESTINFO*>(lParam);
       if (!info) return FALSE;
       const int at = LinkAt(hwnd, info->pt);
       if (at < 0) return FALSE;
       // The masks are overwritten so that the caller gets the full description whatever it passed
       // in. A miss leaves item untouched.
       info->item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
       info->item.stateMask = LIS_FOCUSED | LIS_ENABLED | LIS_VISITED;
       Describe(l, at, info->item);
       return TRUE;
     }},
    {LM_GETIDEALHEIGHT,
     [](HWND hwnd, Link&, WPARAM, LPARAM) -> LRESULT {
       // The height the text needs at the control's present width, so a caller should set the
       // width first.
       return WithLayout(hwnd, [](const std::vector<LinkPiece>&, int height) { return LRESULT(height); });
     }},
};

}  // namespace
}  // namespace syslink

LRESULT SysLinkWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace syslink;
  TrackControlState<Link>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* l = ControlState<Link>(hwnd);
  if (!l) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_CREATE:
      Parse(hwnd, *l);
      return 0;
    case WM_SETTEXT:
      // The default procedure stores the new text first, because Parse reads it back from the
      // window. Its answer is kept as the result of the message.
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      Parse(hwnd, *l);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
  }
  if (DispatchMessageTables<Link>({kHandlers}, hwnd, *l, message, wParam, lParam, &result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
