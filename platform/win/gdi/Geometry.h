#pragma once
// Shapes as regions: a pixel belongs to a shape when its centre lies inside. Rows are
// only generated inside [rowsFrom, rowsTo), so huge shapes cost what is visible.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/gdi/Region.h"

namespace win::gdi {

// Coordinates are kept within 27 bits, as Windows does, so sums and differences of two
// of them never overflow.
inline constexpr int kCoordLimit = 1 << 27;
inline int ClampCoord(int64_t v) { return int(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); }

struct Rows {
  int from = -(1 << 20), to = 1 << 20;
};

// A rectangle with rounded corners (corner ellipse ew x eh); an ellipse when the
// corners take the whole rectangle.
Region RoundRectRegion(const RECT& r, int ew, int eh, Rows rows = {});
inline Region EllipseRegion(const RECT& r, Rows rows = {}) {
  return RoundRectRegion(r, r.right - r.left, r.bottom - r.top, rows);
}
// Several closed polygons, ALTERNATE or WINDING.
Region PolygonRegion(const POINT* points, const int* counts, int polygons, int fillMode, Rows rows = {});
// A stroke of `width` pixels from a to b with round ends.
Region StrokeRegion(POINT a, POINT b, int width, bool roundEnds, Rows rows = {});

// The wedge from the centre of r counter-clockwise from the ray through `start` to the
// ray through `end` (the whole plane when both rays coincide), and the two points
// where those rays leave the ellipse inscribed in r; `sweep` is the wedge's angle.
Region WedgeRegion(const RECT& r, POINT start, POINT end, POINT& onStart, POINT& onEnd, double& sweep,
                   Rows rows = {});

}  // namespace win::gdi
