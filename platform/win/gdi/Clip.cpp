// Region objects and the clipping of device contexts.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/DcSurface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win {
using namespace gdi;

namespace {

// Stands for "no clip region": every pixel a device can have.
constexpr RECT kEverything{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27};

// Corners may come in either order: (10, 5, 2, 8) becomes (2, 5, 10, 8). Clamping comes first, so
// the ordered result is within the limit as well.
RECT Normalised(int l, int t, int r, int b) {
  l = ClampCoord(l), t = ClampCoord(t), r = ClampCoord(r), b = ClampCoord(b);
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Moves a region unless that would carry it past the coordinate limit.
bool Shift(Region& r, int64_t dx, int64_t dy) {
  if (r.Empty()) return true;
  const RECT b = r.Bounds();
  // The sums are 64-bit, so a huge offset fails the test instead of wrapping past it. On failure
  // the region has not been moved.
  if (std::min(b.left + dx, b.top + dy) < -kCoordLimit || std::max(b.right + dx, b.bottom + dy) > kCoordLimit)
    return false;
  r.Offset(int(dx), int(dy));
  return true;
}

// Wraps the region in a new object and returns the handle Insert gives for it.
HRGN Publish(Region r) {
  auto o = std::make_shared<RegionObject>();
  o->region = std::move(r);
  return static_cast<HRGN>(Insert(o));
}

// The DC's effective clip in device coordinates.
Region DeviceClip(Dc& dc) {
  Canvas c(dc);
  Region r = c.clip;
  r.Offset(-dc.origin.x, -dc.origin.y);
  return r;
}

// No value removes the clip. The stored region is const and shared, so a change installs a new one
// instead of editing it. The type returned is that of the effective clip after the change, not of
// the region passed in.
int SetClip(Dc& dc, std::optional<Region> clip) {
  dc.s.clip = clip ? std::make_shared<const Region>(std::move(*clip)) : nullptr;
  return DeviceClip(dc).Type();
}

// A rectangle in logical coordinates as a device region.
Region DeviceRect(Dc& dc, int l, int t, int r, int b) {
  // The DC's clip is stored without the origin that the canvas mapping includes, so it is
  // subtracted here before the two are combined.
  Canvas c(dc);
  RECT m = c.MapRect(l, t, r, b);
  m.left -= dc.origin.x;
  m.right -= dc.origin.x;
  m.top -= dc.origin.y;
  m.bottom -= dc.origin.y;
  return Region(m);
}

int Modify(HDC h, const Region& with, int mode) {
  auto dc = GetDc(h);
  if (!dc) return ERROR;
  static const Region everything(kEverything);
  // A DC without a clip starts from a huge rectangle, so that excluding an area leaves everything
  // around it.
  const Region& base = dc->s.clip ? *dc->s.clip : everything;
  Region combined = Region::Combine(base, with, mode);
  // Too many rectangles is an error, and the previous clip stays in force.
  if (combined.RectCount() > MaxClipRects) return ERROR;
  return SetClip(*dc, std::move(combined));
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return Publish(Region(Normalised(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh) {
  return Publish(RoundRectRegion(Normalised(l, t, r, b), ew, eh));
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return Publish(EllipseRegion(Normalised(l, t, r, b))); }
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
  if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  return Publish(PolygonRegion(points, &count, 1, mode));
}
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode) {
  if (!points || !counts || polygons <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  // One polygon with fewer than two points refuses the whole set before anything is built.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return nullptr;
  return Publish(PolygonRegion(points, counts, polygons, mode));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = GetRegion(dst), ra = GetRegion(a), rb = GetRegion(b);
  // The second operand may be missing only for RGN_COPY, which ignores it. The destination must
  // already be a region.
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !rb)) return ERROR;
  // The result is complete before it is assigned, so dst may be the same region as a or b.
  d->region = mode == RGN_COPY ? ra->region : Region::Combine(ra->region, rb->region, mode);
  return d->region.Type();
}

int OffsetRgn(HRGN h, int dx, int dy) {
  auto r = GetRegion(h);
  if (!r || !Shift(r->region, dx, dy)) return ERROR;
  return r->region.Type();
}

BOOL PtInRegion(HRGN h, int x, int y) {
  auto r = GetRegion(h);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rect) {
  auto r = GetRegion(h);
  if (!r || !rect) return FALSE;
  return r->region.Intersects(Normalised(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN h, RECT* out) {
  auto r = GetRegion(h);
  if (!r || !out) return ERROR;
  *out = r->region.Bounds();
  return r->region.Type();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = GetRegion(a), rb = GetRegion(b);
  if (!ra || !rb) return ERROR;
  return ra->region == rb->region ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  auto rgn = GetRegion(h);
  if (!rgn) return FALSE;
  rgn->region = Region(Normalised(l, t, r, b));
  return TRUE;
}

DWORD GetRegionData(HRGN h, DWORD size, RGNDATA* out) {
  auto r = GetRegion(h);
  if (!r) return 0;
  const std::vector<RECT> rects = r->region.Rects();
  // With a 32-byte header and 16-byte rectangles, a region of two rectangles needs 64 bytes. A
  // null buffer asks for this size; a buffer that is too small gets 0 and is not written.
  const DWORD needed = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!out) return needed;
  if (size < needed) return 0;
  out->rdh = RGNDATAHEADER{};
  out->rdh.nCount = DWORD(rects.size());
  out->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  out->rdh.rcBound = r->region.Bounds();
  if (!rects.empty())  // an empty region's rectangles have no storage to copy from
    std::memcpy(reinterpret_cast<uint8_t*>(out) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
  if (transform || !data || size < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  // The product is 64-bit: 0x10000000 rectangles of 16 bytes would wrap to 0 in 32 bits and pass.
  // The test must come before the count is used to allocate and copy.
  if (uint64_t(h.dwSize) + uint64_t(h.nCount) * sizeof(RECT) > size) return nullptr;
  std::vector<RECT> rects(h.nCount);
  // The rectangles begin at dwSize, which may be larger than the header known here.
  if (!rects.empty()) std::memcpy(rects.data(), reinterpret_cast<const uint8_t*>(data) + h.dwSize, rects.size() * sizeof(RECT));
  Region r;
  // Merging one at a time lets the rectangles overlap, come in any order or have swapped corners.
  for (const RECT& rc : rects) r = Region::Combine(r, Region(Normalised(rc.left, rc.top, rc.right, rc.bottom)), RGN_OR);
  return Publish(std::move(r));
}

int SelectClipRgn(HDC h, HRGN region) { return ExtSelectClipRgn(h, region, RGN_COPY); }

int ExtSelectClipRgn(HDC h, HRGN region, int mode) {
  auto dc = GetDc(h);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // A null region means "remove the clip", which makes sense only for RGN_COPY.
  if (!region) return mode == RGN_COPY ? SetClip(*dc, std::nullopt) : ERROR;
  auto r = GetRegion(region);
  if (!r) return ERROR;
  if (mode == RGN_COPY) return SetClip(*dc, r->region);
  return Modify(h, r->region, mode);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  // The rectangle is fixed in device coordinates here, so a later change of mapping does not move
  // the clip.
  return dc ? Modify(h, DeviceRect(*dc, l, t, r, b), RGN_AND) : ERROR;
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  return dc ? Modify(h, DeviceRect(*dc, l, t, r, b), RGN_DIFF) : ERROR;
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  auto dc = GetDc(h);
  if (!dc) return ERROR;
  // Without a clip there is nothing to move, and only the type is reported.
  if (dc->s.clip) {
    Canvas c(*dc);
    // A copy is moved, so a failed shift leaves the current clip as it was.
    Region moved = *dc->s.clip;
    if (!Shift(moved, int64_t(c.ScaleX(dx)) * (dx < 0 ? -1 : 1), int64_t(c.ScaleY(dy)) * (dy < 0 ? -1 : 1)))
      return ERROR;
    dc->s.clip = std::make_shared<const Region>(std::move(moved));
  }
  return DeviceClip(*dc).Type();
}

int GetClipBox(HDC h, RECT* out) {
  auto dc = GetDc(h);
  if (!dc || !out) return ERROR;
  const Region clip = DeviceClip(*dc);
  const RECT b = clip.Bounds();
  POINT pts[2] = {{b.left, b.top}, {b.right, b.bottom}};
  DPtoLP(h, pts, 2);
  *out = Normalised(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
  return clip.Type();
}

int GetClipRgn(HDC h, HRGN out) {
  auto dc = GetDc(h);
  auto r = GetRegion(out);
  if (!dc || !r) return -1;
  // Only a clip set on the DC is reported, not the effective one. Without it the result is 0 and
  // out keeps its contents; -1 means a bad handle.
  if (!dc->s.clip) return 0;
  r->region = *dc->s.clip;
  return 1;
}

BOOL RectVisible(HDC h, const RECT* rect) {
  auto dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  Canvas c(*dc);
  // Both the mapped rectangle and the canvas clip are in surface coordinates, so no origin is
  // subtracted.
  return c.clip.Intersects(c.MapRect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC h, int x, int y) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  Canvas c(*dc);
  const POINT p = c.Map(x, y);
  return c.clip.Contains(p.x, p.y) ? TRUE : FALSE;
}

}  // namespace win
