#pragma once
// What every drawing call works with: the DC's pixels, its effective clip (the surface's
// visible region, the application clip and the pixel bounds, in surface coordinates),
// coordinate mapping, and paints (pens and brushes resolved to native pixel values).
#include <cstdint>
#include <vector>

#include "platform/win/gdi/Objects.h"

namespace win::gdi {

struct Canvas {
  explicit Canvas(Dc& dc);
  Dc& dc;
  Pixmap pm;
  Region clip;  // surface coordinates

  bool Drawable() const { return pm.width > 0 && !clip.Empty(); }
  POINT Map(int64_t x, int64_t y) const;  // logical -> surface, within the coordinate limit
  POINT Map(POINT p) const { return Map(p.x, p.y); }
  RECT MapRect(int64_t l, int64_t t, int64_t r, int64_t b) const;  // normalised
  int ScaleX(int length) const;  // a logical length in device pixels
  int ScaleY(int length) const;
  COLORREF Resolve(COLORREF c) const;  // PALETTEINDEX and PALETTERGB to plain RGB
  uint32_t Native(COLORREF c) const { return pm.FromBgra(ColorrefToBgra(Resolve(c))); }
};

// A pen or brush ready to paint: one native value, or a tiled pattern of natives.
struct Paint {
  bool none = false;
  bool tiled = false;
  uint32_t solid = 0;
  int width = 0, height = 0, originX = 0, originY = 0;  // tile size and where its (0, 0) sits
  std::vector<uint32_t> tile;
  std::vector<uint8_t> skip;  // hatch gaps in TRANSPARENT mode

  static Paint Of(const Canvas& c, const Brush* brush);
  static Paint Color(const Canvas& c, COLORREF color);
};

uint32_t Rop2(int code, uint32_t pen, uint32_t dst);
// Paints [x0, x1) of row y through the clip with the ROP2 code.
void PaintSpan(const Canvas& c, const Paint& p, int rop2, int y, int x0, int x1);
void PaintRect(const Canvas& c, const Paint& p, int rop2, const RECT& r);  // surface coordinates
void PaintShape(const Canvas& c, const Paint& p, int rop2, const Region& shape);

}  // namespace win::gdi
