/*
 * Answers theme calls for a system without themes: opening yields null, and the calls that take a
 * theme test only for null and draw nothing. Given a theme, the content rectangle is the whole
 * bounds.
 */
#include "platform/win/user/Theme.h"

namespace win {

BOOL IsThemeActive() { return FALSE; }

HTHEME OpenThemeData(HWND, const WCHAR*) { return nullptr; }
HRESULT CloseThemeData(HTHEME theme) { return theme ? S_OK : E_HANDLE; }
HRESULT DrawThemeBackground(HTHEME theme, HDC, int, int, const RECT*, const RECT*) { return theme ? S_OK : E_HANDLE; }
HRESULT DrawThemeIcon(HTHEME theme, HDC, int, int, const RECT*, HIMAGELIST, int) { return theme ? S_OK : E_HANDLE; }
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int, int, const RECT* bounds, RECT* content) {
  if (!theme || !bounds || !content) return E_HANDLE;
  *content = *bounds;
  return S_OK;
}

}  // namespace win
