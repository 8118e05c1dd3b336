// AlphaBlend, TransparentBlt and GradientFill: the drawing that mixes colours.
#include <algorithm>
#include <cmath>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win {
using namespace gdi;

namespace {

inline uint32_t Channel(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// Blends one BGRA source pixel over a destination pixel. Per-pixel mode expects colours already
// multiplied by their alpha: the source is added as it is and only the destination is scaled. Red
// 100 with alpha 128 over red 200 gives about 100 + 200 * 127 / 255, or 200. Without per-pixel
// alpha, sca weighs the source and 255 - sca the destination.
uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t sca, bool perPixel) {
  uint32_t out = 0;
  if (perPixel) {
    // The constant is applied to all four channels first, so that the alpha read below already
    // includes it: alpha 128 with sca 128 becomes about 64 and leaves the destination about 191
    // parts of 255.
    if (sca != 255) {
      uint32_t scaled = 0;
      for (int c = 0; c < 4; ++c) scaled |= Mul255(Channel(s, c), sca) << (8 * c);
      s = scaled;
    }
    const uint32_t inv = 255 - Channel(s, 3);
    // The limit matters for a source whose colour exceeds its alpha; the sum could otherwise spill
    // into the next channel.
    for (int c = 0; c < 4; ++c) out |= std::min<uint32_t>(255, Channel(s, c) + Mul255(Channel(d, c), inv)) << (8 * c);
  } else {
    for (int c = 0; c < 4; ++c)
      out |= std::min<uint32_t>(255, Mul255(Channel(s, c), sca) + Mul255(Channel(d, c), 255 - sca)) << (8 * c);
  }
  return out;
}

// What Prepare hands to ForEachRun. The shared pointers keep both DCs alive while the source
// pixmap is in use.
struct Sampled {
  std::shared_ptr<Dc> dst, src;
  BlitRect d, s;
  Pixmap spm;
  COLORREF srcText = 0, srcBk = 0xFFFFFF;
};

// Maps both rectangles onto their pixels; the source rectangle must lie inside its pixels.
bool Prepare(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, Sampled& out) {
  out.dst = GetDc(dst);
  out.src = GetDc(src);
  if (!out.dst || !out.src || w < 0 || h < 0 || ws < 0 || hs < 0) return false;
  Canvas sc(*out.src);
  const RECT sr = sc.MapRect(xs, ys, int64_t(xs) + ws, int64_t(ys) + hs);
  // A source reaching outside its pixels fails the whole call; the destination is not checked,
  // since clipping cuts it later.
  if (sr.left < 0 || sr.top < 0 || sr.right > sc.pm.width || sr.bottom > sc.pm.height) return false;
  out.s = {sr.left, sr.top, sr.right - sr.left, sr.bottom - sr.top};
  out.spm = sc.pm;
  if (out.spm.mono) out.spm.colors = nullptr;  // a mono device bitmap reads as black and white
  Canvas dc(*out.dst);
  const RECT dr = dc.MapRect(x, y, int64_t(x) + w, int64_t(y) + h);
  out.d = {dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top};
  return true;
}

// Calls fn(y, a, n, source BGRA of the n pixels) for every visible run of the destination.
template <typename Fn>
void ForEachRun(const Canvas& c, const Sampled& m, Fn&& fn) {
  static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  Pixmap spm = m.spm;
  // Works on a copy of the pixmap, as m is const. Paletted sources without a table, including
  // those whose table Prepare removed, read 0 as black and 1 as white.
  if (!spm.colors && IsPaletted(spm.format)) {
    spm.colors = kMono;
    spm.numColors = 2;
  }
  if (m.d.w == 0 || m.d.h == 0 || m.s.w == 0 || m.s.h == 0 || !c.Drawable()) return;
  const RECT b = c.clip.Bounds();
  const int x_first = std::max(m.d.x, b.left), x_last = std::min(m.d.x + m.d.w, b.right);
  if (x_first >= x_last) return;
  // Entry 0 belongs to x_first, not to the left edge of the destination. With the destination at
  // 10 and the clip starting at 14, a run from column 16 takes its source columns from entry 2 on,
  // which is the a - x_first below.
  std::vector<int> xs;  // visible columns only
  for (int x = x_first; x < x_last; ++x) xs.push_back(m.s.x + SampleIndex(x - m.d.x, m.s.w, m.d.w));
  std::vector<uint32_t> buf(xs.size());
  for (int y = std::max(m.d.y, b.top); y < std::min(m.d.y + m.d.h, b.bottom); ++y) {
    const int sy = m.s.y + SampleIndex(y - m.d.y, m.s.h, m.d.h);
    c.clip.ClipSpan(y, m.d.x, m.d.x + m.d.w, [&](int a, int e) {
      const int n = e - a;
      GatherNatives(spm, sy, xs.data() + (a - x_first), n, buf.data());
      NativesToBgra(spm, buf.data(), n);
      fn(y, a, n, buf.data());
    });
  }
}

}  // namespace

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
  Sampled m;
  if (bf.BlendOp != AC_SRC_OVER || bf.BlendFlags != 0 || !Prepare(dst, x, y, w, h, src, xs, ys, ws, hs, m)) return FALSE;
  const bool per_pixel = bf.AlphaFormat & AC_SRC_ALPHA;
  // Only the 32-bit format carries an alpha byte for each pixel.
  if (per_pixel && m.spm.format != Format::B32) return FALSE;
  Canvas c(*m.dst);
  std::vector<uint32_t> dbuf;
  // The destination is brought to BGRA, blended there and turned back to its own format, so
  // BlendPixel needs to know one layout only. The buffer is reused from run to run.
  ForEachRun(c, m, [&](int row, int a, int n, uint32_t* s) {
    dbuf.resize(size_t(n));
    ReadNatives(c.pm, row, a, n, dbuf.data());
    NativesToBgra(c.pm, dbuf.data(), n);
    for (int i = 0; i < n; ++i) dbuf[size_t(i)] = BlendPixel(s[i], dbuf[size_t(i)], bf.SourceConstantAlpha, per_pixel);
    BgraToNatives(c.pm, dbuf.data(), n);
    WriteNatives(c.pm, row, a, n, dbuf.data());
  });
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  Sampled m;
  if (!Prepare(dst, x, y, w, h, src, xs, ys, ws, hs, m)) return FALSE;
  Canvas c(*m.dst);
  const uint32_t key = ColorrefToBgra(transparent & 0xFFFFFF);
  ForEachRun(c, m, [&](int row, int a, int n, uint32_t* s) {
    // The comparison leaves out the source's alpha byte, and pixels that are drawn get a zero
    // there.
    for (int i = 0; i < n; ++i)
      if ((s[i] & 0xFFFFFF) != key) c.pm.Set(a + i, row, c.pm.FromBgra(s[i] & 0xFFFFFF));
  });
  return TRUE;
}

