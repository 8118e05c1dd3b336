// The scroll bar API: range, page and position of a window's bars and of scroll bar
// controls, showing, hiding and disabling them.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

bool IsWindowBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }
// Any value but SB_HORZ and SB_VERT yields both bits. ShowScrollBar relies on that for SB_BOTH;
// the callers rule out SB_CTL beforehand.
DWORD StyleBits(int bar) { return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL; }

bool ValidSize(const SCROLLINFO* info) {
  // Callers built before the track position existed pass the shorter structure.
  return info && (info->cbSize == sizeof(SCROLLINFO) || info->cbSize == offsetof(SCROLLINFO, nTrackPos));
}

// Computed in 64 bits because the difference can overflow an int: INT_MIN to INT_MAX is 4294967295
// wide and is refused, while 0 to INT_MAX just passes.
bool ValidRange(int64_t min, int64_t max) { return min <= max && max - min <= INT_MAX; }

// The page is cut first, since the position may only use what it leaves: with a range of 0 to 99
// and a page of 150, `values` is 100 and the page becomes 100. A negative span counts as 0, which
// puts the position at min.
void KeepInRange(ScrollBarState& s) {
  const int64_t values = int64_t(s.max) - s.min + 1;
  if (s.page > values) s.page = int(values);
  s.pos = int(std::clamp<int64_t>(s.pos, s.min, s.min + std::max<int64_t>(s.Span(), 0)));
}

// A range change shows or hides a window's bar as scrolling becomes (un)necessary, or
// with SIF_DISABLENOSCROLL keeps it and disables its arrows instead.
void FollowRange(HWND hwnd, int bar, UINT mask, bool scrollable) {
  // A scroll bar control is not shown or hidden here; only its arrows follow the range, and only
  // with SIF_DISABLENOSCROLL.
  if (mask & SIF_DISABLENOSCROLL) {
    if (IsWindowBar(bar)) ShowScrollBar(hwnd, bar, TRUE);
    SetScrollArrows(hwnd, bar, scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  } else if (IsWindowBar(bar)) {
    ShowScrollBar(hwnd, bar, scrollable);
  }
}

}  // namespace

// The pointer leads into the window's own record, so hold the system lock for as long as it is
// used, as QueryScrollInfo does. SB_BOTH names no single bar and is refused.
ScrollBarState* ScrollBarOf(HWND hwnd, int bar) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (bar < SB_HORZ || bar > SB_CTL) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  return &w->scrollBars[bar];
}

bool ReadScrollBar(HWND hwnd, int bar, ScrollBarState* state) {
  return ChangeScrollBar(hwnd, bar, [&](ScrollBarState& s) { *state = s; });
}

// With an invalid range nothing is changed, not even a valid page or position passed along with
// it, and the position as it was is returned.
int ApplyScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw) {
  if (!ValidSize(info)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  const UINT mask = info->fMask;
  const bool badRange = (mask & SIF_RANGE) && !ValidRange(info->nMin, info->nMax);
  int pos = 0;
  bool scrollable = false;
  const bool found = ChangeScrollBar(hwnd, bar, [&](ScrollBarState& s) {
    pos = s.pos;
    if (badRange) return;
    if (mask & SIF_RANGE) s.min = info->nMin, s.max = info->nMax;
    // nPage is unsigned; capping it before the cast keeps a huge value from becoming a negative
    // page.
    if (mask & SIF_PAGE) s.page = int(std::min<UINT>(info->nPage, INT_MAX));
    if (mask & SIF_POS) s.pos = info->nPos;
    // Lets QueryScrollInfo go on answering for a window's bar whose style bit is off, for example
    // after FollowRange has hidden it.
    s.used = true;
    KeepInRange(s);
    pos = s.pos;
    scrollable = s.Span() > 0;
  });
  if (!found) return 0;
  if (badRange) return SetLastError(ERROR_INVALID_SCROLLBAR_RANGE), pos;
  if (mask & (SIF_RANGE | SIF_PAGE)) FollowRange(hwnd, bar, mask, scrollable);
  if (redraw) RepaintScrollBar(hwnd, bar);
  return pos;
}

BOOL QueryScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!ValidSize(info) || !(info->fMask & SIF_ALL)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = LockSystem();
  const ScrollBarState* s = ScrollBarOf(hwnd, bar);
  if (!s) return FALSE;
  if (IsWindowBar(bar) && !s->used && !(Peek(hwnd)->style & StyleBits(bar)))
    return SetLastError(ERROR_NO_SCROLLBARS), FALSE;
  if (info->fMask & SIF_RANGE) info->nMin = s->min, info->nMax = s->max;
  if (info->fMask & SIF_PAGE) info->nPage = UINT(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  // The shorter structure ends before nTrackPos, so writing the field would run past the caller's
  // memory. Outside a drag the plain position is reported.
  if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO))
    info->nTrackPos = s->tracking ? s->trackPos : s->pos;
  return TRUE;
}

