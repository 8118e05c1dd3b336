#pragma once
// System settings a program may switch with SystemParametersInfo, beyond those it reads
// (GdiTypes.h). Tests switch them to take both branches of code that reads them.
#include "platform/win/Types.h"

namespace win {

// uiParam TRUE: windows move and size with their contents shown (the default); FALSE:
// as an outline.
inline constexpr UINT SPI_SETDRAGFULLWINDOWS = 0x0025;

}  // namespace win
