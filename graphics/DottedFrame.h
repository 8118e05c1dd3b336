#pragma once
// A dotted focus-style frame set pixel by pixel on a canvas.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TCanvas;
}

namespace graphics {

// Along the four edges of R (right and bottom edges one pixel inside) every third pixel gets
// Dot and the pixel before it Before. Pixels that would fall outside R are left alone.
void DrawDottedFrame(gui::TCanvas* Canvas, const gui::TRect& R, gui::TColor Before, gui::TColor Dot);

}  // namespace graphics
