#pragma once
// Where the taskbar thumbnail and live preview of a skinned form come from.
#include "platform/win/Types.h"

namespace skin {

// The window manager asks a window for its thumbnail (lParam: maximum width in the high word,
// height in the low word) and for its live preview.
inline constexpr win::UINT WM_DWMSENDICONICTHUMBNAIL = 0x0323, WM_DWMSENDICONICLIVEPREVIEWBITMAP = 0x0326;

// Only while graphics::IconicPreviews is on: with Flag the window manager takes the window's
// thumbnail and live preview from the images the form skinning hands it, without it from the
// window itself; the window manager is then asked for them again. A system that does not know
// the iconic-bitmap attribute gets the older force-iconic one.
void SetIconicBitmaps(win::HWND Wnd, bool Flag);

}  // namespace skin
