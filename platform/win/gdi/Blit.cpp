/*
 * Draws rectangles of pixels through a DC's clip, mixing source, brush pattern and existing
 * destination by a raster code. The public calls map logical coordinates to surface pixels, look
 * up a source DC only when the code needs one, and hand over to Blit. Blit works row by row and
 * clip span by clip span: source values are fetched into a buffer, converted to destination
 * natives, combined in that same buffer and written back. StretchMaskThenImage is a separate,
 * narrower path that writes destination bytes directly and returns false for cases it does not
 * cover, before touching a pixel.
 */
#include "platform/win/gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "platform/win/gdi/Gdi.h"

namespace win::gdi {
namespace {

// The result replaces s, so the source buffer is also the output buffer. The mask cuts off bits
// outside a native pixel, which the inverting codes would otherwise set.
template <typename Op>
void CombineWith(Op op, const uint32_t* p, uint32_t* s, const uint32_t* d, int n, uint32_t mask) {
  for (int i = 0; i < n; ++i) s[i] = op(p[i], s[i], d[i]) & mask;
}

// The ternary raster operation `code` of pattern, source and destination natives, into s: the
// code is looked at once per run, not per pixel. Operands the code does not use may hold anything.
void Combine(uint32_t code, const uint32_t* p, uint32_t* s, const uint32_t* d, int n, uint32_t mask) {
  using U = uint32_t;
  switch (code) {
    case 0x00: return CombineWith([](U, U, U) { return 0u; }, p, s, d, n, mask);
    case 0xFF: return CombineWith([](U, U, U) { return ~0u; }, p, s, d, n, mask);
    case 0xCC: return CombineWith([](U, U s, U) { return s; }, p, s, d, n, mask);
    case 0xF0: return CombineWith([](U p, U, U) { return p; }, p, s, d, n, mask);
    case 0xAA: return CombineWith([](U, U, U d) { return d; }, p, s, d, n, mask);
    case 0x55: return CombineWith([](U, U, U d) { return ~d; }, p, s, d, n, mask);
    case 0x88: return CombineWith([](U, U s, U d) { return s & d; }, p, s, d, n, mask);
    case 0xEE: return CombineWith([](U, U s, U d) { return s | d; }, p, s, d, n, mask);
    case 0x66: return CombineWith([](U, U s, U d) { return s ^ d; }, p, s, d, n, mask);
    case 0x5A: return CombineWith([](U p, U, U d) { return p ^ d; }, p, s, d, n, mask);
    case 0x33: return CombineWith([](U, U s, U) { return ~s; }, p, s, d, n, mask);
    case 0x44: return CombineWith([](U, U s, U d) { return s & ~d; }, p, s, d, n, mask);
    case 0xBB: return CombineWith([](U, U s, U d) { return ~s | d; }, p, s, d, n, mask);
    case 0xC0: return CombineWith([](U p, U s, U) { return p & s; }, p, s, d, n, mask);
    case 0xB8: return CombineWith([](U p, U s, U d) { return (p & ~s) | (d & s); }, p, s, d, n, mask);  // pattern where the source is 0
    case 0xE2: return CombineWith([](U p, U s, U d) { return (d & ~s) | (p & s); }, p, s, d, n, mask);
    default: break;
  }
  // Bit m of the code is the result for the inputs p, s, d spelled by m in binary. 0xB8 has bits
  // 3, 4, 5 and 7 set: 3 and 7 are the cases with s and d both 1, 4 and 5 those with p 1 and s 0,
  // which gives d where s is 1 and p where it is 0.
  CombineWith(
      [code](U p, U s, U d) {
        U r = 0;
        for (int m = 0; m < 8; ++m)
          if (code & (1u << m)) r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
        return r;
      },
      p, s, d, n, mask);
}

// An operand matters if flipping it alone changes some result bit. Cases m and m + 2 differ only
// in the source, so the code is compared with itself shifted by 2, at the positions where the
// source bit is 0. For 0xF0: 0x3C ^ 0xF0 = 0xCC, and 0xCC & 0x33 = 0, so the source is unused.
bool UsesSource(uint32_t c) { return ((c >> 2) ^ c) & 0x33; }
// The pattern is bit 2 of the case number, hence a shift by 4.
bool UsesPattern(uint32_t c) { return ((c >> 4) ^ c) & 0x0F; }
// The destination is bit 0 of the case number, hence a shift by 1.
bool UsesDest(uint32_t c) { return ((c >> 1) ^ c) & 0x55; }

// Normalises a signed extent into a start and a positive size; returns the mirror flag.
bool Normalise(int& start, int& size) {
  if (size >= 0) return false;
  // Start 10 with size -4 becomes start 6 with size 4. The start has to move before the sign of
  // the size is turned.
  start += size;
  size = -size;
  return true;
}

// Source index for destination indexes [from, to), -1 where it falls outside [0, limit).
std::vector<int> Indexes(int dstSize, int srcStart, int srcSize, bool mirror, int limit, int from, int to) {
  // The range counts from the unclipped rectangle's start, so clipping does not change which
  // source pixel a column gets. Two source pixels over four destination pixels give 0, 0, 1, 1, or
  // 1, 1, 0, 0 when mirrored.
  std::vector<int> out;
  out.reserve(size_t(to - from));
  for (int d = from; d < to; ++d) {
    // At equal sizes SampleIndex would return d as well; the shortcut saves the division.
    int64_t i = srcSize == dstSize ? d : SampleIndex(d, srcSize, dstSize);
    // Mirroring happens inside the source rectangle, so it must come before the rectangle's start
    // is added.
    if (mirror) i = srcSize - 1 - i;
    i += srcStart;
    out.push_back(i >= 0 && i < limit ? int(i) : -1);
  }
  return out;
}

// Source box [first, last) of destination index d, for the averaging modes.
void Box(int d, int srcSize, int dstSize, int& first, int& last) {
  // The start rounds down and the end rounds up, so a source pixel touched only in part counts too
  // and neighbouring boxes can share one. Shrinking 10 to 4, index 0 covers [0, 3) and index 1
  // covers [2, 5).
  first = int(int64_t(d) * srcSize / dstSize);
  last = std::max(first + 1, int((int64_t(d + 1) * srcSize + dstSize - 1) / dstSize));
}

// Turns runs of source natives into destination natives, in place. Blit fills in the colour fields
// after construction, and they must be set before a conversion that involves a monochrome side.
struct Converter {
  // Without a source, src points at the destination, so that the pointer is valid either way.
  Converter(const BlitSource* source, const Pixmap& to) : src(source ? &source->pm : &to), dst(&to) {
    if (source && !src->mono && !dst->mono) natives.emplace(*src, *dst);
  }
  const Pixmap* src;
  const Pixmap* dst;
  std::optional<NativeConverter> natives;  // between two colour pixmaps
  uint32_t monoFg = 0, monoBg = 0;  // destination natives for 0 and 1 of a monochrome source
  uint32_t srcBk = 0;               // BGRA of the source's background colour
  uint32_t fgBgra = 0, bgBgra = 0;  // colours of 0 and 1 of a monochrome source

