/*
 * Turns a DC's state into pixels. A drawing call builds a Canvas, which fixes the target pixmap
 * and the combined clip, maps its logical coordinates through it, and resolves a colour or brush
 * to a Paint. PaintSpan, PaintRect and PaintShape then cut the area down to the clip and hand the
 * remaining runs to PaintRun, which applies the ROP2 code. A Canvas refers to the DC but takes its
 * pixmap and clip once, so it should be built anew for each drawing call.
 */
#include "platform/win/gdi/DcSurface.h"

#include <algorithm>

#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win::gdi {

// The clip's initialiser reads pm, so pm must stay declared before clip in the struct.
Canvas::Canvas(Dc& d) : dc(d), pm(d.Target()), clip(RECT{0, 0, pm.width, pm.height}) {
  if (dc.visible) clip = Region::Combine(clip, *dc.visible, RGN_AND);
  if (dc.s.clip) {
    // The application clip is relative to the DC origin, so a copy is shifted: with origin x =
    // 100, a span 0 to 20 becomes 100 to 120. The stored clip stays as it was.
    Region app = *dc.s.clip;
    app.Offset(dc.origin.x, dc.origin.y);
    clip = Region::Combine(clip, app, RGN_AND);
  }
}

POINT Canvas::Map(int64_t x, int64_t y) const {
  const DcState& s = dc.s;
  // The sums run in 64 bits and are clamped before each narrowing to int, so extreme coordinates
  // saturate instead of wrapping.
  x = ClampCoord(x) - int64_t(s.windowOrg.x);
  y = ClampCoord(y) - int64_t(s.windowOrg.y);
  if (s.mapMode != MM_TEXT) {
    x = MulDiv(ClampCoord(x), s.viewportExt.cx, s.windowExt.cx);
    y = MulDiv(ClampCoord(y), s.viewportExt.cy, s.windowExt.cy);
  }
  return {ClampCoord(x + s.viewportOrg.x + dc.origin.x), ClampCoord(y + s.viewportOrg.y + dc.origin.y)};
}

