// GetScrollBarInfo: the geometry and state of a window's bar or of a scroll bar control,
// as accessibility clients and skins read them.
#include "platform/win/user/ScrollBarInfo.h"

#include <strings.h>

#include <cstring>

#include "platform/win/kernel/LastError.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Windows.h"

namespace win {

using namespace detail;

namespace {

// Indexes into rgstate, so the order must match the one SCROLLBARINFO describes.
enum Part { kBar, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// Compares without regard to case, as window class names do. A longer name is cut to fit the
// buffer and still cannot match.
bool IsScrollBarControl(HWND hwnd) {
  char name[16] = {};
  return GetClassNameA(hwnd, name, sizeof name) && strcasecmp(name, WC_SCROLLBARA) == 0;
}

}  // namespace

BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, SCROLLBARINFO* info) {
  if (!IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (!info || info->cbSize != sizeof(SCROLLBARINFO)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  int bar = 0;
  switch (idObject) {
    case OBJID_HSCROLL: bar = SB_HORZ; break;
    case OBJID_VSCROLL: bar = SB_VERT; break;
    case OBJID_CLIENT:
      if (!IsScrollBarControl(hwnd)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
      bar = SB_CTL;
      break;
    default: return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  }
  ScrollBarState state;
  if (!ReadScrollBar(hwnd, bar, &state)) return FALSE;
  // Clears everything after cbSize, which must stay the first member. Later code then sets only
  // what applies: a part without a flag reads as state 0, and the thumb's extent stays 0 when
  // there is no thumb.
  std::memset(reinterpret_cast<char*>(info) + sizeof info->cbSize, 0, sizeof *info - sizeof info->cbSize);

  // The bar's rectangle in window coordinates (a control's is its client area).
  const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const bool vertical = bar == SB_CTL ? (style & SBS_VERT) != 0 : bar == SB_VERT;
  RECT window{};
  GetWindowRect(hwnd, &window);
  RECT rect{};
  if (bar == SB_CTL) {
    rect = {0, 0, window.right - window.left, window.bottom - window.top};
  } else if (!WindowScrollBarRect(hwnd, bar, &rect)) {
    // A bar that is not showing still counts as success; the remaining fields keep their zeros.
    info->rgstate[kBar] = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
    return TRUE;
  }
  const ScrollLayout layout = LayoutScrollBar(rect, vertical, state);
  // The layout is in window coordinates, so adding the window's origin gives the screen rectangle.
  info->rcScrollBar = {window.left + rect.left, window.top + rect.top, window.left + rect.right,
                       window.top + rect.bottom};
  const int start = vertical ? rect.top : rect.left;
  // Measured from the layout rather than taken from the system metric, because a short bar has
  // shorter arrows.
  info->dxyLineButton = vertical ? layout.lineUp.bottom - layout.lineUp.top : layout.lineUp.right - layout.lineUp.left;
  const bool thumb = layout.thumb.right > layout.thumb.left && layout.thumb.bottom > layout.thumb.top;
  if (thumb) {
    // Offsets count from the bar's start, arrow included: with arrows of 16, a thumb at the very
    // top of its track reports 16.
    info->xyThumbTop = (vertical ? layout.thumb.top : layout.thumb.left) - start;
    info->xyThumbBottom = (vertical ? layout.thumb.bottom : layout.thumb.right) - start;
  } else {
    info->rgstate[kPageUp] = info->rgstate[kThumb] = info->rgstate[kPageDown] = STATE_SYSTEM_INVISIBLE;
  }
  // A disabled window makes the arrows and the bar itself unavailable, whatever the arrow bits
  // say.
  const bool disabled = (style & WS_DISABLED) != 0;
  if (disabled || (state.disabledArrows & ESB_DISABLE_LTUP)) info->rgstate[kLineUp] |= STATE_SYSTEM_UNAVAILABLE;
  if (disabled || (state.disabledArrows & ESB_DISABLE_RTDN)) info->rgstate[kLineDown] |= STATE_SYSTEM_UNAVAILABLE;
  // Plain assignment loses nothing, since the bar's own state is still 0 on this path.
  if (disabled || state.disabledArrows == ESB_DISABLE_BOTH) info->rgstate[kBar] = STATE_SYSTEM_UNAVAILABLE;
  return TRUE;
}

}  // namespace win