// FALSE means either that the arrows were already in that state or that there is no such bar. The
// bar is repainted only on a real change.
BOOL SetScrollArrows(HWND hwnd, int bar, UINT arrows) {
  bool changed = false;
  if (!ChangeScrollBar(hwnd, bar, [&](ScrollBarState& s) {
        changed = s.disabledArrows != (arrows & ESB_DISABLE_BOTH);
        s.disabledArrows = arrows & ESB_DISABLE_BOTH;
      }))
    return FALSE;
  if (changed) RepaintScrollBar(hwnd, bar);
  return changed;
}

// The message has room for only the low 16 bits of the position: 70000 arrives as 4464. An owner
// with a larger range can read the full value with GetScrollInfo and SIF_TRACKPOS.
void SendScroll(HWND hwnd, int bar, WORD code, int pos) {
  const WPARAM wParam = MAKEWPARAM(code, WORD(pos & 0xFFFF));
  // A window's own bar notifies the window itself with lParam 0; a control notifies its parent and
  // passes its handle, so the parent can tell its bars apart.
  if (bar != SB_CTL) {
    SendMessageW(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
    return;
  }
  const bool vertical = GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT;
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(hwnd));
}

// The bar fills the strip between the client area and the frame's inner edge, relative to the
// window's top left corner. For a 200 x 100 window with insets of 4 and a client area of (4, 4,
// 180, 80), the horizontal bar is (4, 80, 180, 96) and the vertical one (180, 4, 196, 80); the
// corner between them belongs to neither.
bool WindowScrollBarRect(HWND hwnd, int bar, RECT* rect) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  if (!w || !IsWindowBar(bar) || !(w->style & StyleBits(bar))) return false;
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  const RECT in = FrameInsets(w->style, w->exStyle, w->menu != nullptr, false);
  const RECT inner{in.left, in.top, width - in.right, height - in.bottom};
  const RECT& c = w->client;
  if (bar == SB_HORZ) *rect = {c.left, c.bottom, c.right, inner.bottom};
  else if (w->exStyle & WS_EX_LEFTSCROLLBAR) *rect = {inner.left, c.top, c.left, c.bottom};
  else *rect = {c.right, c.top, inner.right, c.bottom};
  return rect->right > rect->left && rect->bottom > rect->top;
}

}  // namespace detail

using namespace detail;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (bar == SB_CTL) return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
  if (!IsWindowBar(bar)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
  return ApplyScrollInfo(hwnd, bar, info, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (bar == SB_CTL) return BOOL(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if (!IsWindowBar(bar)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return QueryScrollInfo(hwnd, bar, info);
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return int(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return int(SendMessageW(hwnd, SBM_SETPOS, WPARAM(pos), redraw));
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
  // Read before the change, because SetScrollInfo returns the new, clamped position.
  const int previous = GetScrollPos(hwnd, bar);
  SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  // Checked up front for both kinds of bar, since the results of the two paths below are dropped.
  if (!ValidRange(min, max)) return SetLastError(ERROR_INVALID_SCROLLBAR_RANGE), FALSE;
  if (bar == SB_CTL) {
    SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), LPARAM(max));
    return IsWindow(hwnd);
  }
  if (!IsWindowBar(bar)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
  ApplyScrollInfo(hwnd, bar, &info, redraw);
  return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  if (!min || !max) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  *min = *max = 0;
  if (bar == SB_CTL) {
    SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
    return IsWindow(hwnd);
  }
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
  *min = info.nMin;
  *max = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) return IsWindow(hwnd) ? (ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE) : FALSE;
  if (!IsWindowBar(bar) && bar != SB_BOTH) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  bool changed;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    const DWORD style = show ? (w->style | StyleBits(bar)) : (w->style & ~StyleBits(bar));
    changed = style != w->style;
    w->style = style;
  }
  // Done after the lock is released, because SetWindowPos sends messages to the window's
  // procedure. SWP_FRAMECHANGED has the client area worked out again with or without the bar; an
  // unchanged style skips this.
  if (changed)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == UINT(SB_CTL)) return BOOL(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  if (bar == UINT(SB_BOTH)) {
    // A statement of its own, so that both bars are set before the results are combined; one bar
    // changing is enough for TRUE.
    const BOOL horizontal = SetScrollArrows(hwnd, SB_HORZ, arrows);
    return SetScrollArrows(hwnd, SB_VERT, arrows) || horizontal;
  }
  if (!IsWindowBar(int(bar))) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  return SetScrollArrows(hwnd, int(bar), arrows);
}

}  // namespace win
