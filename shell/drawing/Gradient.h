#pragma once
// A vertical two-colour gradient drawn row by row with the canvas's pen.
#include "platform/gui/graphics/Colors.h"

namespace gui {
class TCanvas;
}

namespace shell {

// Rows Top..Bottom (inclusive) from X1 to X2 (excluded), each in the colour interpolated
// between TopColor and BottomColor; only rows within ClipTop..ClipBottom are drawn, none
// when ClipBottom <= 0. A band of one row (Bottom = Top) is drawn in TopColor. The pen's
// colour is restored afterwards.
void DrawVerticalGradient(int X1, int Top, int X2, int Bottom, gui::TColor TopColor, gui::TColor BottomColor,
                          int ClipTop, int ClipBottom, gui::TCanvas* Canvas);

}  // namespace shell
