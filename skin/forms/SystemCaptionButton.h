#pragma once
// The system's caption button, drawn where a skin has no image for a form's or a dialog's
// caption button so that the window keeps its buttons.
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace skin {

// The system button Kind (a DFCS_CAPTION... value) into DC in the column of Slot: as high as a
// band of BandHeight leaves room for, centred vertically on Middle. State 2 draws it pushed;
// Inactive greys it.
void DrawSystemCaptionButton(win::HDC DC, const gui::TRect& Slot, win::UINT Kind, int BandHeight, int Middle, int State,
                             bool Inactive);

}  // namespace skin
