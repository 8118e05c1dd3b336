// DrawText: prefixes, tabs, line breaking, ellipses, alignment and DT_CALCRECT.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/TextDraw.h"

namespace win {
using namespace gdi;

namespace {

// One laid-out line. text, source and adv run in parallel, one entry per character, and must keep
// the same length. Ellipsis dots have source -1, as they stand for no original character.
struct Line {
  std::u32string text;
  std::vector<int> source;  // index of every character in the prefix-free text
  std::vector<int> adv;
  int width = 0;
  std::optional<BidiLine> bidi;  // display order, when the line holds right-to-left text
};

// Measures, wraps and shortens lines for one DrawText call. It keeps references to the DC and font
// face, so it must not outlive either.
class Layout {
 public:
  Layout(const Dc& dc, const FontFace& f, UINT format) : dc_(dc), f_(f), format_(format) {
    // With DT_TABSTOP the second byte of the format is the tab size in characters: 4 at an average
    // width of 6 gives 24. Zero falls back to 8, and the minimum of 1 keeps Advance from dividing
    // by zero.
    const int chars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    tab_ = std::max(1, (chars ? chars : 8) * f.aveCharWidth);
  }

  // Fills adv and width of a line, expanding tabs from the line's start, and its display
  // order when it needs one.
  void Measure(Line& line) const {
    line.adv.resize(line.text.size());
    int x = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
      // The running x is passed in because a tab's width depends on where it starts.
      line.adv[i] = Advance(line.text[i], x);
      x += line.adv[i];
    }
    line.width = x;
    line.bidi.reset();
    if (!NeedsBidi(line.text, rtl())) return;
    line.bidi = LayOutBidi(f_, Shown(line.text), rtl(), line.adv, dc_.s.charExtra);
    // The bidi layout settles its own advances and width, which replace the simple ones so that
    // wrapping, alignment and drawing agree.
    line.adv = line.bidi->advances;
    line.width = line.bidi->width;
  }

  bool rtl() const { return format_ & DT_RTLREADING; }

  // Tabs are drawn as blanks.
  static std::u32string Shown(std::u32string s) {
    // One character replaces another, so indices into the line stay valid for the result.
    std::replace(s.begin(), s.end(), U'\t', U' ');
    return s;
  }

  int Advance(char32_t c, int x) const {
    // Reaches the next multiple of the tab size: with 40, a tab at x = 50 is 30 wide, and one
    // exactly at 40 is a full 40.
    if (c == U'\t' && (format_ & DT_EXPANDTABS)) return (x / tab_ + 1) * tab_ - x;
    if (c == U'\r' || c == U'\n') return 0;
    const Glyph& g = f_.MetricsOf(c);
    // Combining marks take no width and no extra character spacing, as they sit on the character
    // before them.
    return g.mark ? 0 : g.advance + dc_.s.charExtra;
  }

  int Width(const std::u32string& s) const {
    int x = 0;
    for (char32_t c : s) x += Advance(c, x);
    return x;
  }

  // Breaks one paragraph into lines no wider than `width` where words allow.
  void Wrap(const std::u32string& p, const std::vector<int>& src, int width, std::vector<Line>& out) const {
    // Right-to-left text breaks where its shaped widths say.
    std::vector<int> shaped;
    if (NeedsBidi(p, rtl())) {
      Line whole{p, src, {}, 0, {}};
      Measure(whole);
      shaped = std::move(whole.adv);
    }
    size_t start = 0;
    // The body runs at least once, so an empty paragraph still yields one empty line and keeps its
    // height.
    do {
      int x = 0;
      size_t i = start, space = std::u32string::npos, end, next;
      for (; i < p.size(); ++i) {
        // Tabs are measured again even in shaped text, since their width depends on the position
        // within this line and not in the paragraph.
        const int w = shaped.empty() || p[i] == U'\t' ? Advance(p[i], x) : shaped[i];
        // The first character is taken however narrow the width is; without i > start the loop
        // could stop advancing.
        if (x + w > width && i > start) break;
        if (p[i] == U' ') space = i;
        x += w;
      }
      if (i == p.size()) {
        end = next = p.size();
      } else if (p[i] == U' ') {
        end = i;
        next = i + 1;
      } else if (space != std::u32string::npos) {
        // Goes back to the last blank that fitted. With 10-pixel characters and width 45, "ab cd
        // ef" overflows at 'd', so the line is "ab" and the next starts at 'c'.
        end = space;
        next = space + 1;
      } else if (format_ & DT_EDITCONTROL) {
        end = next = i;  // a word wider than the line breaks between characters
      } else {
        end = p.find(U' ', i);  // otherwise it overflows
        if (end == std::u32string::npos) end = p.size();
        // When no blank follows, next lies one past the end, which the loop conditions accept as
        // finished.
        next = end + 1;
      }
      size_t trimmed = end;
      while (trimmed > start && p[trimmed - 1] == U' ') --trimmed;
      Line line{p.substr(start, trimmed - start), std::vector<int>(src.begin() + start, src.begin() + trimmed), {}, 0, {}};
      Measure(line);
      out.push_back(std::move(line));
      // Further blanks at the break are skipped too, so a wrapped line does not start with the gap
      // between words.
      start = next;
      while (start < p.size() && p[start] == U' ' && i != p.size()) ++start;
    } while (start < p.size());
  }

