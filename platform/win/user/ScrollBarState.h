#pragma once
// Internal: what a scroll bar keeps (a window holds one per bar kind), its geometry in
// classic proportions, its drawing and the mouse tracking shared by window scroll bars
// and the "ScrollBar" control.
#include "platform/win/Types.h"
#include "platform/win/user/ScrollBars.h"

namespace win::detail {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBarState {
  int min = 0, max = 0;
  int page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_* bits
  bool used = false;        // the program set something: it exists even without the style
  bool tracking = false;    // the thumb is being dragged and trackPos follows it
  ScrollPart pressed = ScrollPart::None;
  bool pressedShown = false;  // the pointer is over the pressed part

  // How far the position can move: the range less what one page shows.
  int64_t Span() const { return int64_t(max) - min - (page > 0 ? page - 1 : 0); }
};

// Parts of a bar laid out in some rectangle (any coordinate space).
struct ScrollLayout {
  bool vertical = false;
  RECT bar{}, lineUp{}, lineDown{}, thumb{};  // thumb is empty when there is none
  int trackStart = 0, trackEnd = 0;           // along the axis
};

ScrollLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollBarState& state);
ScrollPart ScrollPartAt(const ScrollLayout& layout, POINT pt);
// The position a thumb whose leading edge lies at `thumbStart` (along the axis) stands for.
int ScrollPosForThumb(const ScrollLayout& layout, const ScrollBarState& state, int thumbStart);
// Draws the bar; `track` null means the classic dithered track.
void DrawScrollBar(HDC dc, const ScrollLayout& layout, const ScrollBarState& state, HBRUSH track);

// The work behind SetScrollInfo/GetScrollInfo/EnableScrollBar for any bar kind, which the
// scroll bar control's SBM_* messages share.
int ApplyScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
BOOL QueryScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
BOOL SetScrollArrows(HWND hwnd, int bar, UINT arrows);

// Lock not held. The state of a bar (SB_HORZ, SB_VERT, SB_CTL); false for a bad handle.
bool ReadScrollBar(HWND hwnd, int bar, ScrollBarState* state);
template <class Change>
bool ChangeScrollBar(HWND hwnd, int bar, Change change);
// Where a window's own bar lies in window coordinates (false when it has none showing).
bool WindowScrollBarRect(HWND hwnd, int bar, RECT* rect);
// Repaints a bar now (a window's in its frame, a control's client area).
void RepaintScrollBar(HWND hwnd, int bar);
// Draws a window's scroll bars and the corner between them into a window DC.
void DrawWindowScrollBars(HWND hwnd, HDC dc);
// The modal loop of a press on a bar at a screen point: arrows and page areas repeat while
// held, the thumb follows the pointer; ends with SB_ENDSCROLL.
void TrackScrollBar(HWND hwnd, int bar, POINT screen);
// WM_HSCROLL/WM_VSCROLL for a request, to the window or (for a control) its parent.
void SendScroll(HWND hwnd, int bar, WORD code, int pos = 0);

}  // namespace win::detail

#include "platform/win/kernel/SystemLock.h"

namespace win::detail {

ScrollBarState* ScrollBarOf(HWND hwnd, int bar);  // lock held; null for a bad handle or bar

template <class Change>
bool ChangeScrollBar(HWND hwnd, int bar, Change change) {
  auto lock = LockSystem();
  ScrollBarState* state = ScrollBarOf(hwnd, bar);
  if (!state) return false;
  change(*state);
  return true;
}

}  // namespace win::detail
