/*
 * Draws lines and polylines with the pen selected in a device context. The API functions map
 * logical points to surface coordinates and pass them to a Stroke, which has read the pen's width,
 * colour and dash pattern once at construction. Wide strokes become regions painted as shapes,
 * while one-pixel strokes are stepped along their longer axis and painted as horizontal spans. A
 * Stroke refers to its Canvas and carries the dash position from one segment to the next, so the
 * canvas must outlive it and segments must be drawn in path order.
 */
#include "platform/win/gdi/Lines.h"

#include <cstdlib>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win::gdi {

Stroke::Stroke(const Canvas& c) : canvas(c) {
  const Pen* pen = c.dc.s.pen.get();
  const UINT style = pen ? pen->Style() : PS_NULL;
  none = style == PS_NULL;
  if (none) return;
  // Pen widths of 0 and 1 stay one pixel at any scale; larger ones are scaled but never fall below
  // one pixel.
  width = pen->width > 1 ? std::max(1, c.ScaleX(pen->width)) : 1;
  paint = Paint::Color(c, pen->dcColor ? c.dc.s.dcPenColor : pen->color);
  // Dash patterns apply to one-pixel strokes only, so a wide styled pen is drawn solid. The test
  // uses the scaled width: a wider pen that shrinks to one pixel does get its dashes.
  if (width > 1) return;
  switch (style) {
    case PS_DASH: dashes = {18, 6}; break;
    case PS_DOT: dashes = {3, 3}; break;
    case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
    case 7: dashes.assign(pen->userStyle.begin(), pen->userStyle.end()); break;  // PS_USERSTYLE
    case 8: dashes = {1, 1}; break;                                                // PS_ALTERNATE
    default: break;
  }
}

void Stroke::Segment(POINT a, POINT b) {
  if (none) return;
  if (width > 1) {
    const RECT clip = canvas.clip.Bounds();
    PaintShape(canvas, paint, canvas.dc.s.rop2, StrokeRegion(a, b, width, true, {clip.top, clip.bottom}));
    return;
  }
  const int rop2 = canvas.dc.s.rop2;
  const bool opaque_gaps = canvas.dc.s.bkMode == OPAQUE;
  const Paint gap = opaque_gaps && !dashes.empty() ? Paint::Color(canvas, canvas.dc.s.bkColor) : Paint{};
  int period = 0;
  for (int d : dashes) period += d;
  // Step i along the major axis puts the minor coordinate at the nearest pixel
  // (halves round away from the start); the last point is left out.
  const int64_t dx = std::abs(int64_t(b.x) - a.x), dy = std::abs(int64_t(b.y) - a.y);
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  // A segment without length paints nothing, and major is a divisor below.
  if (major == 0) return;
  const int s_major = (x_major ? b.x > a.x : b.y > a.y) ? 1 : -1, s_minor = (x_major ? b.y > a.y : b.x > a.x) ? 1 : -1;
  const int major0 = x_major ? a.x : a.y, minor0 = x_major ? a.y : a.x;
  const RECT bounds = canvas.clip.Bounds();
  const int64_t lo = x_major ? bounds.left : bounds.top, hi = x_major ? bounds.right : bounds.bottom;
  // Only the steps whose major coordinate is visible are walked.
  int64_t first = s_major > 0 ? lo - major0 : major0 - hi + 1, last = s_major > 0 ? hi - major0 : major0 - lo + 1;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, major);
  // Neighbouring pixels of one row and one kind (dash or gap) are painted as one span.
  struct Run {
    int y, x0, x1;
    bool on;
  } run{0, 0, 0, true};
  // The run starts out empty, so the first flush paints nothing. Gaps are painted only in OPAQUE
  // mode; otherwise the background shows through.
  auto flush = [&] {
    if (run.x0 == run.x1) return;
    if (run.on) PaintSpan(canvas, paint, rop2, run.y, run.x0, run.x1);
    else if (opaque_gaps) PaintSpan(canvas, gap, rop2, run.y, run.x0, run.x1);
  };
  for (int64_t i = first; i < last; ++i) {
    const int p_major = int(major0 + s_major * i);
    // From (0,0) to (4,2) the y values are 0, 1, 1, 2: step 1 lies at 0.5 and rounds to 1. The
    // product needs 64 bits, since long lines would overflow an int.
    const int p_minor = int(minor0 + s_minor * ((2 * i * minor + major) / (2 * major)));
    const int x = x_major ? p_major : p_minor, y = x_major ? p_minor : p_major;
    bool on = true;
    if (period > 0) {
      // i counts from the segment's start, not from the clip edge, so clipping doesn't shift the
      // pattern. With dashes {18, 6}, step 20 leaves pos = 2 in entry 1; odd entries are gaps.
      int pos = int((dashPos + i) % period), k = 0;
      while (pos >= dashes[size_t(k)]) pos -= dashes[size_t(k++)];
      on = (k & 1) == 0;
    }
    // The second x test lets a run grow to the left, for lines drawn from right to left.
    if (run.x0 != run.x1 && y == run.y && on == run.on && (x == run.x1 || x + 1 == run.x0)) {
      if (x == run.x1) ++run.x1;
      else --run.x0;
      continue;
    }
    flush();
    run = {y, x, x + 1, on};
  }
  flush();
  // The whole length is added, even where clipped, so the next segment continues in phase. Solid
  // pens have period 0, hence the divisor of at least 1.
  dashPos = int((dashPos + major) % std::max(period, 1));
}

