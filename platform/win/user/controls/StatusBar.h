#pragma once
// The status bar ("msctls_statusbar32"): a strip of sunken parts along its parent's bottom,
// each with a text (a tab centres what follows it, a second tab right-aligns it) or drawn
// by the parent (SBT_OWNERDRAW, WM_DRAWITEM); in simple mode one text over the whole bar.
// On WM_SIZE, which its parent forwards, it takes its parent's width and bottom edge again,
// unless CCS_NOPARENTALIGN keeps its place and width or CCS_NORESIZE its size.
// SBARS_SIZEGRIP adds a grip at the right end that sizes the top-level window.
// Not implemented: tool tips, icons in parts, the CCS_TOP placement.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";

inline constexpr DWORD SBARS_SIZEGRIP = 0x100;
inline constexpr UINT SB_SETTEXTA = 0x0401, SB_GETTEXTA = 0x0402, SB_GETTEXTLENGTHA = 0x0403, SB_SETPARTS = 0x0404,
                      SB_GETPARTS = 0x0406, SB_GETBORDERS = 0x0407, SB_SETMINHEIGHT = 0x0408, SB_SIMPLE = 0x0409,
                      SB_GETRECT = 0x040A, SB_ISSIMPLE = 0x040E;
// Drawing types, or-ed into SB_SETTEXT's part number and answered in the high word of
// SB_GETTEXT and SB_GETTEXTLENGTH.
inline constexpr UINT SBT_OWNERDRAW = 0x1000, SBT_NOBORDERS = 0x100, SBT_POPOUT = 0x200, SBT_RTLREADING = 0x400;
inline constexpr UINT SB_SIMPLEID = 0xFF;
inline constexpr UINT SBN_SIMPLEMODECHANGE = UINT(-880);

}  // namespace win