  // Shortens a line that is wider than `width` with "...".
  void Ellipsize(Line& line, int width) const {
    if (line.width <= width || !(format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) return;
    const std::u32string dots = U"...";
    const int dots_w = Width(dots);
    std::u32string tail;
    std::vector<int> tail_src;
    // Keeps the last path component, separator included, and cuts before it. Without a separator
    // the tail stays empty and the text is cut at its end.
    if (format_ & DT_PATH_ELLIPSIS) {
      const size_t sep = line.text.find_last_of(U"\\/");
      if (sep != std::u32string::npos) {
        tail = line.text.substr(sep);
        tail_src.assign(line.source.begin() + sep, line.source.end());
      }
    }
    // With width 100, dots 12 and tail 30, the head gets 58. A negative budget keeps no head,
    // leaving just the dots and tail, which may still be too wide.
    const int budget = width - dots_w - Width(tail);
    size_t keep = 0;
    for (int x = 0; keep < line.text.size() - tail.size(); ++keep) {
      const int w = line.adv[keep];
      if (x + w > budget) break;
      x += w;
    }
    if ((format_ & DT_WORD_ELLIPSIS) && !(format_ & DT_PATH_ELLIPSIS)) {
      // The search includes position keep, so a cut landing exactly on a blank keeps the whole
      // word before it. If the first word is already too long, it is cut between characters.
      const size_t space = keep < line.text.size() ? line.text.rfind(U' ', keep) : std::u32string::npos;
      if (space != std::u32string::npos && space > 0) keep = space;
      while (keep > 0 && line.text[keep - 1] == U' ') --keep;
    }
    Line out{line.text.substr(0, keep) + dots + tail,
             std::vector<int>(line.source.begin(), line.source.begin() + keep), {}, 0, {}};
    out.source.insert(out.source.end(), 3, -1);
    out.source.insert(out.source.end(), tail_src.begin(), tail_src.end());
    // Measured afresh, since tab widths and display order depend on the whole line.
    Measure(out);
    line = std::move(out);
  }

 private:
  const Dc& dc_;
  const FontFace& f_;
  UINT format_;
  int tab_;
};

// Removes '&' prefixes ("&&" is a literal '&'); returns the index of the underlined
// character in the result, or -1.
int StripPrefixes(std::u32string& s) {
  std::u32string out;
  int underline = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == U'&' && i + 1 < s.size()) {
      ++i;
      // Only the first prefix is underlined: "a&bc" gives "abc" and 1, while "&&x" gives "&x" and
      // -1. A lone '&' at the end is dropped.
      if (s[i] != U'&' && underline < 0) underline = int(out.size());
    } else if (s[i] == U'&') {
      continue;
    }
    out += s[i];
  }
  s = std::move(out);
  return underline;
}

template <typename Char>
void WriteBack(Char* buffer, int count, size_t original, const std::u32string& text) {
  std::basic_string<Char> encoded;
  if constexpr (sizeof(Char) == 1) encoded = EncodeUtf8(text);
  else encoded = EncodeUtf16(text);
  // Never past the caller's string: its own characters (and terminator, when it had one).
  const size_t room = original;
  const size_t n = std::min(encoded.size(), room);
  std::copy_n(encoded.begin(), n, buffer);
  // Shorter text is terminated inside the caller's string: 7 units over 10 put the zero at index
  // 7. Text of full length gets one only for a negative count, where the string already had a
  // terminator in that place.
  if (n < room || count < 0) buffer[n] = 0;
}

