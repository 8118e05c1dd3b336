// Filled and outlined shapes, rectangles with brushes, region painting and pixels.
#include <algorithm>
#include <cmath>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/gdi/Lines.h"

namespace win {
using namespace gdi;

namespace {

// The vertical extent of the clip, top included and bottom not. The region builders below take it
// because rows outside the clip can't show, so a huge shape needs no more rows than the clip has.
Rows VisibleRows(const Canvas& c) {
  const RECT b = c.clip.Bounds();
  return {b.top, b.bottom};
}

// A brush handle, or a system colour passed as (HBRUSH)(COLOR_x + 1).
std::shared_ptr<Brush> BrushArg(HBRUSH h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  // Zero, the null handle, stays out of the range and goes to GetBrush. COLOR_WINDOW is 5, so
  // (HBRUSH)6 gives the brush of kSysColors[5], white. The split holds only while no real handle
  // has a value from 1 to COLOR_MENUBAR + 1.
  if (v >= 1 && v <= COLOR_MENUBAR + 1) return GetBrush(GetSysColorBrush(int(v - 1)));
  return GetBrush(h);
}

// Works on surface pixels. A rectangle less than 2 * by across comes out with crossed edges, and
// FrameRect then needs Region to take it as empty, so that the whole rectangle counts as frame.
Region Inset(const RECT& r, int by) { return Region(RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}); }

// Rectangles, rounded rectangles and ellipses: the brush fills inside the pen, the pen
// lies inside the bounding rectangle. Without a pen the fill leaves out the right
// column and bottom row, as Windows does.
BOOL DrawRounded(HDC h, int l, int t, int r, int b, int ew, int eh, bool rect) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  Canvas c(*dc);
  // From here on everything is in surface pixels; the corner sizes are scaled separately because
  // they are lengths, not positions.
  RECT box = c.MapRect(l, t, r, b);
  ew = c.ScaleX(ew);
  eh = c.ScaleY(eh);
  const Rows rows = VisibleRows(c);
  Stroke pen(c);
  const Paint brush = Paint::Of(c, dc->s.brush.get());
  const int rop2 = dc->s.rop2;
  auto shape = [&](const RECT& rc, int cw, int ch) {
    // The corner sizes can arrive negative once the pen's width is taken off: a corner of 6 inside
    // a pen of 4 gives 6 - 8 = -2, which becomes 0, a square inner corner.
    return rect ? Region(rc) : RoundRectRegion(rc, std::max(0, cw), std::max(0, ch), rows);
  };
  if (pen.none) {
    PaintShape(c, brush, rop2, shape({box.left, box.top, box.right - 1, box.bottom - 1}, ew, eh));
    return TRUE;
  }
  const int w = pen.width;
  const RECT inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
  // Taking 2 * w off the corner size shortens its radius by w, so the inner and outer curves keep
  // one centre. With a box 0 to 10, a corner of 8 and a pen of 3, the inner box is 3 to 7 with a
  // corner of 2. A pen that covers the whole box leaves this empty, and the outline below then
  // takes the full shape.
  const Region inside = inner.left < inner.right && inner.top < inner.bottom ? shape(inner, ew - 2 * w, eh - 2 * w) : Region();
  PaintShape(c, brush, rop2, inside);
  if (rect && !pen.dashes.empty()) {  // styled outlines follow the pattern around the corners
    // The box leaves out its right and bottom edges but a path runs through pixels, hence the - 1:
    // a box from 0 to 10 is traced along columns 0 and 9. The fifth point closes the outline.
    const POINT path[5] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                           {box.left, box.bottom - 1}, {box.left, box.top}};
    pen.Path(path, 5);
    return TRUE;
  }
  // The outline is the shape less the filled part, so the two share no pixel. A raster operation
  // that reads the surface, such as R2_XORPEN, would otherwise act twice where they overlapped.
  PaintShape(c, pen.paint, rop2, Region::Combine(shape(box, ew, eh), inside, RGN_DIFF));
  return TRUE;
}

enum class ArcKind { Arc, Pie, Chord };

