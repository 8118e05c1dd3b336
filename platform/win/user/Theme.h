#pragma once
// The visual-styles library's window entries. Visual styles are off on this platform: no
// theme is active and setting a window's theme changes nothing on screen.
#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace win {

using HTHEME = HANDLE;

BOOL IsThemeActive();
// Answers S_OK for a window: there is no theme to apply. The call is recorded
// (RecordedCalls.h).
HRESULT SetWindowTheme(HWND hwnd, const WCHAR* subAppName, const WCHAR* subIdList);

// Theme data of a window class: none while no theme is active, so callers keep their
// classic drawing. Drawing with or closing a null theme answers E_HANDLE.
HTHEME OpenThemeData(HWND hwnd, const WCHAR* classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
// Draws image Index of an image list as the theme draws icons on the part.
HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST imageList, int index);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content);

}  // namespace win
