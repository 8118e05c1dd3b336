#pragma once
// Window regions of skinned windows (forms and dialogs): a rectangle with the skin's
// transparent corners cut out, set only when it differs from the one the window has.
#include <vector>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace skin {

// Bounds less every hole moved by (X, Y). The caller owns the region.
win::HRGN RectRgnWithout(const gui::TRect& Bounds, const std::vector<gui::TRect>& Holes, int X, int Y);
// Sets the region unless the window already has an equal one (setting the same region again
// would only redraw the frame, and a redrawing set asks for the next non-client paint at
// once). Takes the region over either way.
void SetRegionWhenChanged(win::HWND Wnd, win::HRGN Region, bool Redraw);

}  // namespace skin
