/*
 * Paints a frame as nested one-pixel rings with two GDI pens: DrawTwoPenFrame creates the pens,
 * turns R's exclusive right and bottom into last pixels, and calls DrawBevelEdges once per ring,
 * shrinking R each time.
 */
#include "graphics/TwoPenFrame.h"

#include "platform/win/gdi/Gdi.h"

namespace graphics {

void DrawBevelEdges(win::HDC DC, const gui::TRect& R, win::HPEN First, win::HPEN Second) {
  const win::POINT first[] = {{R.left, R.bottom}, {R.left, R.top}, {R.right, R.top}};
  // Polyline leaves out its end point, so stopping at left - 1 still paints the pixel at (left,
  // bottom).
  const win::POINT second[] = {{R.right, R.top}, {R.right, R.bottom}, {R.left - 1, R.bottom}};
  win::SelectObject(DC, First);
  win::Polyline(DC, first, 3);
  win::SelectObject(DC, Second);
  win::Polyline(DC, second, 3);
}

void DrawTwoPenFrame(win::HDC DC, gui::TRect& R, gui::TColor First, int& Thickness, gui::TColor Second) {
  win::HPEN first = win::CreatePen(win::PS_SOLID, 1, gui::ColorToRGB(First));
  win::HPEN second = win::CreatePen(win::PS_SOLID, 1, win::COLORREF(Second));
  win::HGDIOBJ oldPen = win::SelectObject(DC, first);
  win::HGDIOBJ oldBrush = win::SelectObject(DC, win::GetStockObject(win::NULL_BRUSH));
  --R.bottom;
  --R.right;
  while (Thickness > 0) {
    --Thickness;
    DrawBevelEdges(DC, R, first, second);
    R = gui::Rect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  }
  ++R.bottom;
  ++R.right;
  // Both pens must be out of the context before DeleteObject can free them.
  win::SelectObject(DC, oldPen);
  win::SelectObject(DC, oldBrush);
  win::DeleteObject(first);
  win::DeleteObject(second);
}

}  // namespace graphics