// Arc, Pie and Chord share one construction: the ring between two ellipses is cut by the wedge
// between the two radials to give the curve, and the same wedge cuts the inner ellipse to give the
// fill. The straight sides are stroked afterwards, over both.
BOOL DrawArc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  Canvas c(*dc);
  const RECT box = c.MapRect(l, t, r, b);
  const Rows rows = VisibleRows(c);
  // WedgeRegion fills these in: p1 and p2 serve below as the ends of the straight sides, and sweep
  // is the angle of the wedge in radians.
  POINT p1, p2;
  double sweep;
  const Region wedge = WedgeRegion(box, c.Map(xs, ys), c.Map(xe, ye), p1, p2, sweep, rows);
  Stroke pen(c);
  // Without a pen the width is 0, so the inner ellipse equals the outer one and the fill reaches
  // the edge.
  const int w = pen.none ? 0 : pen.width;
  const RECT inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
  const Region outer = EllipseRegion(box, rows), inside = EllipseRegion(inner, rows);
  if (kind != ArcKind::Arc) {
    Region area = Region::Combine(inside, wedge, RGN_AND);
    if (kind == ArcKind::Chord) {  // the segment: wedge less (or plus) the centre triangle
      const POINT tri[3] = {{(box.left + box.right) / 2, (box.top + box.bottom) / 2}, p1, p2};
      const int three = 3;
      // Cutting the triangle to the inner ellipse keeps the fill from running under the pen's ring
      // when it is added to the area.
      const Region triangle = Region::Combine(PolygonRegion(tri, &three, 1, ALTERNATE, rows), inside, RGN_AND);
      // Up to half a turn the wedge holds the triangle as well as the segment, so the triangle
      // comes off; at a quarter turn this leaves the thin cap beyond the chord. Past half a turn
      // the wedge stops short of the chord, and the triangle fills the gap between them.
      area = Region::Combine(area, triangle, sweep > M_PI ? RGN_OR : RGN_DIFF);
    }
    PaintShape(c, Paint::Of(c, dc->s.brush.get()), dc->s.rop2, area);
  }
  // This test has to follow the fill, which is painted with or without a pen.
  if (pen.none) return TRUE;
  PaintShape(c, pen.paint, dc->s.rop2, Region::Combine(Region::Combine(outer, inside, RGN_DIFF), wedge, RGN_AND));
  const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  if (kind == ArcKind::Pie) {
    const POINT path[3] = {p1, centre, p2};
    pen.Path(path, 3);
  } else if (kind == ArcKind::Chord) {
    pen.Segment(p1, p2);
  }
  return TRUE;
}

// Turns a region in logical units into surface pixels. It works on a copy, because r belongs to
// the caller's region handle and must keep its coordinates.
Region ToSurface(const Canvas& c, const Region& r) {
  // In MM_TEXT a unit is a pixel, so shifting by the mapped origin is enough. Other modes scale,
  // so each rectangle is mapped by itself and joined to the rest.
  if (c.dc.s.mapMode == MM_TEXT) {
    const POINT o = c.Map(0, 0);
    Region out = r;
    out.Offset(o.x, o.y);
    return out;
  }
  Region out;
  for (const RECT& rc : r.Rects())
    out = Region::Combine(out, Region(c.MapRect(rc.left, rc.top, rc.right, rc.bottom)), RGN_OR);
  return out;
}

BOOL PaintRegion(HDC h, HRGN region, const Brush* brush, int rop2, bool useDcBrush) {
  auto dc = GetDc(h);
  auto rgn = GetRegion(region);
  // A null brush counts as failure unless the DC's own brush was asked for. This is how FillRgn
  // reports a bad brush handle.
  if (!dc || !rgn || (!brush && !useDcBrush)) return FALSE;
  Canvas c(*dc);
  PaintShape(c, Paint::Of(c, useDcBrush ? dc->s.brush.get() : brush), rop2, ToSurface(c, rgn->region));
  return TRUE;
}

}  // namespace

BOOL Rectangle(HDC h, int l, int t, int r, int b) { return DrawRounded(h, l, t, r, b, 0, 0, true); }
BOOL RoundRect(HDC h, int l, int t, int r, int b, int ew, int eh) { return DrawRounded(h, l, t, r, b, ew, eh, false); }
BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  // An ellipse is a rounded rectangle whose corners are as large as its box. The size is taken in
  // 64 bits because r - l can overflow an int, and its absolute value serves corners given in
  // either order. It stays in logical units, as DrawRounded does the scaling.
  return DrawRounded(h, l, t, r, b, ClampCoord(std::abs(int64_t(r) - l)), ClampCoord(std::abs(int64_t(b) - t)), false);
}
BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

