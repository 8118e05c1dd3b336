#pragma once
// System settings a program may switch with SystemParametersInfo, beyond those it reads
// (GdiTypes.h). Tests switch them to take both branches of code that reads them.
#include "platform/win/Types.h"

namespace win {

// uiParam TRUE: windows move and size with their contents shown (the default); FALSE:
// as an outline.
inline constexpr UINT SPI_SETDRAGFULLWINDOWS = 0x0025;
// uiParam: the lines one wheel notch scrolls (3 by default); WHEEL_PAGESCROLL: a page.
inline constexpr UINT SPI_SETWHEELSCROLLLINES = 0x0069, WHEEL_PAGESCROLL = 0xFFFFFFFF;
// pvParam (the pointer's value, not what it points to) TRUE: tooltips animate (the
// default), and fade rather than slide (the default).
inline constexpr UINT SPI_SETTOOLTIPANIMATION = 0x1017, SPI_SETTOOLTIPFADE = 0x1019;
// Whether drop-down lists slide open (off here). Set: pvParam (the pointer's value) TRUE or
// FALSE; get: a BOOL at pvParam.
inline constexpr UINT SPI_GETCOMBOBOXANIMATION = 0x1004, SPI_SETCOMBOBOXANIMATION = 0x1005;

}  // namespace win