void Stroke::Path(const POINT* pts, int count) {
  if (none || count < 2) return;
  if (width == 1) {
    // Each segment omits its end point and the next one starts there, so a joint is painted once;
    // the last point of the path stays unpainted.
    for (int i = 0; i + 1 < count; ++i) Segment(pts[i], pts[i + 1]);
    return;
  }
  // Only the clipped rows are built: a pen as wide as the coordinate range must not cost a
  // walk over rows that are never painted.
  const RECT clip = canvas.clip.Bounds();
  const Rows rows{clip.top, clip.bottom};
  Region shape;
  // Joining the pieces before painting matters for raster operations such as XOR, where painting
  // an overlap twice would undo it.
  for (int i = 0; i + 1 < count; ++i) shape = Region::Combine(shape, StrokeRegion(pts[i], pts[i + 1], width, true, rows), RGN_OR);
  PaintShape(canvas, paint, canvas.dc.s.rop2, shape);
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

std::vector<POINT> Mapped(const Canvas& c, const POINT* pts, size_t n) {
  std::vector<POINT> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = c.Map(pts[i]);
  return out;
}

}  // namespace

BOOL LineTo(HDC h, int x, int y) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  Canvas c(*dc);
  Stroke(c).Segment(c.Map(dc->s.position), c.Map(x, y));
  // The position is kept in logical units and mapped again on the next use. It moves even when the
  // pen draws nothing.
  dc->s.position = {x, y};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
  auto dc = GetDc(h);
  if (!dc || !points || count < 2) return FALSE;
  Canvas c(*dc);
  const auto pts = Mapped(c, points, size_t(count));
  Stroke(c).Path(pts.data(), count);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* points, DWORD count) {
  auto dc = GetDc(h);
  if (!dc || !points || count == 0 || count > (1u << 24)) return FALSE;
  Canvas c(*dc);
  // The current position becomes the first point, so a single given point is enough for a line.
  std::vector<POINT> pts{c.Map(dc->s.position)};
  for (DWORD i = 0; i < count; ++i) pts.push_back(c.Map(points[i]));
  Stroke(c).Path(pts.data(), int(pts.size()));
  dc->s.position = points[count - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* points, const DWORD* counts, DWORD polylines) {
  auto dc = GetDc(h);
  if (!dc || !points || !counts) return FALSE;
  Canvas c(*dc);
  // One Stroke serves all the polylines, so the dash pattern runs on from one to the next.
  Stroke stroke(c);
  const POINT* p = points;
  for (DWORD i = 0; i < polylines; ++i) {
    // A bad count ends the call with FALSE, but polylines before it have already been painted.
    if (counts[i] < 2 || counts[i] > (1u << 24)) return FALSE;
    const auto pts = Mapped(c, p, counts[i]);
    stroke.Path(pts.data(), int(pts.size()));
    p += counts[i];
  }
  return TRUE;
}

}  // namespace win
