// Fonts, metrics, text output and DrawText layout.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

namespace {

// Makes a font whose height sign matters: a negative one sets the em height, a positive one the
// cell height. The escapement is in tenths of a degree, so 900 stands text upright. The caller
// owns the handle; handing it to a TextDc passes that duty on.
HFONT Font(int height, const char* face = "Tahoma", int weight = FW_NORMAL, int escapement = 0) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Measures with whatever font and character spacing the DC has at that moment, so the same string
// can give another width after SetTextCharacterExtra.
SIZE Extent(HDC dc, const char* s) {
  SIZE size{};
  GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &size);
  return size;
}

// The bounding box of pixels that are not white.
RECT Ink(const Dib& dib) {
  // Starts inside out, left at the width and right at 0. An all-white bitmap therefore returns
  // left greater than right, which callers can tell from real ink with left < right.
  RECT r{dib.width, dib.height, 0, 0};
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x)
      if (GetPixel(dib.dc, x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        // Right and bottom are exclusive: a single pixel at x = 4 gives left 4 and right 5, a
        // width of 1.
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

// A white bitmap with a font selected, ready for Ink. It owns the font: the default argument is
// evaluated anew for each construction, so no two objects share one. Its destructor runs before
// that of Dib, while the DC can still take the old font back.
struct TextDc : Dib {
  explicit TextDc(int w = 200, int h = 60, HFONT f = Font(-11)) : Dib(w, h, 32), font(f) {
    // Ink counts whatever is not white, so the bitmap has to start white.
    Fill(RGB(255, 255, 255));
    old_font = SelectObject(dc, font);
    // Without this the background of each character cell would be painted along with the glyph.
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextDc() {
    // The font must leave the DC before it is deleted; GDI does not allow deleting an object that
    // is still selected.
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  HFONT font;
  HGDIOBJ old_font;
};

}  // namespace

// Internal leading is the part of the cell above the em, so taking it from the height gives back
// the requested 11 pixels. The full height depends on the face and is only held to 12 to 14.
TEST(Text, MetricsFollowTheCharacterHeight) {
  TextDc t;
  TEXTMETRICA tm;
  ASSERT_EQ(GetTextMetricsA(t.dc, &tm), TRUE);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);  // -11: an 11-pixel em
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 14);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  TextDc cell(200, 60, Font(20));  // positive: the cell height
  GetTextMetricsA(cell.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);
  char face[LF_FACESIZE];
  // The count is the six letters of "Tahoma", without the terminator.
  EXPECT_EQ(GetTextFaceA(t.dc, sizeof face, face), 6);
  EXPECT_STREQ(face, "Tahoma");
  TextDc bold(200, 60, Font(-11, "Arial", FW_BOLD));
  GetTextMetricsA(bold.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GT(Extent(bold.dc, "Hello world").cx, Extent(t.dc, "Hello world").cx);
  TextDc mono(200, 60, Font(-12, "Courier New"));
  // In a fixed-pitch face the narrowest and widest letters advance equally.
  EXPECT_EQ(Extent(mono.dc, "iiii").cx, Extent(mono.dc, "WWWW").cx);
}

TEST(Text, ExtentsAddUpCharacterWidths) {
  TextDc t;
  const char* s = "Quorvex 42";
  // One entry for each code from 0 to 127, both ends included, so an ASCII character is its own
  // index.
  INT widths[128];
  ASSERT_EQ(GetCharWidth32A(t.dc, 0, 127, widths), TRUE);
  int sum = 0;
  for (const char* p = s; *p; ++p) sum += widths[int(*p)];
  const SIZE size = Extent(t.dc, s);
  EXPECT_EQ(size.cx, sum);
  TEXTMETRICA tm;
  GetTextMetricsA(t.dc, &tm);
  EXPECT_EQ(size.cy, tm.tmHeight);
  int fit = 0, dx[10];
  SIZE ex;
  // The limit is exactly the width of "Qu", so two characters fit: reaching the limit still
  // counts. The running widths in dx are filled for all ten characters regardless, which is why
  // dx[9] equals the whole sum.
  GetTextExtentExPointA(t.dc, s, 10, widths[int('Q')] + widths[int('u')], &fit, dx, &ex);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[9], sum);
  SIZE wide;
  GetTextExtentPoint32W(t.dc, u"Quorvex 42", 10, &wide);
  EXPECT_EQ(wide.cx, sum);
  SetTextCharacterExtra(t.dc, 2);
  // The extra space follows each character, the last one too: 10 characters times 2 pixels is 20.
  EXPECT_EQ(Extent(t.dc, s).cx, sum + 20);
  EXPECT_EQ(GetTextExtentPoint32A(t.dc, s, -1, &ex), FALSE);
  EXPECT_EQ(GetTextExtentPoint32A(nullptr, s, 3, &ex), FALSE);
}

TEST(Text, TextOutDrawsInsideItsCellWithTheAlignmentAsked) {
  TextDc t;
  SetTextColor(t.dc, RGB(0, 0, 0));
  const SIZE size = Extent(t.dc, "Hello");
  ASSERT_EQ(TextOutA(t.dc, 10, 5, "Hello", 5), TRUE);
  RECT ink = Ink(t);
  // Bounds instead of exact columns, since a glyph may leave blank pixels at the edges of its
  // cell.
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  t.Fill(RGB(255, 255, 255));
  // The point now names the bottom right corner of the text, so the ink has to lie left of 100 and
  // above 40.
  SetTextAlign(t.dc, TA_RIGHT | TA_BOTTOM);
  TextOutA(t.dc, 100, 40, "Hello", 5);
  ink = Ink(t);
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.left, 100 - size.cx);
  EXPECT_LE(ink.bottom, 40);
  // With TA_UPDATECP the coordinates given to TextOutA are ignored: text starts at the current
  // position, which then moves right by the text's width while y stays at 3.
  SetTextAlign(t.dc, TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(t.dc, 3, 3, nullptr);
  TextOutA(t.dc, 0, 0, "Hello", 5);
  POINT cp;
  GetCurrentPositionEx(t.dc, &cp);
  EXPECT_EQ(cp, (POINT{3 + size.cx, 3}));
  // Opaque backgrounds fill the whole cell.
  SetTextAlign(t.dc, TA_LEFT | TA_TOP);
  t.Fill(RGB(255, 255, 255));
  SetBkMode(t.dc, OPAQUE);
  SetBkColor(t.dc, RGB(0, 255, 0));
  TextOutA(t.dc, 0, 0, "Hi", 2);
  // The cell's bottom edge is exclusive: row size.cy - 1 has the background colour and row size.cy
  // is untouched.
  EXPECT_EQ(GetPixel(t.dc, 0, size.cy - 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(t.dc, 0, size.cy), RGB(255, 255, 255));
}

TEST(Text, ExtTextOutOpaquesAndClips) {
  TextDc t;
  RECT r{20, 10, 30, 30};
  SetBkColor(t.dc, RGB(0, 0, 255));
  // The text starts at x = 0, well left of the rectangle, and runs on through it. Filling and
  // clipping together must leave ink in exactly the rectangle, no more and no less.
  ASSERT_EQ(ExtTextOutA(t.dc, 0, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr), TRUE);
  EXPECT_EQ(GetPixel(t.dc, 20, 10), RGB(0, 0, 255));
  const RECT ink = Ink(t);
  EXPECT_EQ(ink, r);  // glyphs left of the rectangle were clipped away
  t.Fill(RGB(255, 255, 255));
  // Each entry is the distance to the next character's origin, so the three letters start at 0, 30
  // and 60. From the first to the last that is at least 60 pixels of ink.
  const INT dx[3] = {30, 30, 30};
  ExtTextOutW(t.dc, 0, 0, 0, nullptr, u"III", 3, dx);
  const RECT spaced = Ink(t);
  EXPECT_GE(spaced.right - spaced.left, 60);
}

// Turned by 90 degrees, the text runs up from y = 90 and its lines stack to the right of x = 20.
// The measured width therefore bounds the height of the ink and the measured height its width,
// with one pixel of slack on each side.
TEST(Text, RotatedTextDrawsInsideTheRotatedBox) {
  TextDc t(100, 100, Font(-14, "Arial", FW_NORMAL, 900));  // 90 degrees: upwards
  SetTextColor(t.dc, RGB(0, 0, 0));
  const SIZE size = Extent(t.dc, "Rotate");
  ASSERT_EQ(TextOutA(t.dc, 20, 90, "Rotate", 6), TRUE);
  const RECT ink = Ink(t);
  // Must come first: an empty box, with left and top at 100 and right and bottom at 0, would pass
  // the four bounds below.
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, 19);
  EXPECT_LE(ink.right, 20 + size.cy + 1);
  EXPECT_LE(ink.bottom, 91);
  EXPECT_GE(ink.top, 90 - size.cx - 1);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);  // tall, not wide
}