RECT Canvas::MapRect(int64_t l, int64_t t, int64_t r, int64_t b) const {
  const POINT a = Map(l, t), e = Map(r, b);
  // Extents of opposite sign mirror an axis and swap the mapped corners, so they are sorted again.
  return {std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
}

int Canvas::ScaleX(int v) const {
  return dc.s.mapMode == MM_TEXT ? v : std::abs(MulDiv(v, dc.s.viewportExt.cx, dc.s.windowExt.cx));
}
int Canvas::ScaleY(int v) const {
  return dc.s.mapMode == MM_TEXT ? v : std::abs(MulDiv(v, dc.s.viewportExt.cy, dc.s.windowExt.cy));
}

COLORREF Canvas::Resolve(COLORREF c) const {
  // A high byte of 1 marks a palette index: 0x01000003 picks entry 3. An index past the end gives
  // black.
  if ((c >> 24) == 1) {
    const auto& pal = dc.s.palette;
    const size_t i = c & 0xFFFF;
    if (!pal || i >= pal->entries.size()) return 0;
    const PALETTEENTRY& e = pal->entries[i];
    return RGB(e.peRed, e.peGreen, e.peBlue);
  }
  return c & 0xFFFFFF;
}

static constexpr uint8_t kHatch[6][8] = {
    {0, 0, 0, 0xFF, 0, 0, 0, 0},                              // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},         // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},         // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},         // HS_BDIAGONAL
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},         // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};        // HS_DIAGCROSS

Paint Paint::Color(const Canvas& c, COLORREF color) {
  Paint p;
  p.solid = c.Native(color);
  return p;
}

Paint Paint::Of(const Canvas& c, const Brush* b) {
  Paint p;
  if (!b || b->style == BS_NULL) {
    p.none = true;
    return p;
  }
  if (b->style == BS_SOLID) return Color(c, b->dcColor ? c.dc.s.dcBrushColor : b->color);
  const DcState& s = c.dc.s;
  p.tiled = true;
  // Tiles are anchored to the DC and brush origins, not to the shape, so neighbouring shapes share
  // one continuous pattern.
  p.originX = c.dc.origin.x + s.brushOrg.x;
  p.originY = c.dc.origin.y + s.brushOrg.y;
  if (b->style == BS_HATCHED) {
    p.width = p.height = 8;
    const uint32_t fg = c.Native(b->color), bg = c.Native(s.bkColor);
    const bool transparent = s.bkMode == TRANSPARENT;
    if (transparent) p.skip.resize(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = (kHatch[b->hatch][y] >> (7 - x)) & 1;
        p.tile.push_back(on ? fg : bg);
        if (transparent) p.skip[y * 8 + x] = !on;
      }
    return p;
  }
  p.width = b->patWidth;
  p.height = b->patHeight;
  // The pattern is copied, because the conversion below depends on this DC's colours and pixel
  // format.
  p.tile = b->pattern;
  if (b->patMono) {
    const uint32_t fg = c.Native(s.textColor), bg = c.Native(s.bkColor);
    // In a monochrome pattern zero takes the text colour and nonzero the background colour.
    for (uint32_t& v : p.tile) v = v ? bg : fg;
  } else {
    BgraToNatives(c.pm, p.tile.data(), int(p.tile.size()));
  }
  return p;
}

uint32_t Rop2(int code, uint32_t p, uint32_t d) {
  // Each bit of code - 1 enables one pen and destination combination. R2_XORPEN is 7, so n = 6
  // joins ~p & d with p & ~d, which is p ^ d. The inversions can set bits outside the format, so
  // callers mask the result.
  const int n = code - 1;
  uint32_t r = 0;
  if (n & 1) r |= ~p & ~d;
  if (n & 2) r |= ~p & d;
  if (n & 4) r |= p & ~d;
  if (n & 8) r |= p & d;
  return r;
}

static inline int Wrap(int v, int m) {
  // % keeps the sign of v: -3 % 8 is -3, which becomes 5, so tiles also repeat correctly left of
  // and above their origin.
  const int r = v % m;
  return r < 0 ? r + m : r;
}

// [x0, x1) of row y, already clipped.
static void PaintRun(const Canvas& c, const Paint& p, int rop2, int y, int x0, int x1) {
  const Pixmap& pm = c.pm;
  const uint32_t mask = NativeMask(pm.format);
  if (!p.tiled && rop2 == R2_COPYPEN) {
    FillNatives(pm, y, x0, x1, p.solid);
    return;
  }
  const uint32_t* tile_row = nullptr;
  const uint8_t* skip_row = nullptr;
  if (p.tiled) {
    const int ty = Wrap(y - p.originY, p.height);
    tile_row = p.tile.data() + size_t(ty) * p.width;
    if (!p.skip.empty()) skip_row = p.skip.data() + size_t(ty) * p.width;
  }
  for (int x = x0; x < x1; ++x) {
    uint32_t v = p.solid;
    if (tile_row) {
      const int tx = Wrap(x - p.originX, p.width);
      if (skip_row && skip_row[tx]) continue;
      v = tile_row[tx];
    }
    if (rop2 != R2_COPYPEN) v = Rop2(rop2, v, pm.Get(x, y)) & mask;
    pm.Set(x, y, v);
  }
}

void PaintSpan(const Canvas& c, const Paint& p, int rop2, int y, int x0, int x1) {
  if (p.none || rop2 == R2_NOP) return;
  c.clip.ClipSpan(y, x0, x1, [&](int a, int b) { PaintRun(c, p, rop2, y, a, b); });
}

void PaintRect(const Canvas& c, const Paint& p, int rop2, const RECT& r) {
  if (p.none || r.left >= r.right) return;
  // Limiting the rows to the clip's bounds keeps a huge rectangle from looping over rows that
  // cannot show.
  const RECT b = c.clip.Bounds();
  for (int y = std::max(r.top, b.top); y < std::min(r.bottom, b.bottom); ++y) PaintSpan(c, p, rop2, y, r.left, r.right);
}

void PaintShape(const Canvas& c, const Paint& p, int rop2, const Region& shape) {
  if (p.none) return;
  // The clip is applied once here, so the runs go straight to PaintRun.
  const Region visible = Region::Combine(shape, c.clip, RGN_AND);
  for (const Band& band : visible.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i < band.xs.size(); i += 2) PaintRun(c, p, rop2, y, band.xs[i], band.xs[i + 1]);
}

}  // namespace win::gdi

namespace win {

COLORREF GetNearestColor(HDC h, COLORREF color) {
  auto dc = gdi::GetDc(h);
  if (!dc) return CLR_INVALID;
  gdi::Canvas c(*dc);
  const COLORREF rgb = c.Resolve(color);
  // Deep formats return the resolved colour; others go through the native format and back to show
  // what it can hold.
  if (c.pm.width == 0 || c.pm.format == gdi::Format::B32 || c.pm.format == gdi::Format::B24) return rgb;
  return gdi::BgraToColorref(c.pm.ToBgra(c.pm.FromBgra(gdi::ColorrefToBgra(rgb))));
}

}  // namespace win
