// Classic 3-D edges, frame controls and the focus rectangle.
#include <algorithm>

#include "platform/win/gdi/DcSurface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win {
using namespace gdi;

namespace {

void Fill(const Canvas& c, const RECT& r, int sysColor) {
  PaintRect(c, Paint::Color(c, GetSysColor(sysColor)), R2_COPYPEN, r);
}
void Fill(const Canvas& c, const Region& r, int sysColor) {
  PaintShape(c, Paint::Color(c, GetSysColor(sysColor)), R2_COPYPEN, r);
}

// One ring of an edge: top and left in `tl`, then bottom and right in `br`, so the
// bottom-right lines own the corners they share. Shrinks r on the sides drawn.
void Ring(const Canvas& c, RECT& r, UINT flags, int tl, int br) {
  // An empty rectangle is left alone, so repeated rings cannot turn it inside out.
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (flags & BF_TOP) Fill(c, RECT{r.left, r.top, r.right, r.top + 1}, tl);
  if (flags & BF_LEFT) Fill(c, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
  if (flags & BF_BOTTOM) Fill(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
  if (flags & BF_RIGHT) Fill(c, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
  // Shrinking waits until the four lines are drawn, since they share the original corners. With
  // all sides set, 0 to 10 becomes 1 to 9, where the next ring goes.
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

// A diagonal edge: a 45-degree line towards the corner the BF_ side bits name, in the
// colour the border's top-left (rising lines) or bottom-right (falling lines) would have.
void Diagonal(const Canvas& c, const RECT& r, UINT edge, UINT flags) {
  const bool up = flags & BF_TOP, right = flags & BF_RIGHT;
  const bool raised = edge & (BDR_RAISEDOUTER | BDR_RAISEDINNER);
  // Mono wins over flat. Otherwise a rising line on a raised edge, or a falling one on a sunken
  // edge, gets the highlight.
  const int color = (flags & BF_MONO) ? COLOR_WINDOWFRAME
                    : (flags & BF_FLAT) ? COLOR_BTNSHADOW
                    : up == raised      ? COLOR_BTNHIGHLIGHT
                                        : COLOR_BTNSHADOW;
  // The line covers the largest square that fits. In a 10 x 10 box at the origin, top plus right
  // runs from (0, 9) up to (9, 0).
  const int n = std::min(r.right - r.left, r.bottom - r.top);
  for (int i = 0; i < n; ++i) {
    const int x = right ? r.left + i : r.right - 1 - i, y = up ? r.bottom - 1 - i : r.top + i;
    Fill(c, RECT{x, y, x + 1, y + 1}, color);
  }
}

// Draws an edge on a rectangle in surface coordinates; returns the interior.
RECT Edge(const Canvas& c, RECT r, UINT edge, UINT flags) {
  // Diagonals take no space from the sides, so the rectangle comes back unchanged.
  if (flags & BF_DIAGONAL) {
    Diagonal(c, r, edge, flags);
    return r;
  }
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  const bool soft = flags & BF_SOFT;
  if (flags & BF_MONO) {
    if (outer) Ring(c, r, flags, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if (inner) Ring(c, r, flags, COLOR_WINDOW, COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    if (outer) Ring(c, r, flags, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    if (inner) Ring(c, r, flags, COLOR_BTNFACE, COLOR_BTNFACE);
  } else {
    // The outer ring is drawn first and shrinks r, so the inner one lands inside it. BF_SOFT swaps
    // the top-left colours of the two rings and leaves the bottom-right ones alone. If raised and
    // sunken bits are both set, raised wins.
    if (outer & BDR_RAISEDOUTER) Ring(c, r, flags, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (outer) Ring(c, r, flags, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (inner & BDR_RAISEDINNER) Ring(c, r, flags, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (inner) Ring(c, r, flags, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  // Filled last, as r is by now just the area inside the rings.
  if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom)
    Fill(c, r, flags & (BF_MONO | BF_FLAT) ? COLOR_WINDOW : COLOR_BTNFACE);
  return r;
}

// Surface rectangle back to logical coordinates (MM_TEXT offsets only).
RECT Unmap(const Canvas& c, const RECT& r) {
  // The surface position of logical (0, 0) is the whole offset in MM_TEXT, so subtracting it
  // reverses Map.
  const POINT o = c.Map(0, 0);
  return {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

RECT Centered(const RECT& r, int w, int h) {
  // An odd remainder goes to the right and bottom: 7 in 16 starts at 4, leaving 5 after it.
  const int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
  return {x, y, x + w, y + h};
}

void Poly(const Canvas& c, std::initializer_list<POINT> pts, int sysColor) {
  const int n = int(pts.size());
  Fill(c, PolygonRegion(pts.begin(), &n, 1, WINDING), sysColor);
}

// An arrow pointing `dir` (0 up, 1 down, 2 left, 3 right) centred in r.
void Arrow(const Canvas& c, const RECT& r, int dir, int sysColor) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  // r is the button's interior here: a 16-pixel button loses 2 pixels a side to its edge, and (12
  // + 4) / 4 gives h = 4 and w = 7.
  const int h = std::max(1, (side + 4) / 4), w = 2 * h - 1;  // 4 x 7 on a 16-pixel button
  const bool vertical = dir < 2;
  const RECT b = Centered(r, vertical ? w : h, vertical ? h : w);
  for (int i = 0; i < h; ++i) {  // rows of the triangle, widest at the base
    // Each row loses a pixel at both ends, 7, 5, 3, 1, and the odd w makes the last one a
    // single-pixel tip.
    const int len = w - 2 * i;
    RECT line;
    switch (dir) {
      case 0: line = {b.left + i, b.bottom - 1 - i, b.left + i + len, b.bottom - i}; break;
      case 1: line = {b.left + i, b.top + i, b.left + i + len, b.top + i + 1}; break;
      case 2: line = {b.right - 1 - i, b.top + i, b.right - i, b.top + i + len}; break;
      default: line = {b.left + i, b.top + i, b.left + i + 1, b.top + i + len}; break;
    }
    Fill(c, line, sysColor);
  }
}

// The classic check mark: a 7 x 7 glyph of three-pixel columns, scaled to fit.
void Check(const Canvas& c, const RECT& r, int sysColor) {
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // Dividing by 9 leaves a margin around the 7 cells: 9 pixels give scale 1, and 18 give scale 2
  // with a 14-pixel mark.
  const int scale = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 9);
  const RECT b = Centered(r, 7 * scale, 7 * scale);
  for (int x = 0; x < 7; ++x)
    Fill(c, RECT{b.left + x * scale, b.top + kTop[x] * scale, b.left + (x + 1) * scale, b.top + (kTop[x] + 3) * scale},
         sysColor);
}

// Pixels of ring `ring` (0 outermost) of the circle in r, split along the
// anti-diagonal into the top-left and bottom-right halves.
void RadioRing(const Canvas& c, const RECT& r, int ring, int tl, int br) {
  const Region outer = EllipseRegion({r.left + ring, r.top + ring, r.right - ring, r.bottom - ring});
  const Region inner = EllipseRegion({r.left + ring + 1, r.top + ring + 1, r.right - ring - 1, r.bottom - ring - 1});
  // What remains is a one-pixel ring, the disc minus the same disc inset by one.
  const Region band = Region::Combine(outer, inner, RGN_DIFF);
  const int four = 4;
  // The triangle above the line from the top-right to the bottom-left corner, closed by repeating
  // its first point. The rest of the ring is found by difference, so no pixel is missed or painted
  // twice.
  const POINT half[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.left, r.top}};
  const Region upper = PolygonRegion(half, &four, 1, ALTERNATE);
  Fill(c, Region::Combine(band, upper, RGN_AND), tl);
  Fill(c, Region::Combine(band, upper, RGN_DIFF), br);
}

void Button(const Canvas& c, RECT r, UINT state) {
  // A checked push button looks the same as a pressed one.
  const bool inactive = state & DFCS_INACTIVE, pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  const UINT kind = state & 0x1F;
  if (kind == DFCS_BUTTONPUSH) {
    UINT flags = BF_RECT | BF_SOFT | ((state & DFCS_TRANSPARENT) ? 0 : BF_MIDDLE);
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    Edge(c, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, flags);
    return;
  }
  // Boxes and radio circles are kept square and centred, whatever the shape of the rectangle.
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const RECT box = Centered(r, side, side);
  if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
    const RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    // The mask form is just a disc in colour 0 on the window colour, without rings or state.
    if (kind & DFCS_BUTTONRADIOMASK) {
      Fill(c, box, COLOR_WINDOW);
      PaintShape(c, Paint::Color(c, 0), R2_COPYPEN, EllipseRegion(box));
      return;
    }
    // The inside is filled first and the rings follow. The 2-pixel inset matches the two rings
    // drawn in the 3-D case.
    Fill(c, EllipseRegion(inner), (state & DFCS_PUSHED) || inactive ? COLOR_BTNFACE : COLOR_WINDOW);
    if (state & (DFCS_FLAT | DFCS_MONO)) {
      RadioRing(c, box, 0, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
      RadioRing(c, box, 0, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      RadioRing(c, box, 1, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (state & DFCS_CHECKED) {
      const int dot = std::max(2, side / 3);
      Fill(c, EllipseRegion(Centered(box, dot, dot)), inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    }
    return;
  }
  const UINT flags = BF_RECT | BF_ADJUST | ((state & (DFCS_FLAT | DFCS_MONO)) ? BF_MONO : 0);
  // The fill and check mark use the area within the edge: a 13-pixel box leaves 9, which gives
  // Check a scale of 1.
  const RECT inside = Edge(c, box, EDGE_SUNKEN, flags);
  // A checked three-state box shows the indeterminate look, a button-coloured inside with a
  // shadow-coloured mark.
  const bool three = kind == DFCS_BUTTON3STATE && (state & DFCS_CHECKED);
  Fill(c, inside, (state & DFCS_PUSHED) || inactive || three ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & DFCS_CHECKED) Check(c, inside, inactive || three ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
}

// Draws the button under a glyph and changes r to its interior. When pushed, r moves one pixel
// right and down, so the glyph drawn in it appears to sink.
void Face(const Canvas& c, RECT& r, UINT state) {
  const bool pushed = state & DFCS_PUSHED;
  UINT flags = BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0);
  r = Edge(c, r, pushed ? (state & DFCS_FLAT ? BDR_SUNKENOUTER : EDGE_SUNKEN) : EDGE_RAISED, flags);
  if (pushed) r = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
}

void Caption(const Canvas& c, RECT r, UINT state) {
  Face(c, r, state);
  const int color = state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  // The glyph takes about two thirds of the interior and strokes scale with it: side 12 gives g =
  // 8 and t = 1. The minimums keep tiny buttons legible.
  const int g = std::max(4, side - side / 3), t = std::max(1, side / 8);
  const RECT b = Centered(r, g, g);
  switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE:
      // Two slanted bars, each t + 1 wide at its ends, cross to form the X.
      Poly(c, {{b.left, b.top}, {b.left + t + 1, b.top}, {b.right, b.bottom}, {b.right - t - 1, b.bottom}}, color);
      Poly(c, {{b.right, b.top}, {b.right - t - 1, b.top}, {b.left, b.bottom}, {b.left + t + 1, b.bottom}}, color);
      break;
    case DFCS_CAPTIONMIN: Fill(c, RECT{b.left, b.bottom - 2 * t, b.left + g * 2 / 3, b.bottom}, color); break;
    case DFCS_CAPTIONMAX:
      // A window outline made by subtracting its inside; the top side is 2 * t thick to suggest a
      // title bar.
      Fill(c, Region::Combine(Region(b), Region(RECT{b.left + t, b.top + 2 * t, b.right - t, b.bottom - t}), RGN_DIFF),
           color);
      break;
    case DFCS_CAPTIONRESTORE: {
      // Two smaller window outlines, each two thirds of the glyph, in the top-right and
      // bottom-left corners.
      const int s = g * 2 / 3;
      for (RECT w : {RECT{b.right - s, b.top, b.right, b.top + s}, RECT{b.left, b.bottom - s, b.left + s, b.bottom}})
        Fill(c, Region::Combine(Region(w), Region(RECT{w.left + t, w.top + 2 * t, w.right - t, w.bottom - t}), RGN_DIFF),
             color);
      break;
    }
    case DFCS_CAPTIONHELP: {  // a question mark: hook, stem and dot
      const int cx = (b.left + b.right) / 2;
      Fill(c, RECT{b.left + g / 4, b.top, b.right - g / 4, b.top + t + 1}, color);
      Fill(c, RECT{b.right - g / 4 - t - 1, b.top, b.right - g / 4, b.top + g / 2}, color);
      Fill(c, RECT{cx - t / 2 - 1, b.top + g / 2 - t - 1, b.right - g / 4, b.top + g / 2}, color);
      Fill(c, RECT{cx - t / 2 - 1, b.top + g / 2, cx + t / 2 + 1, b.bottom - 2 * t - 1}, color);
      Fill(c, RECT{cx - t / 2 - 1, b.bottom - t - 1, cx + t / 2 + 1, b.bottom}, color);
      break;
    }
    default: break;
  }
}

void Scroll(const Canvas& c, RECT r, UINT state) {
  const UINT kind = state & 0xFF;
  // The size grip has no button face, so it is handled before Face draws one.
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    Fill(c, r, COLOR_BTNFACE);
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    for (int k = 0; k < 3; ++k)  // three ridges: a highlight and two shadow lines each
      for (int line = 0; line < 3; ++line) {
        // d falls as the lines move away from the bottom-right corner. For side 16 the first ridge
        // has d = 14, 13, 12, lines of 1, 2 and 3 pixels. The next starts at 10, leaving a
        // one-line gap. Small grips skip lines that would not fit.
        const int d = side - 1 - 4 * k - line - 1;
        if (d < 0) continue;
        const int color = line == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
        for (int i = 0; i <= side - 1 - d - 1; ++i) {
          const int x = r.right - 1 - i, y = r.bottom - 1 - (side - 1 - d - 1 - i);
          Fill(c, RECT{x, y, x + 1, y + 1}, color);
        }
      }
    return;
  }
  Face(c, r, state);
  // Indexed by the scroll kind, with -1 for no arrow; the combo box button at 5 shares the down
  // arrow. The kind < 6 test guards the lookup.
  static constexpr int kDir[] = {0, 1, 2, 3, -1, 1};
  if (kind < 6 && kDir[kind] >= 0) Arrow(c, r, kDir[kind], state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

// Menu glyphs are drawn black on white, ready to be used as masks.
void Menu(const Canvas& c, const RECT& r, UINT state) {
  PaintRect(c, Paint::Color(c, RGB(255, 255, 255)), R2_COPYPEN, r);
  const Paint black = Paint::Color(c, 0);
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  switch (state & 0xFF) {
    case DFCS_MENUARROW:
    case DFCS_MENUARROWRIGHT: {
      // Side 14 gives h = 7 and w = 4, with columns of 7, 5, 3 and 1 pixels.
      const int h = std::max(2, side / 2), w = h / 2 + 1;
      const RECT b = Centered(r, w, h);
      const bool right = (state & 0xFF) == DFCS_MENUARROW;
      for (int i = 0; i < w; ++i) {
        // The tallest column is on the left for a right-pointing arrow and on the right for the
        // mirrored one.
        const int x = right ? b.left + i : b.right - 1 - i;
        PaintRect(c, black, R2_COPYPEN, RECT{x, b.top + i, x + 1, b.bottom - i});
      }
      break;
    }
    case DFCS_MENUCHECK: {
      static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
      // This mark stays 7 x 7 and is centred, whatever the size of the rectangle.
      const RECT b = Centered(r, 7, 7);
      for (int x = 0; x < 7; ++x) PaintRect(c, black, R2_COPYPEN, RECT{b.left + x, b.top + kTop[x], b.left + x + 1, b.top + kTop[x] + 3});
      break;
    }
    case DFCS_MENUBULLET: {
      const int d = std::max(2, side / 3);
      PaintShape(c, black, R2_COPYPEN, EllipseRegion(Centered(r, d, d)));
      break;
    }
    default: break;
  }
}

}  // namespace

// Edge works in surface coordinates, so the interior is mapped back before it is stored. The
// caller's rectangle changes only with BF_ADJUST.
BOOL DrawEdge(HDC h, RECT* rect, UINT edge, UINT flags) {
  auto dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  Canvas c(*dc);
  const RECT inside = Edge(c, c.MapRect(rect->left, rect->top, rect->right, rect->bottom), edge, flags);
  if (flags & BF_ADJUST) *rect = Unmap(c, inside);
  return TRUE;
}

BOOL DrawFrameControl(HDC h, RECT* rect, UINT type, UINT state) {
  auto dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  Canvas c(*dc);
  const RECT r = c.MapRect(rect->left, rect->top, rect->right, rect->bottom);
  switch (type) {
    case DFC_BUTTON: Button(c, r, state); break;
    case DFC_CAPTION: Caption(c, r, state); break;
    case DFC_SCROLL: Scroll(c, r, state); break;
    case DFC_MENU:
    case DFC_POPUPMENU: Menu(c, r, state); break;
    default: return FALSE;
  }
  // Only push buttons shrink the caller's rectangle, by the two rings of their edge: (0, 0, 75,
  // 23) becomes (2, 2, 73, 21).
  if ((state & DFCS_ADJUSTRECT) && type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH)
    *rect = {rect->left + 2, rect->top + 2, rect->right - 2, rect->bottom - 2};
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rect) {
  auto dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  Canvas c(*dc);
  const RECT r = c.MapRect(rect->left, rect->top, rect->right, rect->bottom);
  // An empty rectangle has no frame to draw and still counts as success.
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  const Paint white = Paint::Color(c, RGB(255, 255, 255));
  const Region frame = Region::Combine(Region(r), Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), RGN_DIFF);
  // Every other pixel, in a checkerboard fixed to the brush origin like any pattern, so two
  // calls cancel out and pieces painted apart with matching origins join up.
  const Region visible = Region::Combine(frame, c.clip, RGN_AND);
  // The parity of x + y measured from this origin picks the pixels. Shifting the origin by one
  // pixel along one axis would select the other half, and a second call would no longer erase the
  // first.
  const POINT org{dc->origin.x + dc->s.brushOrg.x, dc->origin.y + dc->s.brushOrg.y};
  for (const Band& band : visible.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i < band.xs.size(); i += 2)
        for (int x = band.xs[i]; x < band.xs[i + 1]; ++x)
          if (((x - org.x + y - org.y) & 1) == 0)
            c.pm.Set(x, y, Rop2(R2_XORPEN, white.solid, c.pm.Get(x, y)) & NativeMask(c.pm.format));
  return TRUE;
}

}  // namespace win
