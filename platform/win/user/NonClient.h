#pragma once
// Non-client geometry that windows and the class library compute with.
#include "platform/win/Types.h"

namespace win {

// Grows a client rectangle into the window rectangle of a window with these styles.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

}  // namespace win