  void ToBgra(uint32_t* v, int n) const {
    if (src->mono) {
      for (int i = 0; i < n; ++i) v[i] = v[i] ? bgBgra : fgBgra;
    } else {
      NativesToBgra(*src, v, n);
    }
  }
  void FromBgra(uint32_t* v, int n) const {
    if (dst->mono) {
      // Only the background colour turns into 1. The top byte of the pixel is left out of the
      // comparison.
      for (int i = 0; i < n; ++i) v[i] = (v[i] & 0xFFFFFF) == srcBk ? 1 : 0;
    } else {
      BgraToNatives(*dst, v, n);
    }
  }
  // Two monochrome pixmaps match neither branch below: their bits pass through unchanged. The
  // first branch holds under the same condition that fills natives in the constructor.
  void Convert(uint32_t* v, int n) const {
    if (src->mono == dst->mono && !src->mono) {
      (*natives)(v, n);
    } else if (src->mono && !dst->mono) {
      for (int i = 0; i < n; ++i) v[i] = v[i] ? monoBg : monoFg;
    } else if (!src->mono && dst->mono) {
      ToBgra(v, n);
      FromBgra(v, n);
    }
  }
  // True when source natives can be stored in the destination as they are. Palette indexes mean
  // the same only if both colour tables agree entry by entry; monochrome bits need no table here.
  bool Identity() const {
    if (src->format != dst->format || src->mono != dst->mono) return false;
    if (!IsPaletted(src->format) || src->mono) return true;
    return src->numColors == dst->numColors &&
           std::equal(src->colors, src->colors + src->numColors, dst->colors);
  }
};

}  // namespace

// Returns false only if a code needs a source and none was given. Having nothing to draw, such as
// an empty rectangle, a hollow brush or a fully clipped area, counts as success.
bool Blit(const Canvas& canvas, BlitRect d, const BlitSource* source, BlitRect s, DWORD rop4, const Pixmap* mask,
          POINT maskOrigin) {
  const Pixmap& dst = canvas.pm;
  // For rop4 0xAACC0020 the foreground code is 0xCC and the background code 0xAA: the source is
  // copied where the mask is 1 and the destination kept where it is 0.
  const uint32_t fore = (rop4 >> 16) & 0xFF, back = (rop4 >> 24) & 0xFF;
  // The background code counts only with a mask, so callers without one can leave that byte 0.
  const bool use_src = UsesSource(fore) || (mask && UsesSource(back));
  const bool use_pat = UsesPattern(fore) || (mask && UsesPattern(back));
  const bool use_dst = UsesDest(fore) || (mask && UsesDest(back));
  if (use_src && !source) return false;
  bool mirror_x = Normalise(d.x, d.w), mirror_y = Normalise(d.y, d.h);
  if (use_src) {
    // Mirroring source and destination along the same axis cancels out, hence the exclusive or.
    mirror_x ^= Normalise(s.x, s.w);
    mirror_y ^= Normalise(s.y, s.h);
  }
  if (d.w == 0 || d.h == 0 || (use_src && (s.w == 0 || s.h == 0))) return true;
  if (!canvas.Drawable()) return true;

  const Paint pattern = use_pat ? Paint::Of(canvas, canvas.dc.s.brush.get()) : Paint{};
  if (use_pat && pattern.none) return true;

  Converter conv(source, dst);
  if (source) {
    const DcState& st = canvas.dc.s;
    conv.fgBgra = ColorrefToBgra(canvas.Resolve(st.textColor));
    conv.bgBgra = ColorrefToBgra(canvas.Resolve(st.bkColor));
    conv.monoFg = dst.FromBgra(conv.fgBgra);
    conv.monoBg = dst.FromBgra(conv.bgBgra);
    conv.srcBk = ColorrefToBgra(source->bkColor & 0xFFFFFF);
  }
  const Pixmap* sp = source ? &source->pm : nullptr;
  // Source extents mean something only if the source is used. A mirrored copy at equal size also
  // counts as stretching, because its columns are not consecutive.
  const bool stretch = use_src && (s.w != d.w || s.h != d.h || mirror_x || mirror_y);
  const int mode = canvas.dc.s.stretchMode;
  // Several source pixels fall on one destination pixel only when an axis shrinks. Pure
  // enlargement is sampled in every mode.
  const bool average = stretch && mode != COLORONCOLOR && (s.w > d.w || s.h > d.h);

  // Only the visible part of the destination is ever indexed.
  const RECT bounds = canvas.clip.Bounds();
  const int x_first = std::max(d.x, bounds.left), x_last = std::min(d.x + d.w, bounds.right);
  const int y_first = std::max(d.y, bounds.top), y_last = std::min(d.y + d.h, bounds.bottom);
  if (x_first >= x_last || y_first >= y_last) return true;
  std::vector<int> xs, ys;
  if (use_src) {
    // Element 0 belongs to the first visible column or row, so lookups below subtract x_first or
    // y_first.
    xs = Indexes(d.w, s.x, s.w, mirror_x, sp->width, x_first - d.x, x_last - d.x);
    ys = Indexes(d.h, s.y, s.h, mirror_y, sp->height, y_first - d.y, y_last - d.y);
  }
  // A plain copy can move whole bytes if no pixel changes its value and each pixel starts on a
  // byte boundary, which takes at least 8 bits per pixel.
  const bool fast_copy = use_src && !stretch && fore == 0xCC && !mask && conv.Identity() && BitsOf(dst.format) >= 8;
  // Copying within one pixmap downwards must read rows before they are overwritten.
  const bool reverse = use_src && sp->top == dst.top && d.y > s.y;
  const uint32_t native_mask = NativeMask(dst.format);
  const size_t visible = size_t(x_last - x_first);
  std::vector<uint32_t> sbuf(visible), pbuf(visible), dbuf(visible), box;

  for (int k = 0; k < y_last - y_first; ++k) {
    // With rows 5 to 7 visible, the reverse order is 7, 6, 5.
    const int y = reverse ? y_last - 1 - k : y_first + k;
    const int row = y - d.y;
    const int sy = use_src ? ys[size_t(y - y_first)] : 0;
    // A row whose source lies outside the source pixmap leaves the destination as it was.
    if (use_src && sy < 0) continue;
    canvas.clip.ClipSpan(y, d.x, d.x + d.w, [&](int a, int b) {
      // Source indexes only rise or only fall along a row, so the -1 entries sit at the two ends,
      // and trimming those leaves none inside the span.
      if (use_src) {  // keep only the columns whose source pixel exists
        while (a < b && xs[size_t(a - x_first)] < 0) ++a;
        while (b > a && xs[size_t(b - 1 - x_first)] < 0) --b;
      }
      const int n = b - a;
      if (n <= 0) return;
      const int off = a - d.x;
      if (fast_copy) {
        const size_t bpp = size_t(BitsOf(dst.format) / 8);
        // Source and destination may overlap within one row, which memcpy does not allow. Without
        // stretching the columns are consecutive, so the first one locates the run.
        std::memmove(dst.Row(y) + size_t(a) * bpp, sp->Row(sy) + size_t(xs[size_t(a - x_first)]) * bpp, size_t(n) * bpp);
        return;
      }
      uint32_t* sv = sbuf.data();
      if (use_src) {
        if (average) {
          int y0, y1;
          Box(row, s.h, d.h, y0, y1);
          // A box [2, 5) in a source 10 high becomes [5, 8). The pair is built from the old values
          // before either variable is assigned.
          if (mirror_y) std::tie(y0, y1) = std::pair(s.h - y1, s.h - y0);
          // Boxes can reach past the pixmap even where the sampled pixel is inside, so they are
          // cut to it.
          y0 = std::max(0, y0 + s.y);
          y1 = std::min(sp->height, y1 + s.y);
          for (int i = 0; i < n; ++i) {
            int x0, x1;
            Box(off + i, s.w, d.w, x0, x1);
            if (mirror_x) std::tie(x0, x1) = std::pair(s.w - x1, s.w - x0);
            x0 = std::max(0, x0 + s.x);
            x1 = std::min(sp->width, x1 + s.x);
            // BLACKONWHITE ANDs the colours, so it must start from all ones; the OR used for the
            // remaining mode starts from 0.
            uint32_t sum[4] = {0, 0, 0, 0}, acc = mode == BLACKONWHITE ? ~0u : 0u, count = 0;
            box.resize(size_t(std::max(0, x1 - x0)));
            for (int yy = y0; yy < y1; ++yy) {
              ReadNatives(*sp, yy, x0, x1 - x0, box.data());
              // Averaging needs colour channels: palette indexes and packed pixels cannot be
              // summed or merged as natives.
              conv.ToBgra(box.data(), x1 - x0);
              for (uint32_t v : box) {
                if (mode == HALFTONE) {
                  for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 0xFF;
                } else if (mode == BLACKONWHITE) {
                  acc &= v;
                } else {
                  acc |= v;
                }
                ++count;
              }
            }
            // Adding half the count rounds to nearest: a channel sum of 11 over 4 pixels gives 13
            // / 4 = 3, not 2. A count of 0 would divide by zero.
            if (mode == HALFTONE && count)
              acc = ((sum[0] + count / 2) / count) | (((sum[1] + count / 2) / count) << 8) |
                    (((sum[2] + count / 2) / count) << 16) | (((sum[3] + count / 2) / count) << 24);
            sv[i] = acc;
          }
          conv.FromBgra(sv, n);
        } else {
          // A stretched run picks each column from the index table; an unstretched one is
          // contiguous and can be read in one go.
          if (stretch) GatherNatives(*sp, sy, xs.data() + (a - x_first), n, sv);
          else ReadNatives(*sp, sy, xs[size_t(a - x_first)], n, sv);
          conv.Convert(sv, n);
        }
      }
      if (use_pat) {
        if (!pattern.tiled) {
          std::fill_n(pbuf.data(), n, pattern.solid);
        } else {
          // The remainder of a negative number is negative in C++, so the height is added before a
          // second remainder. With height 8, row -3 gives -3, then 5, the tile row wanted. Columns
          // below work the same way.
          const int ty = ((y - pattern.originY) % pattern.height + pattern.height) % pattern.height;
          const uint32_t* tile = pattern.tile.data() + size_t(ty) * pattern.width;
          for (int i = 0; i < n; ++i)
            pbuf[size_t(i)] = tile[((a + i - pattern.originX) % pattern.width + pattern.width) % pattern.width];
        }
      }
      // Codes that ignore the destination skip this read, and dbuf then holds leftovers that
      // Combine does not look at.
      if (use_dst) ReadNatives(dst, y, a, n, dbuf.data());
      if (mask) {
        // The mask is addressed by the offset from the destination rectangle, without stretching
        // or mirroring.
        const int mrow = maskOrigin.y + (y - d.y);
        // The code can change from one pixel to the next, so each goes through Combine as a run of
        // one.
        for (int i = 0; i < n; ++i)
          Combine(mask->Get(maskOrigin.x + off + i, mrow) ? fore : back, &pbuf[size_t(i)], sv + i, &dbuf[size_t(i)], 1,
                  native_mask);
      } else if (fore != 0xCC) {
        // Code 0xCC is skipped because sv already holds the converted source.
        Combine(fore, pbuf.data(), sv, dbuf.data(), n, native_mask);
      }
      WriteNatives(dst, y, a, n, sv);
    });
  }
  return true;
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

// A DC's pixels as a blit source, with logical coordinates mapped onto them.
bool SourceOf(HDC h, int x, int y, int w, int h2, BlitSource& out, BlitRect& rect) {
  auto dc = GetDc(h);
  if (!dc) return false;
  Canvas c(*dc);
  out.pm = c.pm;
  out.bkColor = c.Resolve(dc->s.bkColor);
  // Both corners are mapped and subtracted, so a mapping that flips an axis yields a negative
  // extent, which Blit treats as mirroring. The sums are 64-bit because x + w may not fit an int.
  const POINT a = c.Map(x, y), b = c.Map(int64_t(x) + w, int64_t(y) + h2);
  rect = {a.x, a.y, b.x - a.x, b.y - a.y};
  return true;
}

// Maps the corners as SourceOf does, so equal logical rectangles in equally mapped DCs get equal
// pixel sizes and no stretching.
BlitRect DestOf(const Canvas& c, int x, int y, int w, int h) {
  const POINT a = c.Map(x, y), b = c.Map(int64_t(x) + w, int64_t(y) + h);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

// Equal logical sizes can still stretch: Blit compares the sizes after each DC's own mapping.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  auto dc = GetDc(dst);
  if (!dc) return FALSE;
  Canvas c(*dc);
  const uint32_t code = (rop >> 16) & 0xFF;
  BlitSource source;
  BlitRect s;
  // The source DC is looked up only for codes that read it, so a call such as BLACKNESS works with
  // a null src.
  if (UsesSource(code) && !SourceOf(src, xSrc, ySrc, wSrc, hSrc, source, s)) return FALSE;
  return Blit(c, DestOf(c, x, y, w, h), UsesSource(code) ? &source : nullptr, s, rop & 0x00FFFFFF) ? TRUE : FALSE;
}

namespace {

// One destination row of StretchMaskThenImage: pixel i becomes (d & mask) ^ image, both
// sources sampled at column xs[i]. A monochrome bit picks mono[0] or mono[1]; a 32-bit
// image pixel is taken as it is, cut to the destination's bytes. (24-bit pixels go byte by
// byte: four-byte stores that overlap the next pixel's load stall it.)
template <int Bytes, bool MonoImage>
void MaskThenImageRow(uint8_t* d, const uint8_t* mask, const uint8_t* image, const int* xs, int n,
                      const uint32_t mono[2]) {
  // Byte stores through d may alias the mono array, so its values are held in locals instead of
  // being read again.
  const uint32_t m0 = mono[0], m1 = mono[1];
  // The leftmost pixel is the highest bit of a byte. Column 10 is in byte 1, shifted down by ~10 &
  // 7 = 5.
  const auto pick = [m0, m1](const uint8_t* row, int x) { return (row[x >> 3] >> (~x & 7)) & 1 ? m1 : m0; };
  for (int i = 0; i < n; ++i, d += Bytes) {
    const int x = xs[i];
    const uint32_t mk = pick(mask, x);
    uint32_t ik;
    if constexpr (MonoImage) {
      ik = pick(image, x);
    } else {
      std::memcpy(&ik, image + 4 * size_t(x), 4);
    }
    if constexpr (Bytes == 4) {
      uint32_t v;
      std::memcpy(&v, d, 4);
      // All ones in mk with 0 in ik keeps the pixel; 0 in mk replaces it with ik.
      v = (v & mk) ^ ik;
      std::memcpy(d, &v, 4);
    } else {
      d[0] = uint8_t((d[0] & mk) ^ ik);
      d[1] = uint8_t((d[1] & (mk >> 8)) ^ (ik >> 8));
      d[2] = uint8_t((d[2] & (mk >> 16)) ^ (ik >> 16));
    }
  }
}

// A row of StretchMaskThenImage where every sampled mask bit is 0 and 0 stands for black:
// (d & 0) ^ image is the image pixel alone, so the row is a sampled copy that never reads
// the destination. At 24 bits each pixel goes as four bytes, the fourth overwritten by the
// next pixel, and the last as three, so that nothing beyond the span is written.
template <int Bytes>
void SampledImageRow(uint8_t* d, const uint8_t* image, const int* xs, int n) {
  // An empty run has no last pixel, and xs[n - 1] would be read out of range.
  if (n <= 0) return;
  // Three 24-bit pixels write bytes 0-3, 3-6 and 6-8.
  for (int i = 0; i < n - 1; ++i, d += Bytes) std::memcpy(d, image + 4 * size_t(xs[i]), 4);
  std::memcpy(d, image + 4 * size_t(xs[n - 1]), Bytes);
}

// Whether the mask bits of columns First .. Last of Row are all 0 (the bytes holding them,
// whole: a set bit beside them only sends the row the general way).
bool MaskBitsClear(const uint8_t* Row, int First, int Last) {
  // Columns 3 to 17 check bytes 0, 1 and 2, that is, columns 0 to 23.
  return std::all_of(Row + (First >> 3), Row + (Last >> 3) + 1, [](uint8_t b) { return b == 0; });
}

}  // namespace

// Conditions that rule out this pass are tested before the first write, so a caller can draw the
// ordinary way after false. True also covers the case where nothing is visible.
bool gdi::StretchMaskThenImage(HDC hdst, int x, int y, int w, int h, HBITMAP hmask, int maskY, HBITMAP himage,
                               int imageY, int wSrc, int hSrc) {
  auto dc = GetDc(hdst);
  auto m = GetBitmap(hmask), im = GetBitmap(himage);
  // Only COLORONCOLOR takes a single source pixel per destination pixel; the averaging modes would
  // need Blit's boxes.
  if (!dc || !m || !im || dc->s.stretchMode != COLORONCOLOR) return false;
  // A monochrome bitmap's bits stand for the DC's colours; a 32-bit image converts into
  // 24 or 32 bits by dropping bytes.
  if (!m->mono || !(im->mono || (im->format == Format::B32 && im->compression == BI_RGB))) return false;
  Canvas c(*dc);
  const Pixmap& dst = c.pm;
  if (dst.mono || (dst.format != Format::B24 && dst.format != Format::B32)) return false;
  const BlitRect d = DestOf(c, x, y, w, h);
  if (d.w <= 0 || d.h <= 0 || wSrc <= 0 || hSrc <= 0) return false;
  if (!c.Drawable()) return true;
  const RECT bounds = c.clip.Bounds();
  const int x_first = std::max(d.x, bounds.left), x_last = std::min(d.x + d.w, bounds.right);
  const int y_first = std::max(d.y, bounds.top), y_last = std::min(d.y + d.h, bounds.bottom);
  if (x_first >= x_last || y_first >= y_last) return true;
  const Pixmap mask = m->View(), image = im->View();
  const auto inside = [](const std::vector<int>& v) { return std::find(v.begin(), v.end(), -1) == v.end(); };
  // Mask and image share one column table, so the narrower bitmap sets the limit. Rows need two
  // tables, as maskY and imageY may differ.
  const std::vector<int> xs =
      Indexes(d.w, 0, wSrc, false, std::min(mask.width, image.width), x_first - d.x, x_last - d.x);
  const std::vector<int> mys = Indexes(d.h, maskY, hSrc, false, mask.height, y_first - d.y, y_last - d.y);
  const std::vector<int> iys = Indexes(d.h, imageY, hSrc, false, image.height, y_first - d.y, y_last - d.y);
  // The row functions read the sampled columns without checking, so a single -1 has to refuse the
  // whole call.
  if (!inside(xs) || !inside(mys) || !inside(iys)) return false;

  const DcState& st = c.dc.s;
  // A 0 bit takes the text colour and a 1 bit the background colour, as Blit does for monochrome
  // sources.
  const uint32_t mono[2] = {dst.FromBgra(ColorrefToBgra(c.Resolve(st.textColor))),
                            dst.FromBgra(ColorrefToBgra(c.Resolve(st.bkColor)))};
  // The columns are sampled left to right: the first and last hold the mask's span.
  const bool blackUnderClearMask = mono[0] == 0;
  // Pixel size and image kind are template arguments, so they are chosen once below and not tested
  // for each pixel.
  const auto row = [&]<int Bytes, bool MonoImage>() {
    for (int ry = y_first; ry < y_last; ++ry) {
      const uint8_t* maskRow = mask.Row(mys[size_t(ry - y_first)]);
      const uint8_t* imageRow = image.Row(iys[size_t(ry - y_first)]);
      // Decided once per row over the whole visible width, then reused for each clip span of that
      // row. Both ways give the same pixels here.
      const bool copy = !MonoImage && blackUnderClearMask && MaskBitsClear(maskRow, xs.front(), xs.back());
      c.clip.ClipSpan(ry, d.x, d.x + d.w, [&](int a, int b) {
        if (a >= b) return;
        uint8_t* out = dst.Row(ry) + size_t(a) * Bytes;
        const int* columns = xs.data() + (a - x_first);
        if (copy) SampledImageRow<Bytes>(out, imageRow, columns, b - a);
        else MaskThenImageRow<Bytes, MonoImage>(out, maskRow, imageRow, columns, b - a, mono);
      });
    }
  };
  if (dst.format == Format::B32) {
    if (im->mono) row.template operator()<4, true>();
    else row.template operator()<4, false>();
  } else {
    if (im->mono) row.template operator()<3, true>();
    else row.template operator()<3, false>();
  }
  return true;
}

BOOL PatBlt(HDC h, int x, int y, int w, int hgt, DWORD rop) {
  auto dc = GetDc(h);
  // A code that reads a source is refused, since there is none to give it.
  if (!dc || UsesSource((rop >> 16) & 0xFF)) return FALSE;
  Canvas c(*dc);
  return Blit(c, DestOf(c, x, y, w, hgt), nullptr, {}, rop & 0x00FFFFFF) ? TRUE : FALSE;
}

BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask, int yMask,
             DWORD rop4) {
  // Without a mask only the foreground code applies.
  if (!mask) return BitBlt(dst, x, y, w, h, src, xSrc, ySrc, rop4 & 0x00FFFFFF);
  auto dc = GetDc(dst);
  auto m = GetBitmap(mask);
  if (!dc || !m || m->format != Format::P1 || w < 0 || h < 0) return FALSE;
  // The mask must cover the whole rectangle in its own pixels: xMask 3 with w 8 needs a width of
  // 11. The 64-bit sums cannot wrap.
  if (xMask < 0 || yMask < 0 || int64_t(xMask) + w > m->width || int64_t(yMask) + h > m->height) return FALSE;
  Canvas c(*dc);
  BlitSource source;
  BlitRect s;
  // Either half of rop4 may need the source, even if the other does not.
  const bool use_src = UsesSource((rop4 >> 16) & 0xFF) || UsesSource((rop4 >> 24) & 0xFF);
  if (use_src && !SourceOf(src, xSrc, ySrc, w, h, source, s)) return FALSE;
  const Pixmap mp = m->View();
  const BlitRect d = DestOf(c, x, y, w, h);
  return Blit(c, d, use_src ? &source : nullptr, s, rop4, &mp, {xMask, yMask}) ? TRUE : FALSE;
}

}  // namespace win
