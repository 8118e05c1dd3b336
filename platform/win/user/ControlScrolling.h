#pragma once
// Internal: what the system controls share about their window scroll bars: turning a
// WM_VSCROLL/WM_HSCROLL request into a new position, and showing a range on a bar.
#include <algorithm>

#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Window.h"

namespace win::detail {

// The position a scroll request asks for, clamped to [0, max]: lines and pages by the
// given steps, the thumb's tracked position as the bar reports it.
inline int ScrollTarget(HWND hwnd, int bar, WORD request, int pos, int line, int page, int max) {
  int to = pos;
  switch (request) {
    case SB_LINEUP: to = pos - line; break;
    case SB_LINEDOWN: to = pos + line; break;
    case SB_PAGEUP: to = pos - page; break;
    case SB_PAGEDOWN: to = pos + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      to = GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : pos;
      break;
    }
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = max; break;
  }
  return std::clamp(to, 0, std::max(0, max));
}

// Shows [0, last] with a page and a position on a window's bar. The bar hides while
// everything fits, unless it is to stay (disabled) then. A control calls it only for the
// bars it was created with: hiding a bar clears its style bit.
inline void ShowScrollRange(HWND hwnd, int bar, int last, int page, int pos, bool keepWhenUnneeded) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | (keepWhenUnneeded ? SIF_DISABLENOSCROLL : 0u), 0,
                std::max(0, last), UINT(std::max(page, 1)), pos, 0};
  SetScrollInfo(hwnd, bar, &si, TRUE);
}

}  // namespace win::detail
