/*
 * Builds a window region by subtracting rectangles from a rectangle, and hands a region to a
 * window only when it differs from the current one.
 */
#include "skin/forms/WindowRegion.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"

namespace skin {

win::HRGN RectRgnWithout(const gui::TRect& Bounds, const std::vector<gui::TRect>& Holes, int X, int Y) {
  const win::HRGN region = win::CreateRectRgn(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
  for (const gui::TRect& r : Holes) {
    const win::HRGN hole = win::CreateRectRgn(r.left + X, r.top + Y, r.right + X, r.bottom + Y);
    win::CombineRgn(region, region, hole, win::RGN_DIFF);
    win::DeleteObject(hole);
  }
  return region;
}

void SetRegionWhenChanged(win::HWND Wnd, win::HRGN Region, bool Redraw) {
  const win::HRGN current = win::CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn gives ERROR for a window without a region, which counts as changed. After
  // SetWindowRgn the system owns Region, so only the unused one is deleted here.
  if (win::GetWindowRgn(Wnd, current) != win::ERROR && win::EqualRgn(current, Region))
    win::DeleteObject(Region);
  else
    win::SetWindowRgn(Wnd, Region, Redraw);
  win::DeleteObject(current);
}

}  // namespace skin
