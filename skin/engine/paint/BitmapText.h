#pragma once
// Text written into a 32-bit bitmap so that the pixels it covers come out opaque: layered
// windows and cached control images keep their alpha channel meaningful.
#include <string_view>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

// Renders Text with the target canvas's font into R (DrawText Format flags) and blends Color
// into the target by each pixel's coverage, setting alpha 255 on the pixels the text touched;
// every other pixel is left. Nothing for a target that is not 32-bit.
void DrawTextToBitmap32(gui::TBitmap* Target, std::string_view Text, gui::TColor Color, win::UINT Format,
                        const gui::TRect& R);

}  // namespace skin
