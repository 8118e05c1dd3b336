/*
 * Turns rounded rectangles, ellipses, polygons, pen strokes and pie wedges into regions by finding
 * where the outline crosses the centre line of each pixel row. Strokes and wedges build an integer
 * outline and hand it to the polygon filler with the winding rule, while the discs at stroke ends
 * go through the rounded rectangle code. The row range is passed down through these calls, so a
 * caller can limit the work to its clip.
 */
#include "platform/win/gdi/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/win/gdi/GdiTypes.h"

namespace win::gdi {

Region RoundRectRegion(const RECT& rect, int ew, int eh, Rows rows) {
  const int l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const int t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  // The corner radii are capped at half the rectangle, so opposite corners can meet but not
  // overlap.
  const double a = std::min(std::abs(ew), r - l) / 2.0, e = std::min(std::abs(eh), b - t) / 2.0;
  Region::Builder out;
  std::vector<int> xs(2);
  for (int y = std::max(t, rows.from); y < std::min(b, rows.to); ++y) {
    const double yc = y + 0.5;
    double dy = 0;
    // dy is how far the row centre reaches into a corner band; it stays 0 in the straight middle,
    // and for e = 0, where the full width is used.
    if (yc < t + e) dy = t + e - yc;
    else if (yc > b - e) dy = yc - (b - e);
    int x0 = l;
    if (dy > 0 && a > 0) {
      if (dy > e) continue;
      const double dx = a * std::sqrt(std::max(0.0, 1.0 - (dy / e) * (dy / e)));
      // For a 4 x 4 ellipse at 0,0, row 0 has dy = 1.5 and dx = 1.32, so x0 = ceil(0.18) = 1 and
      // x1 = 3: pixels 1 and 2 are set.
      x0 = int(std::ceil(l + a - dx - 0.5));
    }
    const int x1 = l + r - x0;  // mirrored, so both sides match exactly
    if (x0 >= x1) continue;
    xs[0] = x0;
    xs[1] = x1;
    out.AddRow(y, xs);
  }
  return out.Finish();
}

Region PolygonRegion(const POINT* pts, const int* counts, int polygons, int mode, Rows rows) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int top = 1 << 30, bottom = -(1 << 30);
  const POINT* p = pts;
  for (int k = 0; k < polygons; ++k) {
    const int n = counts[k];
    for (int i = 0; i < n; ++i) {
      const POINT a = p[i], b = p[(i + 1) % n];
      top = std::min(top, int(a.y));
      bottom = std::max(bottom, int(a.y));
      // A horizontal edge never crosses a row centre, and its zero height would be a divisor
      // below. Other edges are stored top to bottom, with dir keeping the original direction for
      // the winding count.
      if (a.y == b.y) continue;
      edges.push_back(a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1}
                                : Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
    p += n;
  }
  Region::Builder out;
  std::vector<std::pair<double, int>> cross;
  std::vector<int> xs;
  for (int y = std::max(top, rows.from); y < std::min(bottom, rows.to); ++y) {
    // Vertices have integer y, so a centre at y + 0.5 never hits one and no crossing is counted
    // twice at a corner.
    const double yc = y + 0.5;
    cross.clear();
    for (const Edge& e : edges)
      if (e.y0 <= yc && yc < e.y1) cross.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    std::sort(cross.begin(), cross.end());
    xs.clear();
    int winding = 0;
    for (size_t i = 0; i < cross.size(); ++i) {
      // Only a change between inside and outside yields a boundary. WINDING looks at the running
      // sum of directions, the other mode at whether the crossing's index is odd.
      const bool was_in = mode == WINDING ? winding != 0 : (i & 1);
      winding += cross[i].second;
      const bool now_in = mode == WINDING ? winding != 0 : !(i & 1);
      if (was_in == now_in) continue;
      const int x = int(std::ceil(cross[i].first - 0.5));  // first pixel whose centre is at or past the edge
      // With [2, 5) done and a new span entering at 5, the stored 5 is removed, so an exit at 9
      // gives [2, 9).
      if (!xs.empty() && xs.back() >= x && now_in) xs.pop_back();  // touching spans join
      else xs.push_back(x);
    }
    std::vector<int> clean;
    // A sliver between two pixel centres rounds to equal ends, as 3.6 and 4.2 both give 4, and is
    // dropped.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      if (xs[i] < xs[i + 1]) clean.insert(clean.end(), {xs[i], xs[i + 1]});
    out.AddRow(y, clean);
  }
  return out.Finish();
}

Region StrokeRegion(POINT a, POINT b, int width, bool roundEnds, Rows rows) {
  const double half = width / 2.0;
  Region shape;
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len > 0) {
    // (nx, ny) is the normal scaled to half the width; the quad's long sides lie that far to
    // either side of the centre line.
    const double nx = -dy / len * half, ny = dx / len * half;
    // Centre the stroke on pixel centres: (x, y) names the pixel whose centre is x + 0.5.
    const double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
    // Flat ends are pushed out by half the width along the line; round ends stop at the end points
    // because the discs cover the rest.
    const double ex = roundEnds ? 0 : dx / len * half, ey = roundEnds ? 0 : dy / len * half;
    auto pt = [](double x, double y) { return POINT{LONG(std::lround(x)), LONG(std::lround(y))}; };
    const POINT quad[4] = {pt(ax + nx - ex, ay + ny - ey), pt(bx + nx + ex, by + ny + ey), pt(bx - nx + ex, by - ny + ey),
                           pt(ax - nx - ex, ay - ny - ey)};
    const int four = 4;
    shape = PolygonRegion(quad, &four, 1, WINDING, rows);
  }
  if (roundEnds || len == 0) {
    // An odd width puts the extra pixel on the high side: width 5 gives lo = 2 and hi = 3, so the
    // disc spans p - 2 up to, but not including, p + 3. A zero-length stroke consists of this disc
    // alone.
    const int lo = width / 2, hi = width - lo;
    for (POINT p : {a, b}) {
      const Region disc = EllipseRegion({p.x - lo, p.y - lo, p.x + hi, p.y + hi}, rows);
      shape = Region::Combine(shape, disc, RGN_OR);
    }
  }
  return shape;
}