namespace {

// Vertex colours have 16 bits a channel, and the upper 8 are kept: 0x8000 becomes 128. Clamping
// comes first, because a negative double has no defined conversion to an unsigned integer.
uint32_t VertexBgra(double r, double g, double b, double a) {
  auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 65535.0)) >> 8; };
  return ch(b) | (ch(g) << 8) | (ch(r) << 16) | (ch(a) << 24);
}

void GradientRect(const Canvas& c, TRIVERTEX v1, TRIVERTEX v2, bool vertical) {
  const POINT p1 = c.Map(v1.x, v1.y), p2 = c.Map(v2.x, v2.y);
  // The vertices are swapped whole, so each colour stays with its end and the span below is
  // positive even if the mapping mirrors the axis.
  if ((vertical ? p1.y > p2.y : p1.x > p2.x)) std::swap(v1, v2);
  const POINT a = c.Map(v1.x, v1.y), b = c.Map(v2.x, v2.y);
  const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const int from = vertical ? a.y : a.x, span = vertical ? b.y - a.y : b.x - a.x;
  if (span <= 0) return;
  const RECT bounds = c.clip.Bounds();
  // Colours of the visible part of the run only.
  const int first = std::max(from, vertical ? bounds.top : bounds.left);
  const int last = std::min(from + span, vertical ? bounds.bottom : bounds.right);
  if (first >= last) return;
  std::vector<uint32_t> colors;
  // Red from 0 to 0xFF00 over a span of 4 gives 0, 63, 127 and 191: the second vertex's colour
  // belongs to the edge just past the last pixel. Entry 0 is the colour at first, so the drawing
  // below subtracts first as well.
  for (int i = first - from; i < last - from; ++i) {
    auto lerp = [&](COLOR16 p, COLOR16 q) { return p + (double(q) - p) * i / span; };
    colors.push_back(c.pm.FromBgra(VertexBgra(lerp(v1.Red, v2.Red), lerp(v1.Green, v2.Green), lerp(v1.Blue, v2.Blue),
                                              lerp(v1.Alpha, v2.Alpha))));
  }
  for (int y = std::max(r.top, bounds.top); y < std::min(r.bottom, bounds.bottom); ++y)
    c.clip.ClipSpan(y, r.left, r.right, [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) c.pm.Set(x, y, colors[size_t(vertical ? y - first : x - first)]);
    });
}

