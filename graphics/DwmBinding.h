#pragma once
// The desktop window manager, bound on first use so that the program runs where it is
// missing (here it always is; tests register a stand-in library). Every call reports
// composition as off when anything is missing.
#include "platform/win/Types.h"

namespace graphics {

// The window manager's library once loaded, 0 before (a failed load leaves it 0, so the next
// use tries again). The form skinning resolves its further functions from it and frees it at
// its shutdown.
inline win::HMODULE DwmModule = nullptr;

// Loads "DWMAPI.DLL" while DwmModule is 0.
void EnsureDwmLibrary();
// The window manager's DwmSetWindowAttribute; E_NOTIMPL when it is not available.
win::HRESULT DwmSetAttribute(win::HWND Wnd, win::DWORD Attribute, const void* Data, win::DWORD DataSize);
// On Windows 6 or later, DwmInvalidateIconicBitmaps: the window manager asks the window for
// its taskbar thumbnail and live preview again. Nothing when the function is missing.
void DwmInvalidateIconics(win::HWND Wnd);
// True only on Windows 6 or later when DwmIsCompositionEnabled is available, succeeds and
// reports composition on.
bool DwmCompositionOn();

// Skinned forms hand the window manager their own images for the taskbar thumbnail and the
// live preview. Off unless the application turns it on; the library never does.
inline bool IconicPreviews = false;

// Forgets the library and the bound functions (frees the module); the form skinning's
// shutdown and tests.
void ReleaseDwmLibrary();

}  // namespace graphics
