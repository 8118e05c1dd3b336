// Fonts and single-line text: creation, metrics, extents and ExtTextOut.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/gdi/TextDraw.h"
#include "platform/win/kernel/Unicode.h"

namespace win::gdi {

// NextUtf8 moves i on, so the loop has no step of its own. A sequence that can't be decoded
// becomes a replacement character rather than ending the text. Null is fine when n is 0.
std::u32string Decode(const char* t, size_t n) {
  const std::string_view text(t, n);
  std::u32string out;
  for (size_t i = 0; i < n;) {
    const char32_t c = NextUtf8(text, i);
    out += c == InvalidCodePoint ? ReplacementChar : c;
  }
  return out;
}

// A surrogate pair becomes one element, so indexes into the result count code points, not UTF-16
// units. The spacing and extent arrays of the text calls are counted the same way.
std::u32string Decode(const char16_t* t, size_t n) {
  const std::u16string_view text(t, n);
  std::u32string out;
  for (size_t i = 0; i < n;) {
    const char32_t c = NextUtf16(text, i);
    out += c == InvalidCodePoint ? ReplacementChar : c;
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::u16string EncodeUtf16(const std::u32string& s) {
  std::u16string out;
  for (char32_t c : s) AppendUtf16(out, c);
  return out;
}

// The face is realized on first use rather than when the font is made, and just once even if
// several DCs or threads share the font. The reference lasts as long as the font, which the DC
// keeps alive while it is selected.
const FontFace& FaceOf(const Dc& dc) {
  const Font* font = dc.s.font.get();
  std::call_once(font->realized, [font] { font->face = Realize(font->log, font->ofPlay); });
  return *font->face;
}

// The step from each character to the next, one entry per code point. A caller's spacing array is
// taken as it stands and must have s.size() entries; the extra spacing and the rule for marks then
// don't apply. Without one, an advance of 7 with an extra of 2 gives 9, and a mark gives 0.
std::vector<int> Advances(const Dc& dc, const FontFace& f, const std::u32string& s, const int* dx) {
  std::vector<int> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (dx) {
      out[i] = dx[i];
    } else {
      const Glyph& g = f.MetricsOf(s[i]);
      out[i] = g.mark ? 0 : g.advance + dc.s.charExtra;  // a mark shares its base's cell
    }
  }
  return out;
}

namespace {

// Blends a glyph's coverage with the text colour; GDI leaves alpha 0 in 32-bit pixels.
void BlendGlyph(const Canvas& c, const Glyph& g, int gx, int gy, uint32_t color) {
  const Pixmap& pm = c.pm;
  const uint32_t tb = color & 0xFF, tg = (color >> 8) & 0xFF, tr = (color >> 16) & 0xFF;
  auto mix = [](uint32_t d, uint32_t t, uint32_t a) {
    const uint32_t v = d * (255 - a) + t * a + 128;
    // With the 128 added above, this is division by 255 rounded to the nearest, without a divide.
    // Text 255 over 0 at coverage 128 gives v = 32768, then (32768 + 128) >> 8 = 128.
    return (v + (v >> 8)) >> 8;
  };
  const RECT b = c.clip.Bounds();
  // Rows above or below the clip's bounds are skipped before their coverage is looked at.
  for (int row = std::max(0, b.top - gy); row < std::min(g.height, b.bottom - gy); ++row) {
    const int y = gy + row;
    const uint8_t* cov = g.coverage.data() + size_t(row) * g.width;
    // The clip may cut a row into several pieces; each arrives as x0 to x1 with x1 left out, and x
    // - gx leads back to the glyph's column.
    c.clip.ClipSpan(y, gx, gx + g.width, [&](int x0, int x1) {
      for (int x = x0; x < x1; ++x) {
        const uint32_t a = cov[x - gx];
        if (a == 0) continue;
        // At full coverage the old pixel has no weight in the mix, so reading it is skipped.
        const uint32_t d = a == 255 ? 0 : pm.ToBgra(pm.Get(x, y));
        const uint32_t out = mix(d & 0xFF, tb, a) | (mix((d >> 8) & 0xFF, tg, a) << 8) |
                             (mix((d >> 16) & 0xFF, tr, a) << 16);
        pm.Set(x, y, pm.FromBgra(out));
      }
    });
  }
}

}  // namespace

// Fills a bar that starts `from` pixels along the baseline and `below` pixels under it; a negative
// `below` starts above it. It serves underlines, strike-outs and text backgrounds, and turns with
// the font's angle.
void FillAlong(const Canvas& c, const FontFace& f, double x, double y, int from, int length, int below, int thickness,
               const Paint& paint) {
  if (length <= 0 || thickness <= 0) return;
  if (f.angle == 0) {
    // The origin is rounded once and the rest is whole pixels, so a line keeps the same thickness
    // wherever the text stands.
    const int bx = int(std::lround(x)), by = int(std::lround(y));
    PaintRect(c, paint, R2_COPYPEN, RECT{bx + from, by + below, bx + from + length, by + below + thickness});
    return;
  }
  // Angles run counter-clockwise while y grows downwards, hence the negated sine. At 90 degrees cs
  // is 0 and sn is -1, so 10 along the baseline ends 10 pixels higher on the surface.
  const double cs = std::cos(f.angle), sn = -std::sin(f.angle);  // along the baseline, y down
  auto at = [&](double u, double v) {  // u along the baseline, v downwards across it
    return POINT{LONG(std::lround(x + u * cs - v * sn)), LONG(std::lround(y + u * sn + v * cs))};
  };
  const POINT quad[4] = {at(from, below), at(from + length, below), at(from + length, below + thickness),
                         at(from, below + thickness)};
  const int four = 4;
  const RECT b = c.clip.Bounds();
  // PolygonRegion needs just the rows the clip can show, so a long slanted bar is not built
  // outside them.
  PaintShape(c, paint, R2_COPYPEN, PolygonRegion(quad, &four, 1, WINDING, {b.top, b.bottom}));
}

namespace {

void DrawLines(const Canvas& c, const FontFace& f, double x, double y, int width) {
  const Paint ink = Paint::Color(c, c.dc.s.textColor);
  if (f.underline) FillAlong(c, f, x, y, 0, width, f.underlinePosition, f.underlineThickness, ink);
  // The strike-out position is measured upwards, so its sign is turned, and the line borrows the
  // underline's thickness.
  if (f.strikeOut) FillAlong(c, f, x, y, 0, width, -f.strikePosition, f.underlineThickness, ink);
}

}  // namespace

// Draws characters in the order given, with x, y the start of the baseline in surface pixels and
// adv holding one step per character. DrawBidi passes false for lines, because it draws them once
// under the whole line instead of piece by piece.
void DrawGlyphs(const Canvas& c, const FontFace& f, double x, double y, const std::u32string& s,
                const std::vector<int>& adv, bool lines) {
  const uint32_t color = ColorrefToBgra(c.Resolve(c.dc.s.textColor));
  const double cs = std::cos(f.angle), sn = -std::sin(f.angle);
  // A glyph is rendered only where its ink, which stays within this reach of its pen
  // position at any angle, can meet the clip: text off the surface holds no glyph.
  const RECT b = c.clip.Bounds();
  const long reach = long(f.height) + f.maxCharWidth;
  auto reaches = [&](long px, long py) {
    return px + reach > b.left && px - reach < b.right && py + reach > b.top && py - reach < b.bottom;
  };
  int pen = 0;
  char32_t base = 0;  // the last character that was no mark, and where it stood
  bool hasBase = false;
  int basePen = 0, baseAdvance = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Metrics are enough to decide where a character goes; the rendered glyph is fetched below
    // only for one that can meet the clip.
    const Glyph& m = f.MetricsOf(s[i]);
    // Each position is worked out from the start of the text, so rounding errors don't add up
    // along a slanted baseline.
    const long px = std::lround(x + pen * cs), py = std::lround(y + pen * sn);
    // In slanted text, or with no base before it, a mark is drawn at its own pen position like any
    // other character.
    const bool overBase = m.mark && hasBase && f.angle == 0;
    if (overBase && reaches(std::lround(x) + basePen, py)) {
      // Centred over its base; a mark above is raised as far as the base rises above the
      // lower-case letters the faces place their marks for.
      const Glyph& g = f.GlyphOf(s[i]);
      // top - height is how far the bottom of the ink lies above the baseline. An accent with top
      // 12 and height 3 gives 9, so it is above; a cedilla with top 0 and height 3 gives -3 and is
      // not lifted.
      const bool above = g.top - g.height >= 0;
      // If the base's ink rises 9 pixels and the letter x rises 6, the mark goes up 3. A base
      // lower than x leaves it where the face put it.
      const int lift = above ? std::max(0, f.GlyphOf(base).top - f.GlyphOf(U'x').top) : 0;
      if (g.width > 0)
        BlendGlyph(c, g, int(std::lround(x)) + basePen + (baseAdvance - g.width) / 2, int(py) - g.top - lift, color);
    } else if (!overBase && reaches(px, py)) {
      const Glyph& g = f.GlyphOf(s[i]);
      if (g.width > 0) BlendGlyph(c, g, int(px) + g.left, int(py) - g.top, color);
    }
    // Marks leave the base as it is, so several in a row are each centred over the same letter.
    if (!m.mark) {
      base = s[i];
      hasBase = true;
      basePen = pen;
      baseAdvance = m.advance;
    }
    pen += adv[i];
  }
  // Drawn last, as one bar over the summed advances, so spaces and gaps between letters are
  // covered too.
  if (lines) DrawLines(c, f, x, y, pen);
}

// Draws a line already laid out into pieces, each with its own offset from the line's start.
// Left-to-right pieces go through DrawGlyphs; right-to-left ones carry shaped glyphs, already in
// visual order, which are placed one by one.
void DrawBidi(const Canvas& c, const FontFace& f, double x, double y, const std::u32string& s, const BidiLine& line) {
  const uint32_t color = ColorrefToBgra(c.Resolve(c.dc.s.textColor));
  const double cs = std::cos(f.angle), sn = -std::sin(f.angle);
  for (const BidiPiece& piece : line.pieces) {
    if (!piece.rtl) {
      // DrawGlyphs counts its advances from zero, so it gets the slice that matches the piece's
      // characters.
      const auto from = ptrdiff_t(piece.from), to = ptrdiff_t(piece.to);
      DrawGlyphs(c, f, x + piece.x * cs, y + piece.x * sn, s.substr(piece.from, piece.to - piece.from),
                 std::vector<int>(line.advances.begin() + from, line.advances.begin() + to), false);
      continue;
    }
    // The pieces stand in visual positions, so the pen restarts from the piece's offset instead of
    // running on from the one before.
    int pen = piece.x;
    for (const ShapedGlyph& g : piece.glyphs) {
      const double u = pen + g.dx, v = g.dy;  // along the baseline, and up from it
      const long px = std::lround(x + u * cs - v * sn), py = std::lround(y + u * sn - v * cs);
      if (g.glyph->width > 0) BlendGlyph(c, *g.glyph, int(px) + g.glyph->left, int(py) - g.glyph->top, color);
      pen += g.advance;
    }
  }
  // One underline or strike-out for the whole line, so it has no breaks where the direction
  // changes.
  DrawLines(c, f, x, y, line.width);
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

template <typename Char>
HFONT CreateFontT(const LOGFONTT<Char>* log) {
  if (!log) return nullptr;
  auto f = std::make_shared<Font>();
  f->ofPlay = FontPlayScope::Open();
  // The fields before the name are laid out alike in both LOGFONT forms and are copied as a block;
  // only the name depends on the character type.
  std::memcpy(static_cast<void*>(&f->log), log, offsetof(LOGFONTW, lfFaceName));
  for (int i = 0; i < LF_FACESIZE - 1 && log->lfFaceName[i]; ++i) f->log.lfFaceName[i] = char16_t(log->lfFaceName[i]);
  // The copy above widened byte by byte, which is right for ASCII alone. The name is decoded
  // afresh, and the array is cleared first because the result can be shorter: two UTF-8 bytes may
  // become one unit.
  if constexpr (sizeof(Char) == 1) {  // the face name is UTF-8
    const char* name = log->lfFaceName;
    // strnlen stops at the array's end, so a name that fills it without a terminator is not read
    // past.
    const std::u16string wide = EncodeUtf16(Decode(name, strnlen(name, LF_FACESIZE)));
    std::fill(std::begin(f->log.lfFaceName), std::end(f->log.lfFaceName), u'\0');
    // At most LF_FACESIZE - 1 units are copied, which leaves the last one as the terminator.
    std::copy_n(wide.begin(), std::min<size_t>(wide.size(), LF_FACESIZE - 1), f->log.lfFaceName);
  }
  // Nothing is looked up yet: an unknown face name still gives a handle, and the face is chosen
  // when FaceOf first needs it.
  return static_cast<HFONT>(Insert(f));
}

template <typename Char>
HFONT CreateFontFromArgs(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline,
                         DWORD strike, DWORD charset, DWORD outp, DWORD clipp, DWORD quality, DWORD pitch,
                         const Char* face) {
  LOGFONTT<Char> log;
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = esc;
  log.lfOrientation = orient;
  log.lfWeight = weight;
  log.lfItalic = BYTE(italic);
  log.lfUnderline = BYTE(underline);
  log.lfStrikeOut = BYTE(strike);
  log.lfCharSet = BYTE(charset);
  log.lfOutPrecision = BYTE(outp);
  log.lfClipPrecision = BYTE(clipp);
  log.lfQuality = BYTE(quality);
  log.lfPitchAndFamily = BYTE(pitch);
  // A null face copies nothing, and a longer name is cut to LF_FACESIZE - 1 characters.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) log.lfFaceName[i] = face[i];
  return CreateFontT(&log);
}

// Measures the text, finds the start of its baseline from the alignment and angle, paints the
// backgrounds, then draws the glyphs and moves the current position if asked. The order matters:
// backgrounds painted after the glyphs would cover them.
BOOL ExtTextOutCore(HDC h, int x, int y, UINT options, const RECT* rect, const std::u32string& s, const INT* dx) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  FontPlayScope::Trim();
  Canvas c(*dc);
  const FontFace& f = FaceOf(*dc);
  DcState& st = dc->s;
  const std::vector<int> adv = Advances(*dc, f, s, dx);
  // With a spacing array the caller places every character itself, in the order given.
  std::optional<BidiLine> bidi;
  if (!dx && NeedsBidi(s, options & ETO_RTLREADING)) bidi = LayOutBidi(f, s, options & ETO_RTLREADING, adv, st.charExtra);
  int width = 0;
  for (int a : adv) width += a;
  // The laid-out width replaces the plain sum, since shaping can change the advances.
  if (bidi) width = bidi->width;
  // With TA_UPDATECP the text starts at the DC's current position and the x and y passed in are
  // ignored.
  if (st.textAlign & TA_UPDATECP) {
    x = st.position.x;
    y = st.position.y;
  }
  const POINT ref = c.Map(x, y);
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8).
  // Each is therefore used as a mask and the result compared as a whole; testing the single bits
  // would take centred text for right-aligned.
  const UINT halign = st.textAlign & TA_CENTER, valign = st.textAlign & TA_BASELINE;
  const int along = halign == TA_RIGHT ? -width : halign == TA_CENTER ? -width / 2 : 0;
  // How far the baseline lies below the reference point. With an ascent of 11, a descent of 3 and
  // y = 100, top alignment puts it at 111, bottom alignment at 97 and baseline alignment at 100.
  const int down = valign == TA_BASELINE ? 0 : valign == TA_BOTTOM ? -f.descent : f.ascent;
  const double cs = std::cos(f.angle), sn = -std::sin(f.angle);
  // The shift is made along and across the slanted baseline, so the text turns about the reference
  // point.
  const double bx = ref.x + along * cs - down * sn, by = ref.y + along * sn + down * cs;

