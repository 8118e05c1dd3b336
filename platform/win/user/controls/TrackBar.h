#pragma once
// The track bar ("msctls_trackbar32"): a thumb that slides along a sunken channel over a
// range, with tick marks below or right of it (TBS_TOP/TBS_LEFT: above or left; TBS_BOTH:
// both sides; TBS_NOTICKS: none). Dragging the thumb, pressing the channel beside it (which
// pages, repeating while held) and the arrow, page, Home and End keys move it, each move
// reported to the parent with WM_HSCROLL (WM_VSCROLL with TBS_VERT) and the TB_* codes,
// TB_ENDTRACK when the button or key is released.
// TBM_GETCHANNELRECT answers in horizontal orientation even for vertical bars; the other
// rectangles are in client coordinates.
// Not implemented: selection ranges, buddy windows, tool tips, TBM_GETPTICS.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* TRACKBAR_CLASSA = "msctls_trackbar32";

inline constexpr DWORD TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_HORZ = 0x0, TBS_TOP = 0x4, TBS_BOTTOM = 0x0,
                       TBS_LEFT = 0x4, TBS_RIGHT = 0x0, TBS_BOTH = 0x8, TBS_NOTICKS = 0x10,
                       TBS_FIXEDLENGTH = 0x40, TBS_NOTHUMB = 0x80;
inline constexpr UINT TBM_GETPOS = 0x0400, TBM_GETRANGEMIN = 0x0401, TBM_GETRANGEMAX = 0x0402, TBM_GETTIC = 0x0403,
                      TBM_SETTIC = 0x0404, TBM_SETPOS = 0x0405, TBM_SETRANGE = 0x0406, TBM_SETRANGEMIN = 0x0407,
                      TBM_SETRANGEMAX = 0x0408, TBM_CLEARTICS = 0x0409, TBM_GETTICPOS = 0x040F,
                      TBM_GETNUMTICS = 0x0410, TBM_SETTICFREQ = 0x0414, TBM_SETPAGESIZE = 0x0415,
                      TBM_GETPAGESIZE = 0x0416, TBM_SETLINESIZE = 0x0417, TBM_GETLINESIZE = 0x0418,
                      TBM_GETTHUMBRECT = 0x0419, TBM_GETCHANNELRECT = 0x041A, TBM_SETTHUMBLENGTH = 0x041B,
                      TBM_GETTHUMBLENGTH = 0x041C;
// The scroll codes in the low word of WM_HSCROLL/WM_VSCROLL.
inline constexpr WORD TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
                      TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;

}  // namespace win
