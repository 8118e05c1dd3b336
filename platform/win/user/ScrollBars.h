#pragma once
// Scroll bars: the two a window gets from WS_HSCROLL/WS_VSCROLL (drawn in its non-client
// area) and the "ScrollBar" control. Both keep a range, a page and a position, and tell
// their owner about the user's scrolling with WM_HSCROLL/WM_VSCROLL; they never move the
// position themselves, the owner does that in answer.
#include "platform/win/Types.h"

namespace win {

inline constexpr const char* WC_SCROLLBARA = "ScrollBar";

// Which bar: a window's horizontal or vertical one, a scroll bar control, or both of a window's.
inline constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;

// Scroll requests (LOWORD of WM_HSCROLL/WM_VSCROLL's wParam; HIWORD carries the thumb
// position with SB_THUMBTRACK/SB_THUMBPOSITION).
inline constexpr WORD SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
                      SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5,
                      SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;

inline constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
                      SIF_TRACKPOS = 0x10, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// EnableScrollBar: which arrows to disable.
inline constexpr UINT ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_LEFT = 1, ESB_DISABLE_UP = 1,
                      ESB_DISABLE_RTDN = 2, ESB_DISABLE_RIGHT = 2, ESB_DISABLE_DOWN = 2, ESB_DISABLE_BOTH = 3;

// "ScrollBar" control styles and messages (the class is registered by
// RegisterSystemControlClasses, StdControls.h).
// SBS_SIZEGRIP (or SBS_SIZEBOX without the ridges) makes it a size grip instead of a bar.
inline constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1, SBS_SIZEBOX = 0x8, SBS_SIZEGRIP = 0x10;
inline constexpr UINT SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3,
                      SBM_ENABLE_ARROWS = 0x00E4, SBM_SETRANGEREDRAW = 0x00E6, SBM_SETSCROLLINFO = 0x00E9,
                      SBM_GETSCROLLINFO = 0x00EA;

inline constexpr DWORD ERROR_NO_SCROLLBARS = 1447;
inline constexpr DWORD ERROR_INVALID_SCROLLBAR_RANGE = 1448;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

// Sets what fMask names and returns the (clamped) position. The page is kept within the
// range and the position within what the page leaves. A window's bar is hidden when the
// range no longer needs scrolling, or only disabled with SIF_DISABLENOSCROLL.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// FALSE when fMask asks for nothing or the window has no such scroll bar.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // returns the previous position
int GetScrollPos(HWND hwnd, int bar);                         // 0 when there is no such bar
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// FALSE when the arrows already were in that state.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

}  // namespace win