  // Painted whatever the length of the text, so an empty string with ETO_OPAQUE is a plain
  // rectangle fill.
  if (rect && (options & ETO_OPAQUE))
    PaintRect(c, Paint::Color(c, st.bkColor), R2_COPYPEN, c.MapRect(rect->left, rect->top, rect->right, rect->bottom));
  // A copy takes the narrower clip, and c keeps the DC's own.
  Canvas clipped = c;
  if (rect && (options & ETO_CLIPPED))
    clipped.clip = Region::Combine(c.clip, Region(c.MapRect(rect->left, rect->top, rect->right, rect->bottom)), RGN_AND);
  // The background of the text cells is skipped when the opaque rectangle has already been filled
  // with the same colour.
  if (st.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
    FillAlong(clipped, f, bx, by, 0, width, -f.ascent, f.height, Paint::Color(c, st.bkColor));
  if (bidi) DrawBidi(clipped, f, bx, by, s, *bidi);
  else DrawGlyphs(clipped, f, bx, by, s, adv);
  // Left-aligned text leaves the position at its end, right-aligned text at its start, and centred
  // text leaves it alone, so successive calls join up.
  if (st.textAlign & TA_UPDATECP) st.position.x += halign == TA_RIGHT ? -width : halign == TA_CENTER ? 0 : width;
  return TRUE;
}

template <typename Char>
BOOL GetTextMetricsT(HDC h, TEXTMETRICT<Char>* out) {
  auto dc = GetDc(h);
  if (!dc || !out) return FALSE;
  const FontFace& f = FaceOf(*dc);
  TEXTMETRICT<Char> tm;
  tm.tmHeight = f.height;
  tm.tmAscent = f.ascent;
  tm.tmDescent = f.descent;
  tm.tmInternalLeading = f.internalLeading;
  tm.tmExternalLeading = f.externalLeading;
  tm.tmAveCharWidth = f.aveCharWidth;
  tm.tmMaxCharWidth = f.maxCharWidth;
  tm.tmWeight = f.weight;
  tm.tmItalic = f.italic;
  tm.tmUnderlined = f.underline;
  tm.tmStruckOut = f.strikeOut;
  tm.tmPitchAndFamily = f.pitchAndFamily;
  tm.tmCharSet = f.charSet;
  tm.tmFirstChar = Char(0x20);
  // The narrow record holds the last character in one byte, where 0xFFFC would be cut to 0xFC.
  tm.tmLastChar = Char(sizeof(Char) == 1 ? 0x7F : 0xFFFC);
  tm.tmDefaultChar = Char(sizeof(Char) == 1 ? 0x1F : 0x1F);
  tm.tmBreakChar = Char(0x20);
  *out = tm;
  return TRUE;
}

BOOL ExtentCore(HDC h, const std::u32string& s, int maxExtent, int* fit, int* dx, SIZE* out) {
  auto dc = GetDc(h);
  if (!dc || !out) return FALSE;
  const FontFace& f = FaceOf(*dc);
  std::vector<int> adv = Advances(*dc, f, s);
  // Text that needs reordering is measured with the advances it is drawn with, so extents agree
  // with ExtTextOut.
  if (NeedsBidi(s, false)) adv = LayOutBidi(f, s, false, adv, dc->s.charExtra).advances;
  int total = 0, fitted = 0;
  for (size_t i = 0; i < adv.size(); ++i) {
    total += adv[i];
    // Running totals for the whole string, not just the part that fits, so dx needs an entry for
    // each code point.
    if (dx) dx[i] = total;
    // With advances 5, 6 and 7 and a limit of 12 the totals are 5, 11 and 18, so two characters
    // fit. Without fit the limit has no effect, and the size returned covers the whole string
    // either way.
    if (fit && total <= maxExtent) fitted = int(i) + 1;
  }
  if (fit) *fit = fitted;
  *out = {total, f.height};
  return TRUE;
}

template <typename Char>
BOOL CharWidths(HDC h, UINT first, UINT last, INT* out) {
  auto dc = GetDc(h);
  // last < first is tested before the subtraction, which is unsigned and would wrap. Both ends of
  // the range count, so out needs last - first + 1 entries.
  if (!dc || !out || last < first || last - first > 0x10000 || last > 0x10FFFF) return FALSE;
  const FontFace& f = FaceOf(*dc);
  // These are the face's own advances; the DC's extra character spacing is not added.
  for (UINT c = first; c <= last; ++c) out[c - first] = f.Advance(char32_t(c));
  return TRUE;
}

template <typename Char>
int TextFace(HDC h, int size, Char* out) {
  auto dc = GetDc(h);
  if (!dc) return 0;
  // The name is the one the font was created with, not that of the face found for it.
  const LOGFONTW& log = dc->s.font->log;
  // A name that fills the array without a terminator ends at the array's end.
  const size_t length = size_t(std::find(log.lfFaceName, log.lfFaceName + LF_FACESIZE, u'\0') - log.lfFaceName);
  const std::u32string name = Decode(log.lfFaceName, length);
  std::basic_string<Char> text;
  if constexpr (sizeof(Char) == 1) text = EncodeUtf8(name);
  else text = EncodeUtf16(name);
  // Without a buffer the answer is the size needed, terminator included: 7 for "Tahoma".
  if (!out) return int(text.size()) + 1;
  if (size <= 0) return 0;
  // Room is kept for the terminator, which the result doesn't count: "Tahoma" with a size of 4
  // gives "Tah" and returns 3.
  const size_t n = std::min(text.size(), size_t(size - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return int(n);
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* log) { return CreateFontT(log); }
HFONT CreateFontIndirectW(const LOGFONTW* log) { return CreateFontT(log); }
HFONT CreateFontA(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                  DWORD charset, DWORD outp, DWORD clipp, DWORD quality, DWORD pitch, const char* face) {
  return CreateFontFromArgs(height, width, esc, orient, weight, italic, underline, strike, charset, outp, clipp, quality,
                            pitch, face);
}
HFONT CreateFontW(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                  DWORD charset, DWORD outp, DWORD clipp, DWORD quality, DWORD pitch, const char16_t* face) {
  return CreateFontFromArgs(height, width, esc, orient, weight, italic, underline, strike, charset, outp, clipp, quality,
                            pitch, face);
}

UINT SetTextAlign(HDC h, UINT align) {
  auto dc = GetDc(h);
  // The old setting is returned, so a caller can put it back; GDI_ERROR stands for a bad DC.
  return dc ? std::exchange(dc->s.textAlign, align) : UINT(GDI_ERROR);
}
UINT GetTextAlign(HDC h) {
  auto dc = GetDc(h);
  return dc ? dc->s.textAlign : UINT(GDI_ERROR);
}
int SetTextCharacterExtra(HDC h, int extra) {
  auto dc = GetDc(h);
  // Extra spacing may be negative, so failure is reported as the lowest int instead of -1 or 0.
  return dc ? std::exchange(dc->s.charExtra, extra) : int(0x80000000);
}
int GetTextCharacterExtra(HDC h) {
  auto dc = GetDc(h);
  return dc ? dc->s.charExtra : int(0x80000000);
}

BOOL TextOutA(HDC h, int x, int y, const char* t, int n) {
  // A negative length is refused before the cast to size_t, which would make it enormous. Null
  // text passes when the length is 0.
  return n >= 0 && (t || n == 0) ? ExtTextOutCore(h, x, y, 0, nullptr, Decode(t, size_t(n)), nullptr) : FALSE;
}
BOOL TextOutW(HDC h, int x, int y, const char16_t* t, int n) {
  return n >= 0 && (t || n == 0) ? ExtTextOutCore(h, x, y, 0, nullptr, Decode(t, size_t(n)), nullptr) : FALSE;
}

// With a spacing array the characters are decoded one by one, so dx has one entry per
// code point.
BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rect, const char* t, UINT n, const INT* dx) {
  // n is unsigned here, so only null text with a length is refused; null with 0 lets a caller fill
  // the opaque rectangle alone.
  if (!t && n) return FALSE;
  return ExtTextOutCore(h, x, y, options, rect, Decode(t, n), dx);
}
BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rect, const char16_t* t, UINT n, const INT* dx) {
  if (!t && n) return FALSE;
  return ExtTextOutCore(h, x, y, options, rect, Decode(t, n), dx);
}

BOOL GetTextExtentPoint32A(HDC h, const char* t, int n, SIZE* out) {
  // The limit of 0 is never used, as there is no fit to report.
  return n >= 0 && (t || n == 0) ? ExtentCore(h, Decode(t, size_t(n)), 0, nullptr, nullptr, out) : FALSE;
}
BOOL GetTextExtentPoint32W(HDC h, const char16_t* t, int n, SIZE* out) {
  return n >= 0 && (t || n == 0) ? ExtentCore(h, Decode(t, size_t(n)), 0, nullptr, nullptr, out) : FALSE;
}
BOOL GetTextExtentExPointA(HDC h, const char* t, int n, int max, int* fit, int* dx, SIZE* out) {
  return n >= 0 && (t || n == 0) ? ExtentCore(h, Decode(t, size_t(n)), max, fit, dx, out) : FALSE;
}
BOOL GetTextExtentExPointW(HDC h, const char16_t* t, int n, int max, int* fit, int* dx, SIZE* out) {
  return n >= 0 && (t || n == 0) ? ExtentCore(h, Decode(t, size_t(n)), max, fit, dx, out) : FALSE;
}
BOOL GetTextMetricsA(HDC h, TEXTMETRICA* out) { return GetTextMetricsT(h, out); }
BOOL GetTextMetricsW(HDC h, TEXTMETRICW* out) { return GetTextMetricsT(h, out); }
// Char appears in none of CharWidths' parameters, so the caller has to name it.
BOOL GetCharWidth32A(HDC h, UINT first, UINT last, INT* out) { return CharWidths<char>(h, first, last, out); }
BOOL GetCharWidth32W(HDC h, UINT first, UINT last, INT* out) { return CharWidths<char16_t>(h, first, last, out); }
int GetTextFaceA(HDC h, int size, char* out) { return TextFace(h, size, out); }
int GetTextFaceW(HDC h, int size, char16_t* out) { return TextFace(h, size, out); }

}  // namespace win
