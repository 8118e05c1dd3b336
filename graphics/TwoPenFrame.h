#pragma once
// Bevel-like frames of one-pixel rings in two colours.
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace graphics {

// Draws Thickness nested rings inside R: left and top edges in First (system colours
// resolved), right and bottom edges in Second (used as passed). On return R is the inside of
// the frame and Thickness is 0. The context's pen and brush are restored.
void DrawTwoPenFrame(win::HDC DC, gui::TRect& R, gui::TColor First, int& Thickness, gui::TColor Second);

// One ring on the edges of R, whose right and bottom are the last pixels drawn: First from
// (left, bottom) up and across to (right, top), Second down the right and along the bottom.
void DrawBevelEdges(win::HDC DC, const gui::TRect& R, win::HPEN First, win::HPEN Second);

}  // namespace graphics
