#pragma once
// Painting a form's graphic controls (not its windowed ones) into a device context, each
// over the background the form gives for it.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TWinControl;
}

namespace skin {

// At (child's position + Offset) in DC. Does nothing while it runs already (a child that
// paints the form again), when the form is hidden and VisibleOnly is set, or when the form
// has no children; with nothing of DC to draw on it only tells the form it is half visible
// (SMC_SETHALFVISIBLE).
void PaintChildrenToDC(win::HDC DC, gui::TWinControl* Form, bool VisibleOnly, gui::TPoint Offset);

}  // namespace skin
