#pragma once
// The visual-styles library's window entries. Visual styles are off on this platform: no
// theme is active and setting a window's theme changes nothing on screen.
#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace win {

BOOL IsThemeActive();
// Answers S_OK for a window: there is no theme to apply. The call is recorded
// (RecordedCalls.h).
HRESULT SetWindowTheme(HWND hwnd, const WCHAR* subAppName, const WCHAR* subIdList);

}  // namespace win