BOOL PolyPolygon(HDC h, const POINT* points, const INT* counts, int polygons) {
  auto dc = GetDc(h);
  if (!dc || !points || !counts || polygons <= 0) return FALSE;
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    // The counts are checked before a single point is read, since their sum decides how much of
    // points is used.
    if (counts[i] < 2 || counts[i] > (1 << 24)) return FALSE;
    total += size_t(counts[i]);
  }
  Canvas c(*dc);
  std::vector<POINT> pts(total);
  for (size_t i = 0; i < total; ++i) pts[i] = c.Map(points[i]);
  // The polygons form one region, so the fill mode applies across them: with ALTERNATE, an area
  // covered by two of them stays unfilled. Painting the fill first leaves the outlines on top.
  PaintShape(c, Paint::Of(c, dc->s.brush.get()), dc->s.rop2,
             PolygonRegion(pts.data(), counts, polygons, dc->s.polyFillMode, VisibleRows(c)));
  Stroke pen(c);
  const POINT* p = pts.data();
  for (int i = 0; i < polygons; ++i) {
    std::vector<POINT> ring(p, p + counts[i]);
    // The first point is repeated to close the ring, so a triangle is stroked as a path of four
    // points.
    ring.push_back(p[0]);
    pen.Path(ring.data(), int(ring.size()));
    p += counts[i];
  }
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) { return PolyPolygon(h, points, &count, 1); }

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  auto dc = GetDc(h);
  auto b = BrushArg(brush);
  if (!dc || !rect || !b) return 0;
  Canvas c(*dc);
  // FillRect and FrameRect copy the brush whatever raster operation the DC has set.
  PaintRect(c, Paint::Of(c, b.get()), R2_COPYPEN, c.MapRect(rect->left, rect->top, rect->right, rect->bottom));
  return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  auto dc = GetDc(h);
  auto b = BrushArg(brush);
  if (!dc || !rect || !b) return 0;
  Canvas c(*dc);
  const RECT r = c.MapRect(rect->left, rect->top, rect->right, rect->bottom);
  // An empty rectangle succeeds without drawing.
  if (r.left >= r.right || r.top >= r.bottom) return 1;
  // The inset is taken after mapping, so the frame is one surface pixel wide in any mapping mode.
  PaintShape(c, Paint::Of(c, b.get()), R2_COPYPEN, Region::Combine(Region(r), Inset(r, 1), RGN_DIFF));
  return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  auto dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  Canvas c(*dc);
  // R2_NOT depends on the surface alone, so a default Paint will do.
  PaintRect(c, Paint{}, R2_NOT, c.MapRect(rect->left, rect->top, rect->right, rect->bottom));
  return TRUE;
}

// BrushArg's shared pointer is a temporary that lasts until PaintRegion returns. Keeping just the
// raw pointer from an earlier statement would lose that hold on the brush.
BOOL FillRgn(HDC h, HRGN region, HBRUSH brush) { return PaintRegion(h, region, BrushArg(brush).get(), R2_COPYPEN, false); }
BOOL PaintRgn(HDC h, HRGN region) {
  auto dc = GetDc(h);
  return dc ? PaintRegion(h, region, nullptr, R2_COPYPEN, true) : FALSE;
}
BOOL InvertRgn(HDC h, HRGN region) {
  // PaintRegion refuses a null brush; this one only satisfies that check, as R2_NOT takes no
  // colour from it.
  static const Brush none;
  return PaintRegion(h, region, &none, R2_NOT, false);
}

BOOL FrameRgn(HDC h, HRGN region, HBRUSH brush, int w, int hgt) {
  auto dc = GetDc(h);
  auto rgn = GetRegion(region);
  auto b = BrushArg(brush);
  if (!dc || !rgn || !b || w < 0 || hgt < 0) return FALSE;
  Canvas c(*dc);
  const Region shape = ToSurface(c, rgn->region);
  Region inner = shape;  // erode by the frame's width and height
  // A pixel stays in the inner part only if the pixels w to its left and right and hgt above and
  // below it are in the shape too. For a square from 0 to 10 with w = hgt = 2, the four shifted
  // copies leave 2 to 8, and the frame is the two-pixel border around that.
  for (POINT d : {POINT{w, 0}, POINT{-w, 0}, POINT{0, hgt}, POINT{0, -hgt}}) {
    Region moved = shape;
    moved.Offset(d.x, d.y);
    inner = Region::Combine(inner, moved, RGN_AND);
  }
  PaintShape(c, Paint::Of(c, b.get()), R2_COPYPEN, Region::Combine(shape, inner, RGN_DIFF));
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  auto dc = GetDc(h);
  if (!dc) return CLR_INVALID;
  Canvas c(*dc);
  const POINT p = c.Map(x, y);
  // The clip test comes before the pixmap is touched, so a point outside it neither reads nor
  // writes a pixel.
  if (!c.clip.Contains(p.x, p.y)) return CLR_INVALID;
  const uint32_t v = c.Native(color);
  c.pm.Set(p.x, p.y, v);
  // The answer is the colour as stored, converted back from the pixmap's format, so it can differ
  // from the one asked for when that format holds fewer shades.
  return BgraToColorref(c.pm.ToBgra(v));
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID ? TRUE : FALSE; }

COLORREF GetPixel(HDC h, int x, int y) {
  auto dc = GetDc(h);
  if (!dc) return CLR_INVALID;
  Canvas c(*dc);
  const POINT p = c.Map(x, y);
  if (!c.clip.Contains(p.x, p.y)) return CLR_INVALID;
  return BgraToColorref(c.pm.ToBgra(c.pm.Get(p.x, p.y)));
}

}  // namespace win