// Decodes the text, strips prefixes, splits it into lines and shortens them. It then either
// reports the size for DT_CALCRECT or draws. Null text is accepted only with a count of 0.
template <typename Char>
int DrawTextT(HDC h, const Char* text, int count, RECT* rect, UINT format) {
  auto dc = GetDc(h);
  if (!dc || !rect || (!text && count != 0)) return 0;
  FontPlayScope::Trim();
  size_t length = count >= 0 ? size_t(count) : 0;
  if (count < 0)
    while (text[length]) ++length;
  std::u32string s = Decode(text, length);
  int underline = -1;
  if (!(format & DT_NOPREFIX)) {
    underline = StripPrefixes(s);
    // The prefixes are still removed; only the underline is dropped.
    if (format & DT_HIDEPREFIX) underline = -1;
  }
  const FontFace& f = FaceOf(*dc);
  const Layout layout(*dc, f, format);
  const int width = rect->right - rect->left;
  std::vector<Line> lines;
  // Indices refer to the text after prefix removal, the same numbering StripPrefixes uses for the
  // underline.
  std::vector<int> src(s.size());
  for (size_t i = 0; i < s.size(); ++i) src[i] = int(i);
  if (format & DT_SINGLELINE) {
    Line line{s, src, {}, 0, {}};
    layout.Measure(line);
    lines.push_back(std::move(line));
  } else {
    size_t start = 0;
    // CR, LF and CRLF each end one line, so a trailing line break adds an empty line at the end.
    while (true) {
      size_t end = s.find_first_of(U"\r\n", start);
      const size_t stop = end == std::u32string::npos ? s.size() : end;
      const std::u32string para = s.substr(start, stop - start);
      const std::vector<int> para_src(src.begin() + start, src.begin() + stop);
      if (format & DT_WORDBREAK) {
        layout.Wrap(para, para_src, width, lines);
      } else {
        Line line{para, para_src, {}, 0, {}};
        layout.Measure(line);
        lines.push_back(std::move(line));
      }
      if (end == std::u32string::npos) break;
      if (s[end] == U'\r' && end + 1 < s.size() && s[end + 1] == U'\n') ++end;
      start = end + 1;
    }
  }
  bool shortened = false;
  for (Line& line : lines) {
    const size_t before = line.text.size();
    const int w = line.width;
    layout.Ellipsize(line, width);
    // The width is compared as well, because dots can replace exactly as many characters as they
    // add.
    shortened |= line.text.size() != before || line.width != w;
  }
  if (shortened && (format & DT_MODIFYSTRING) && lines.size() == 1)
    WriteBack(const_cast<Char*>(text), count, length, lines[0].text);

  const int line_height = f.height + ((format & DT_EXTERNALLEADING) ? f.externalLeading : 0);
  const int total = line_height * int(lines.size());
  int max_width = 0;
  for (const Line& line : lines) max_width = std::max(max_width, line.width);
  if (format & DT_CALCRECT) {
    // Only right and bottom change, and nothing is drawn. Vertical alignment plays no part in this
    // result.
    rect->right = rect->left + max_width;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = (rect->top + rect->bottom - line_height) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - line_height;
  }
  // With vertical alignment the result runs from the rectangle's top to the bottom of the line: a
  // 20-high line centred in 0 to 100 starts at 40 and returns 60.
  const int result = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top + line_height : total;

  Canvas c(*dc);
  if (!(format & DT_NOCLIP))
    c.clip = Region::Combine(c.clip, Region(c.MapRect(rect->left, rect->top, rect->right, rect->bottom)), RGN_AND);
  const Paint ink = Paint::Color(c, dc->s.textColor), paper = Paint::Color(c, dc->s.bkColor);
  for (const Line& line : lines) {
    const int x = (format & DT_RIGHT)    ? rect->right - line.width
                  : (format & DT_CENTER) ? (rect->left + rect->right - line.width) / 2
                                         : rect->left;
    const POINT at = c.Map(x, y);
    const double base_y = at.y + f.ascent;
    // The background goes first, or it would cover the glyphs.
    if (dc->s.bkMode == OPAQUE) FillAlong(c, f, at.x, base_y, 0, line.width, -f.ascent, f.height, paper);
    if (!(format & DT_PREFIXONLY)) {
      const std::u32string shown = Layout::Shown(line.text);
      if (line.bidi) DrawBidi(c, f, at.x, base_y, shown, *line.bidi);
      else DrawGlyphs(c, f, at.x, base_y, shown, line.adv);
    }
    // In bidi lines the logical order does not give screen positions, so the underline takes its
    // left edge from the display cells.
    const std::vector<CharCell> cells = line.bidi && underline >= 0 ? line.bidi->Cells() : std::vector<CharCell>();
    int pen = 0;
    for (size_t i = 0; i < line.text.size(); ++i) {
      // Matching by source index finds the character even after wrapping or shortening. This runs
      // outside the glyph test, so DT_PREFIXONLY still draws the underline.
      if (underline >= 0 && line.source[i] == underline)
        FillAlong(c, f, at.x, base_y, cells.empty() ? pen : cells[i].left, line.adv[i], f.underlinePosition,
                  f.underlineThickness, ink);
      pen += line.adv[i];
    }
    y += line_height;
  }
  return result;
}

}  // namespace

int DrawTextA(HDC h, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextT(h, text, count, rect, format);
}
int DrawTextW(HDC h, const char16_t* text, int count, RECT* rect, UINT format) {
  return DrawTextT(h, text, count, rect, format);
}

}  // namespace win
