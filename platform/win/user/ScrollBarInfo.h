#pragma once
// GetScrollBarInfo: what a bar looks like to accessibility clients and skins. Programs
// bind it at run time from "user32".
#include "platform/win/Types.h"
#include "platform/win/user/AccessibleStates.h"
#include "platform/win/user/WinEvents.h"

namespace win {

inline constexpr LONG OBJID_VSCROLL = -5, OBJID_HSCROLL = -6;  // a window's own bars

// The bar's rectangle (screen), the length of an arrow button, the thumb's extent from
// the bar's start, and a state for each part: the bar itself, the up/left arrow, the page
// area before the thumb, the thumb, the page area after it, the down/right arrow.
struct SCROLLBARINFO {
  DWORD cbSize;
  RECT rcScrollBar;
  int dxyLineButton;
  int xyThumbTop;
  int xyThumbBottom;
  int reserved;
  DWORD rgstate[6];
};

// idObject: OBJID_HSCROLL or OBJID_VSCROLL for a window's own bars, OBJID_CLIENT for a
// scroll bar control. A bar the window does not show is invisible and unavailable; one
// with both arrows (or the window) disabled is unavailable. FALSE, with nothing written,
// for a bad handle, a structure of another size, another object, or OBJID_CLIENT of a
// window that is no scroll bar.
BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, SCROLLBARINFO* info);

}  // namespace win