void GradientTriangle(const Canvas& c, const TRIVERTEX& v1, const TRIVERTEX& v2, const TRIVERTEX& v3) {
  const POINT p[3] = {c.Map(v1.x, v1.y), c.Map(v2.x, v2.y), c.Map(v3.x, v3.y)};
  // Twice the signed area of the triangle. It is zero when the corners lie on one line, and the
  // weights below divide by it.
  const double det = double(p[1].y - p[2].y) * (p[0].x - p[2].x) + double(p[2].x - p[1].x) * (p[0].y - p[2].y);
  if (det == 0) return;
  const RECT bounds = c.clip.Bounds();
  const int three = 3;
  // Intersecting with the clip beforehand means each pixel in the resulting bands can be set
  // without a further test.
  const Region tri = Region::Combine(PolygonRegion(p, &three, 1, ALTERNATE, {bounds.top, bounds.bottom}), c.clip, RGN_AND);
  for (const Band& band : tri.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i < band.xs.size(); i += 2)
        for (int x = band.xs[i]; x < band.xs[i + 1]; ++x) {
          // The weights say how near the pixel is to each corner: at p[0] they are 1, 0, 0 and at
          // p[2] 0, 0, 1. They add up to 1, so three equal colours give a flat fill.
          const double w1 = ((p[1].y - p[2].y) * double(x - p[2].x) + (p[2].x - p[1].x) * double(y - p[2].y)) / det;
          const double w2 = ((p[2].y - p[0].y) * double(x - p[2].x) + (p[0].x - p[2].x) * double(y - p[2].y)) / det;
          const double w3 = 1 - w1 - w2;
          auto mix = [&](COLOR16 a, COLOR16 b, COLOR16 e) { return w1 * a + w2 * b + w3 * e; };
          c.pm.Set(x, y, c.pm.FromBgra(VertexBgra(mix(v1.Red, v2.Red, v3.Red), mix(v1.Green, v2.Green, v3.Green),
                                                   mix(v1.Blue, v2.Blue, v3.Blue), mix(v1.Alpha, v2.Alpha, v3.Alpha))));
        }
}

}  // namespace

BOOL GradientFill(HDC h, const TRIVERTEX* vertices, ULONG count, const void* mesh, ULONG meshCount, ULONG mode) {
  auto dc = GetDc(h);
  if (!dc || !vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE) return FALSE;
  Canvas c(*dc);
  // Indices are checked as each element is reached, so a bad one returns FALSE with the elements
  // before it already drawn.
  for (ULONG i = 0; i < meshCount; ++i) {
    if (mode == GRADIENT_FILL_TRIANGLE) {
      const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[i];
      if (t.Vertex1 >= count || t.Vertex2 >= count || t.Vertex3 >= count) return FALSE;
      GradientTriangle(c, vertices[t.Vertex1], vertices[t.Vertex2], vertices[t.Vertex3]);
    } else {
      const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(mesh)[i];
      if (r.UpperLeft >= count || r.LowerRight >= count) return FALSE;
      GradientRect(c, vertices[r.UpperLeft], vertices[r.LowerRight], mode == GRADIENT_FILL_RECT_V);
    }
  }
  return TRUE;
}

}  // namespace win
