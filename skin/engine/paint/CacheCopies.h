#pragma once
// Copying a skinned object's cache to the screen without painting over the children that
// paint themselves. The offsets place the control's client area in the device context.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TWinControl;
}

namespace skin {

class TsCommonData;

// Copies the cache from the source rectangle's top-left corner into the clip rectangle, leaving
// out the visible children that overlap it and paint an opaque area of their own: graphic
// controls, opaque controls, and every control while designing.
void CopyCacheExceptChildren(gui::TWinControl* Control, TsCommonData& Data, const gui::TRect& Source,
                             const gui::TRect& Clip, win::HDC DC, bool RepaintBorder, int XOffset, int YOffset);
// The same for a window: every visible child window is left out whole, except that of a group
// box only the frame is (its caption strip and the "GROUPBOX" border widths), while a default
// manager exists.
void CopyCacheExceptChildWindows(win::HWND Wnd, TsCommonData& Data, const gui::TRect& Source, const gui::TRect& Clip,
                                 win::HDC DC, bool RepaintBorder, int XOffset, int YOffset);

}  // namespace skin