// DT_CALCRECT draws nothing: it moves the rectangle's right and bottom to enclose the text and
// keeps the top left corner. The return value is the text's height, so each layout is compared
// with widths from Extent and multiples of one line's height.
TEST(Text, DrawTextCalcRectMatchesExtentsForEachLayout) {
  TextDc t;
  TEXTMETRICA tm;
  GetTextMetricsA(t.dc, &tm);
  const int line = tm.tmHeight;
  // Single line: the width of the text.
  RECT r{5, 5, 500, 5};
  EXPECT_EQ(DrawTextA(t.dc, "Find Complete", -1, &r, DT_CALCRECT | DT_SINGLELINE), line);
  EXPECT_EQ(r, (RECT{5, 5, 5 + Extent(t.dc, "Find Complete").cx, 5 + line}));
  // Explicit line breaks.
  r = {0, 0, 500, 0};
  // "\r\n" is one break, giving two lines and not three; the wider line sets the right edge.
  EXPECT_EQ(DrawTextA(t.dc, "one\r\nthree", -1, &r, DT_CALCRECT), 2 * line);
  EXPECT_EQ(r.right, Extent(t.dc, "three").cx);
  // Word wrapping at the rectangle's width; words wider than it stay whole.
  const int width = Extent(t.dc, "alpha beta").cx;
  r = {0, 0, width, 0};
  // The rectangle holds "alpha beta" exactly, so the four words make two lines. The space at the
  // break adds nothing to the width.
  EXPECT_EQ(DrawTextA(t.dc, "alpha beta alpha beta", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * line);
  EXPECT_EQ(r.right, width);
  r = {0, 0, 10, 0};
  DrawTextA(t.dc, "unbreakable", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.right, Extent(t.dc, "unbreakable").cx);
  // Still one line: the rectangle widens past its 10 pixels to hold the word.
  EXPECT_EQ(r.bottom, line);
  r = {0, 0, Extent(t.dc, "unbr").cx, 0};
  DrawTextA(t.dc, "unbreakable", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_GT(r.bottom, line);  // an edit control breaks inside the word
  // Prefixes: '&' vanishes, "&&" stays one '&'.
  r = {0, 0, 500, 0};
  DrawTextA(t.dc, "&Find", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Extent(t.dc, "Find").cx);
  r = {0, 0, 500, 0};
  DrawTextA(t.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Extent(t.dc, "A&B").cx);
  r = {0, 0, 500, 0};
  DrawTextA(t.dc, "A&&B", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, Extent(t.dc, "A&&B").cx);
  // Tabs expand to stops of eight average characters.
  r = {0, 0, 500, 0};
  DrawTextA(t.dc, "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // The "a" is narrower than the first stop, so "b" begins exactly at that stop and adds only its
  // own width.
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + Extent(t.dc, "b").cx);
}

TEST(Text, EllipsesShortenToTheRectangle) {
  TextDc t;
  struct Case {
    UINT flag;
    const char* text;
    const char* want;
    const char* fits;  // what the rectangle is sized for
  } cases[] = {
      {DT_END_ELLIPSIS, "Duplicate images", "Dupli...", "Dupli..."},
      {DT_WORD_ELLIPSIS, "Duplicate images here", "Duplicate...", "Duplicate im..."},
      {DT_PATH_ELLIPSIS, "/home/user/pictures/cat.png", "/home/...//cat.png", "/home/.../cat.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A copy is needed because DT_MODIFYSTRING writes the shortened text back into the buffer.
    std::string buf = c.text;
    RECT r{0, 0, Extent(t.dc, c.fits).cx, 20};
    DrawTextA(t.dc, buf.data(), -1, &r, c.flag | DT_SINGLELINE | DT_MODIFYSTRING | DT_CALCRECT);
    EXPECT_LE(r.right, Extent(t.dc, c.fits).cx);
    EXPECT_GE(r.right, Extent(t.dc, "...").cx);
    EXPECT_EQ(buf.size(), std::strlen(c.text));  // never written past the original
    EXPECT_LE(std::strlen(buf.c_str()), std::strlen(c.text));
    // Going through c_str() stops at the new terminator; the string object keeps its old length,
    // with remains of the original behind it.
    EXPECT_NE(std::string(buf.c_str()).find("..."), std::string::npos) << buf.c_str();
  }
  // The end ellipsis keeps as much as fits.
  std::string buf = "Duplicate images";
  RECT r{0, 0, Extent(t.dc, "Dupli...").cx, 20};
  DrawTextA(t.dc, buf.data(), -1, &r, DT_END_ELLIPSIS | DT_SINGLELINE | DT_MODIFYSTRING);
  // The rectangle is as wide as this result, so the exact fit is accepted.
  EXPECT_STREQ(buf.c_str(), "Dupli...");
  buf = "/home/user/pictures/cat.png";
  r = {0, 0, Extent(t.dc, "/home/.../cat.png").cx, 20};
  DrawTextA(t.dc, buf.data(), -1, &r, DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_MODIFYSTRING);
  // The path form takes its cut from the middle: the start and the file name both survive.
  EXPECT_STREQ(buf.c_str(), "/home/.../cat.png");
  // A string that fits is left alone.
  buf = "cat";
  r = {0, 0, 200, 20};
  DrawTextA(t.dc, buf.data(), 3, &r, DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(buf, "cat");
}

TEST(Text, DrawTextAlignsClipsAndUnderlinesPrefixes) {
  TextDc t(120, 40);
  SetTextColor(t.dc, RGB(0, 0, 0));
  TEXTMETRICA tm;
  GetTextMetricsA(t.dc, &tm);
  RECT r{0, 0, 120, 40};
  const int h = DrawTextA(t.dc, "Mid", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // For vertically centred text the return value runs from the rectangle's top to the text's
  // bottom. With a 13-pixel line that is (40 - 13) / 2 + 13 = 26.
  EXPECT_EQ(h, (40 - tm.tmHeight) / 2 + tm.tmHeight);
  RECT ink = Ink(t);
  const int w = Extent(t.dc, "Mid").cx;
  EXPECT_GE(ink.left, (120 - w) / 2);
  EXPECT_LE(ink.right, (120 + w) / 2 + 1);
  EXPECT_GE(ink.top, (40 - tm.tmHeight) / 2);
  // Ink sees everything drawn so far, so the bitmap is cleared before each new measurement.
  t.Fill(RGB(255, 255, 255));
  DrawTextA(t.dc, "Right", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  ink = Ink(t);
  EXPECT_LE(ink.right, 120);
  EXPECT_GE(ink.left, 120 - Extent(t.dc, "Right").cx);
  // The prefixed character gets an underline below the baseline; DT_HIDEPREFIX drops it.
  t.Fill(RGB(255, 255, 255));
  DrawTextA(t.dc, "&_", -1, &r, DT_SINGLELINE);
  const RECT with_line = Ink(t);
  t.Fill(RGB(255, 255, 255));
  DrawTextA(t.dc, "&_", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  const RECT without = Ink(t);
  EXPECT_GE(with_line.bottom, without.bottom);
  // Equal left edges show that hiding the prefix line does not shift the glyph.
  EXPECT_EQ(without.left, with_line.left);
  t.Fill(RGB(255, 255, 255));
  DrawTextA(t.dc, "&x", -1, &r, DT_SINGLELINE);
  // "x" has no descender, so ink below the baseline can only come from the prefix line.
  EXPECT_GT(Ink(t).bottom, tm.tmAscent);  // the underline lies below the baseline
  // Clipped to the rectangle unless DT_NOCLIP.
  t.Fill(RGB(255, 255, 255));
  RECT small{0, 0, 5, 40};
  DrawTextA(t.dc, "WWWW", -1, &small, DT_SINGLELINE);
  EXPECT_LE(Ink(t).right, 5);
  t.Fill(RGB(255, 255, 255));
  DrawTextA(t.dc, "WWWW", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(t).right, 5);
  // A missing text or rectangle returns a height of 0.
  EXPECT_EQ(DrawTextA(t.dc, nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextA(t.dc, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextW(t.dc, u"\xD800x", 2, &r, DT_CALCRECT), tm.tmHeight);  // lone surrogate: no crash
}

TEST(Text, GlyphsBlendIntoPalettedAndMonochromeBitmaps) {
  std::vector<RGBQUAD> grey(256);
  // Entry i is grey level i, so a blend of black text and white ground has a palette entry for
  // each shade.
  for (int i = 0; i < 256; ++i) grey[size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
  Dib pal(40, 20, 8, grey);
  pal.Fill(RGB(255, 255, 255));
  HFONT f = Font(-14);
  SelectObject(pal.dc, f);
  SetBkMode(pal.dc, TRANSPARENT);
  TextOutA(pal.dc, 2, 2, "Hi", 2);
  EXPECT_LT(Ink(pal).left, Ink(pal).right);
  HDC mono = CreateCompatibleDC(nullptr);
  // A fresh memory DC holds a monochrome bitmap, so a bitmap compatible with it has one bit per
  // pixel. Asking a colour DC would give another format.
  HBITMAP bmp = CreateCompatibleBitmap(mono, 40, 20);
  HGDIOBJ old = SelectObject(mono, bmp);
  // A new bitmap's contents are not to be relied on, and the count below needs a white ground.
  PatBlt(mono, 0, 0, 40, 20, WHITENESS);
  SelectObject(mono, f);
  TextOutA(mono, 2, 2, "Hi", 2);
  int black = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) black += GetPixel(mono, x, y) == 0;
  EXPECT_GT(black, 10);
  SelectObject(mono, old);
  // The font is selected into two DCs, and both must let go of it before DeleteObject.
  SelectObject(mono, GetStockObject(SYSTEM_FONT));
  SelectObject(pal.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(bmp);
  DeleteDC(mono);
  DeleteObject(f);
}

TEST(Text, WidthItalicStrikeOutAndWideFaceNames) {
  LOGFONTW lf;
  lf.lfHeight = -12;
  std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  TextDc normal(200, 40, CreateFontIndirectW(&lf));
  TEXTMETRICW tm;
  GetTextMetricsW(normal.dc, &tm);
  // lfWidth asks for an average character width; twice the natural one stretches the glyphs
  // sideways.
  lf.lfWidth = 2 * tm.tmAveCharWidth;
  TextDc wide(200, 40, CreateFontIndirectW(&lf));
  const int plain = Extent(normal.dc, "Stretch").cx;
  // One and a half times leaves room for rounding of the single advances.
  EXPECT_GT(Extent(wide.dc, "Stretch").cx, plain * 3 / 2);
  GetTextMetricsW(wide.dc, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // the height stays
  char16_t name[LF_FACESIZE];
  EXPECT_EQ(GetTextFaceW(wide.dc, LF_FACESIZE, name), 5);
  EXPECT_EQ(std::u16string(name), u"Arial");
  // A buffer of 3 holds two letters and the terminator, and the terminator is not counted.
  EXPECT_EQ(GetTextFaceW(wide.dc, 3, name), 2);
  EXPECT_EQ(std::u16string(name), u"Ar");
  // Zero brings back the face's natural proportions, so the styled font is not stretched as well.
  lf.lfWidth = 0;
  lf.lfItalic = 1;
  lf.lfStrikeOut = 1;
  TextDc styled(200, 40, CreateFontIndirectW(&lf));
  GetTextMetricsW(styled.dc, &tm);
  EXPECT_EQ(tm.tmItalic, 1);
  EXPECT_EQ(tm.tmStruckOut, 1);
  SetTextColor(styled.dc, 0);
  TextOutW(styled.dc, 0, 0, u"  ", 2);  // spaces: only the strike-out line shows
  const RECT ink = Ink(styled);
  EXPECT_EQ(ink.left, 0);
  EXPECT_LT(ink.bottom - ink.top, 3);
  EXPECT_LT(ink.bottom, tm.tmAscent);
}
