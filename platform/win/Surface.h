#pragma once
// Where pixels live: every top-level window (and the virtual desktop) has a 32-bit
// surface, rows top-down, pixels B, G, R, A. GDI draws into it through a device context
// that maps the window's client or window origin onto the surface and clips to the
// window's visible region; the display backend presents it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/Types.h"

namespace win {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height, row y at pixels[y * width]

  void Resize(int w, int h);  // keeps the top-left overlap, new area black
  uint32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
};

// A device context over `surface`: logical (0, 0) is `origin` on the surface and all
// drawing is clipped to `visible` (a region in surface coordinates, copied; 0 = the
// whole surface). Released with DeleteDC. Implemented by GDI.
HDC CreateSurfaceDC(Surface* surface, POINT origin, HRGN visible);
// The window a surface DC draws for is gone: from now on the DC draws nothing and every
// call on it fails, except DeleteDC, which still releases it.
void RetireSurfaceDC(HDC dc);

}  // namespace win