Region WedgeRegion(const RECT& r, POINT start, POINT end, POINT& onStart, POINT& onEnd, double& sweep, Rows rows) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = std::abs(r.right - r.left) / 2.0, ry = std::abs(r.bottom - r.top) / 2.0;
  // Angles counter-clockwise on screen: y grows downwards.
  const double a0 = std::atan2(-(start.y - cy), start.x - cx), a1 = std::atan2(-(end.y - cy), end.x - cx);
  auto on_ellipse = [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // k is the ellipse's radius in this direction. A rectangle with no width or height gives 0,
    // which puts both points at the centre.
    const double k = (rx > 0 && ry > 0) ? 1.0 / std::sqrt((c * c) / (rx * rx) + (s * s) / (ry * ry)) : 0.0;
    return POINT{LONG(std::lround(cx + k * c)), LONG(std::lround(cy - k * s))};
  };
  onStart = on_ellipse(a0);
  onEnd = on_ellipse(a1);
  sweep = a1 - a0;
  while (sweep <= 0) sweep += 2 * M_PI;
  if (start.x - cx == end.x - cx && start.y - cy == end.y - cy) sweep = 2 * M_PI;
  // The fan reaches well past the ellipse, so its straight outer chords cannot cut into it. The
  // result is not trimmed to the ellipse.
  const double far = 4 * (rx + ry) + 4;
  std::vector<POINT> poly{{LONG(std::lround(cx)), LONG(std::lround(cy))}};
  // Steps are at most an eighth of a half turn: a sweep of 1 radian gives ceil(2.55) = 3.
  const int steps = std::max(2, int(std::ceil(sweep / (M_PI / 8))));
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + sweep * i / steps;
    poly.push_back({LONG(std::lround(cx + far * std::cos(a))), LONG(std::lround(cy - far * std::sin(a)))});
  }
  const int n = int(poly.size());
  return PolygonRegion(poly.data(), &n, 1, WINDING, rows);
}

}  // namespace win::gdi
