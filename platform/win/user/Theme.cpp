#include "platform/win/user/Theme.h"

namespace win {

BOOL IsThemeActive() { return FALSE; }

HRESULT SetWindowTheme(HWND hwnd, const WCHAR*, const WCHAR*) { return hwnd ? S_OK : E_INVALIDARG; }

}  // namespace win
