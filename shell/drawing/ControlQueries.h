#pragma once
// Helpers the painters call on the control they paint.
#include "platform/win/Types.h"

namespace gui {
class TCanvas;
class TCustomControl;
}  // namespace gui

namespace shell {

// Whether the control is not loading, holds theme data and the platform reports themes in
// use; themes are never in use here, so false.
bool ThemesActive(gui::TCustomControl* Control);
// ThemesActive and the control's own wish to paint themed.
bool UseThemedPainting(gui::TCustomControl* Control);
// The control's canvas with the control's font and brush.
gui::TCanvas* PrepareControlCanvas(gui::TCustomControl* Control);
// Invalidates Rect (nullptr: everything) without erasing, then paints at once with Update;
// nothing for a control without a window.
void InvalidateControlRect(gui::TCustomControl* Control, const win::RECT* Rect, bool Update);

}  // namespace shell
