/*
 * Draws a dotted rectangle outline in two passes, horizontal edges first and vertical edges
 * second, so the second pass decides the corner pixels.
 */
#include "graphics/DottedFrame.h"

#include "platform/gui/graphics/Canvas.h"

namespace graphics {

void DrawDottedFrame(gui::TCanvas* Canvas, const gui::TRect& R, gui::TColor Before, gui::TColor Dot) {
  if (!Canvas) return;
  auto set = [&](int x, int y, gui::TColor c) {
    if (x >= R.left && x < R.right && y >= R.top && y < R.bottom) Canvas->SetPixels(x, y, c);
  };
  // The bound is inclusive for the last Before pixel: at width 9, x = 9 is outside, but x - 1 = 8
  // is drawn.
  for (int i = 0; i <= gui::RectWidth(R) / 3; ++i) {
    const int x = R.left + 3 * i;
    set(x, R.top, Dot);
    set(x, R.bottom - 1, Dot);
    set(x - 1, R.top, Before);
    set(x - 1, R.bottom - 1, Before);
  }
  for (int i = 0; i <= gui::RectHeight(R) / 3; ++i) {
    const int y = R.top + 3 * i;
    set(R.left, y, Dot);
    set(R.right - 1, y, Dot);
    set(R.left, y - 1, Before);
    set(R.right - 1, y - 1, Before);
  }
}

}  // namespace graphics
