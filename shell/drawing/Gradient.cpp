/*
 * Paints a vertical colour blend as one horizontal pen line per row, computing red, green and blue
 * separately from the row's distance to the top.
 */
#include "shell/drawing/Gradient.h"

#include <cmath>
#include <cstdlib>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"

namespace shell {
using namespace gui;

void DrawVerticalGradient(int X1, int Top, int X2, int Bottom, TColor TopColor, TColor BottomColor, int ClipTop,
                          int ClipBottom, TCanvas* Canvas) {
  const win::COLORREF top = ColorToRGB(TopColor), bottom = ColorToRGB(BottomColor);
  const TColor savedPen = Canvas->Pen()->Color();
  // Rounded to nearest, ties to even, as the floating-point unit rounds by default.
  auto channel = [&](int shift, int y) {
    const double t = int((top >> shift) & 0xFF), b = int((bottom >> shift) & 0xFF);
    // One row has no distance to interpolate over; this avoids dividing by zero.
    if (Bottom == Top) return int(t);
    // From 0 to 255 over a distance of 10, row 5 gives 127.5, which rounds to 128.
    return int(std::nearbyint(t + (b - t) / double(Bottom - Top) * std::abs(y - Top)));
  };
  for (int y = Top; y <= Bottom; ++y) {
    Canvas->MoveTo(X1, y);
    if (ClipBottom > 0 && y >= ClipTop && y <= ClipBottom) {
      Canvas->Pen()->SetColor(TColor(win::RGB(win::BYTE(channel(0, y)), win::BYTE(channel(8, y)),
                                              win::BYTE(channel(16, y)))));
      Canvas->LineTo(X2, y);
    }
  }
  Canvas->Pen()->SetColor(savedPen);
}

}  // namespace shell
