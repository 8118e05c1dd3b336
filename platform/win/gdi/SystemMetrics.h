#pragma once
// The classic Windows look: default colour scheme, metrics and user parameters.
#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win {

DWORD GetSysColor(int index);        // 0 for an unknown index
HBRUSH GetSysColorBrush(int index);  // a stock brush: DeleteObject leaves it alone
int GetSystemMetrics(int index);     // 0 for an unknown index
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);

// The desktop size behind SM_CXSCREEN/SM_CYSCREEN and SPI_GETWORKAREA (1280 x 1024
// until the display says otherwise). It makes the whole desktop the work area again; a
// smaller one (outside a task bar) is set with SPI_SETWORKAREA.
void SetDesktopSize(int width, int height);

}  // namespace win
