// The painters' routines on 32-bit DIB sections: alpha blending in every mode, gradient
// rows, wide text wrapped, shortened and measured, and the check-box and radio glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/display/Headless.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"
#include "shell/drawing/AlphaBlending.h"
#include "shell/drawing/Gradient.h"
#include "shell/drawing/MarlettGlyphs.h"
#include "shell/drawing/PainterRects.h"
#include "shell/drawing/TextDrawing.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;
using win::testing::Dib;

// Writes the value as four bytes, blue lowest. memcpy avoids accessing the byte row through a
// pointer of another type.
void SetPixel32(const Dib& dib, int x, int y, uint32_t v) { std::memcpy(dib.Row(y) + 4 * x, &v, 4); }
void FillAll(const Dib& dib, uint32_t v) {
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) SetPixel32(dib, x, y, v);
}
// Byte 0 is blue and byte 3 alpha: of 0xC8641E0A they are 0x0A and 0xC8.
uint8_t Byte(uint32_t v, int i) { return uint8_t(v >> (8 * i)); }

// Blends one uniform colour onto another and compares all four bytes, alpha included, with sums
// worked out by hand.
TEST(AlphaBlendDCTest, ModesBlendEveryByteAsSpecified) {
  constexpr uint32_t s = 0xC8641E0A, d = 0x3250A0F0;  // bytes B G R A: 0A 1E 64 C8 and F0 A0 50 32
  // The two weights add up to 256. Mode 0 takes alpha as the source's weight, mode 1 the source
  // pixel's own alpha, 0xC8 = 200, leaving 56, and mode 2 their product, 200 * 128 >> 8 = 100,
  // leaving 156. Blue in mode 1 is (10 * 200 + 240 * 56) >> 8 = 60. An expected -1 means that the
  // destination byte stays.
  const struct {
    int mode, alpha, bias;
    int expected[4];  // per byte from the pair (s, d) of that byte
  } cases[] = {
      {0, 0, 0, {-1, -1, -1, -1}},  // unchanged
      {0, 255, 0, {(0x0A * 255 + 0xF0) >> 8, (0x1E * 255 + 0xA0) >> 8, (0x64 * 255 + 0x50) >> 8,
                   (0xC8 * 255 + 0x32) >> 8}},
      {1, 0, 0, {(0x0A * 0xC8 + 0xF0 * 56) >> 8, (0x1E * 0xC8 + 0xA0 * 56) >> 8, (0x64 * 0xC8 + 0x50 * 56) >> 8,
                 (0xC8 * 0xC8 + 0x32 * 56) >> 8}},
      {2, 128, 0, {(0x0A * 100 + 0xF0 * 156) >> 8, (0x1E * 100 + 0xA0 * 156) >> 8, (0x64 * 100 + 0x50 * 156) >> 8,
                   (0xC8 * 100 + 0x32 * 156) >> 8}},
      {0, 0, 30, {255, 0xA0 + 30, 0x50 + 30, 0x32 + 30}},  // the bias saturates at 255
      {0, 0, -100, {0xF0 - 100, 0xA0 - 100, 0, 0}},         // and at 0
  };
  for (const auto& c : cases) {
    // New bitmaps for each case, so one blend does not build on the result of another.
    Dib src(4, 3, 32), dst(4, 3, 32);
    FillAll(src, s);
    FillAll(dst, d);
    AlphaBlendDC(src.dc, dst.dc, RECT{0, 0, 4, 3}, POINT{0, 0}, c.mode, c.alpha, c.bias);
    for (int i = 0; i < 4; ++i) {
      const int want = c.expected[i] < 0 ? Byte(d, i) : c.expected[i];
      // The last pixel of the 4 by 3 bitmap is read, which is changed only if the blend reaches
      // the far corner of the rectangle.
      EXPECT_EQ(Byte(dst.Pixel32(3, 2), i), want) << "mode " << c.mode << " byte " << i;
    }
  }
}

// Mode 3 needs no source: the last argument carries a colour instead of a bias, and alpha says how
// far the destination moves towards it.
TEST(AlphaBlendDCTest, WashHalvesTheDistanceToTheColour) {
  Dib dst(3, 2, 32);
  FillAll(dst, 0x80FF4010);
  // RGB keeps red in the lowest byte while the pixel keeps blue there, so the routine has to swap
  // them. The unequal values of red and blue would reveal a mix-up.
  AlphaBlendDC(nullptr, dst.dc, RECT{1, 0, 3, 2}, POINT{}, 3, 128, int(RGB(0x20, 0x40, 0x60)));
  // B 0x10 -> 0x60, G 0x40 -> 0x40, R 0xFF -> 0x20, A 0x80 -> 0.
  EXPECT_EQ(dst.Pixel32(1, 0), 0x408F4038u);
  EXPECT_EQ(dst.Pixel32(2, 1), 0x408F4038u);
  EXPECT_EQ(dst.Pixel32(0, 0), 0x80FF4010u);  // outside the rectangle
}

// Blends the same picture between two bottom-up and two top-down bitmaps and expects equal pixels,
// so that the order of rows in memory does not show.
TEST(AlphaBlendDCTest, BottomUpAndTopDownGiveTheSameRows) {
  // A negative height makes a top-down bitmap, as in a DIB header.
  Dib srcUp(5, 4, 32), srcDown(5, -4, 32), dstUp(5, 4, 32), dstDown(5, -4, 32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Each pixel is different, so a flipped or shifted row would be noticed. Blue is at most (4
      // + 3) * 20 = 140 and stays within its byte.
      const uint32_t v = uint32_t(0x40000000 | (y << 16) | (x << 8) | (x + y) * 20);
      SetPixel32(srcUp, x, y, v);
      SetPixel32(srcDown, x, y, v);
    }
  FillAll(dstUp, 0x10203040);
  FillAll(dstDown, 0x10203040);
  // Takes 3 by 2 pixels from 1, 1 and puts them at 0, 2, that is in rows 2 and 3. The checks at
  // the end look at row 2 and at row 1 just above it.
  AlphaBlendDC(srcUp.dc, dstUp.dc, RECT{1, 1, 4, 3}, POINT{0, 2}, 1, 0, 0);
  AlphaBlendDC(srcDown.dc, dstDown.dc, RECT{1, 1, 4, 3}, POINT{0, 2}, 1, 0, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dstUp.Pixel32(x, y), dstDown.Pixel32(x, y)) << x << "," << y;
  EXPECT_NE(dstUp.Pixel32(0, 2), 0x10203040u);
  EXPECT_EQ(dstUp.Pixel32(0, 1), 0x10203040u);
}

// Counts the destination pixels that change when the source rectangle or its target reaches beyond
// a bitmap.
TEST(AlphaBlendDCTest, RectanglesPartlyOutsideAreClippedToBothBitmaps) {
  Dib src(4, 4, 32), dst(6, 6, 32);
  FillAll(src, 0xFFFFFFFF);
  // For example, 4 by 4 pixels placed at 4, 4 of a 6 by 6 bitmap leave 2 by 2 = 4 inside; placed
  // at -3, -3 a single one remains.
  const struct {
    RECT srcRect;
    POINT at;
    int changed;  // destination pixels that change
  } cases[] = {
      {{-2, -2, 2, 2}, {0, 0}, 4},      // the source's top-left corner only
      {{0, 0, 4, 4}, {4, 4}, 4},        // off the destination's bottom-right
      {{0, 0, 4, 4}, {-3, -3}, 1},      // off the destination's top-left
      {{2, 2, 10, 10}, {0, 0}, 4},      // past the source's end
      {{0, 0, 4, 4}, {100, 100}, 0},    // wholly outside
      {{-100, 0, -50, 4}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    FillAll(dst, 0);
    // White at alpha 255 over zero gives 255 * 255 >> 8 = 254, so every blended pixel differs from
    // zero and can be counted.
    AlphaBlendDC(src.dc, dst.dc, c.srcRect, c.at, 0, 255, 0);
    int changed = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) changed += dst.Pixel32(x, y) != 0;
    EXPECT_EQ(changed, c.changed) << c.srcRect.left << "," << c.at.x;
  }
  FillAll(dst, 0);
  // A wash has just the destination to clip against: rows 4 and 5 are coloured, and row 3 above
  // the rectangle stays zero.
  AlphaBlendDC(nullptr, dst.dc, RECT{-5, 4, 50, 50}, POINT{}, 3, 255, 0xFFFFFF);
  EXPECT_NE(dst.Pixel32(5, 5), 0u);
  EXPECT_EQ(dst.Pixel32(5, 3), 0u);
}

TEST(AlphaBlendDCTest, RefusesBitmapsThatAreNot32BitDibSections) {
  Dib dst(2, 2, 32), dst24(2, 2, 24);
  HDC plain = CreateCompatibleDC(nullptr);  // holds the 1 x 1 monochrome stock bitmap
  // Returns the text of the assertion that the call raises, or an empty string if it raises none.
  // Other exceptions pass through and fail the test.
  const auto message = [](auto call) {
    try {
      call();
    } catch (const gui::EAssertionFailed& e) {
      return e.Message();
    }
    return std::string();
  };
  // Just the beginning is compared, so the message may go on after it.
  EXPECT_TRUE(message([&] { AlphaBlendDC(dst24.dc, dst.dc, RECT{0, 0, 1, 1}, POINT{}, 0, 1, 0); })
                  .starts_with("Alpha blending error: bitmap must use 32 bpp."));
  EXPECT_TRUE(message([&] { AlphaBlendDC(dst.dc, plain, RECT{0, 0, 1, 1}, POINT{}, 0, 1, 0); })
                  .starts_with("Alpha blending error: bitmap must use 32 bpp."));
  EXPECT_TRUE(message([&] { AlphaBlendDC(dst.dc, nullptr, RECT{0, 0, 1, 1}, POINT{}, 0, 1, 0); })
                  .starts_with("Alpha blending DC error: no bitmap available."));
  // This call and the next pass unsuitable bitmaps on purpose: an empty rectangle or an unknown
  // mode returns before the bitmaps are checked.
  EXPECT_EQ(message([&] { AlphaBlendDC(dst24.dc, plain, RECT{0, 0, 0, 1}, POINT{}, 0, 1, 0); }), "");  // empty
  EXPECT_EQ(message([&] { AlphaBlendDC(dst24.dc, plain, RECT{0, 0, 1, 1}, POINT{}, 4, 1, 0); }), "");  // no mode
  DeleteDC(plain);
  EXPECT_TRUE(CpuHasMMX());
}

// A canvas that draws into a white 64 by 40 bitmap whose pixels the tests read back directly.
class CanvasOnDib : public ::testing::Test {
protected:
  CanvasOnDib() : dib(64, 40, 32) {
    FillAll(dib, 0x00FFFFFF);
    canvas.SetHandle(dib.dc);
  }
  // Detaches the device context, which belongs to the bitmap, before the canvas and then the
  // bitmap are destroyed.
  ~CanvasOnDib() override { canvas.SetHandle(nullptr); }
  // Reorders the pixel's bytes into a COLORREF and drops alpha, so the comparisons do not depend
  // on what drawing leaves in that byte.
  COLORREF At(int x, int y) const {
    const uint32_t v = dib.Pixel32(x, y);
    return RGB(Byte(v, 2), Byte(v, 1), Byte(v, 0));
  }

  Dib dib;
  gui::TCanvas canvas;
};

using GradientTest = CanvasOnDib;

TEST_F(GradientTest, RowsStepFromTopColourToBottomColour) {
  // A colour the gradient does not use, to show at the end that the pen gets its own colour back.
  canvas.Pen()->SetColor(gui::clRed);
  // The bottom row is included, so rows 0 to 4 take four steps: green moves by 200 / 4 = 50 and
  // blue by 10 / 4 = 2.5.
  DrawVerticalGradient(2, 0, 10, 4, gui::TColor(RGB(0, 0, 0)), gui::TColor(RGB(100, 200, 10)), 0, 40, &canvas);
  const COLORREF rows[] = {RGB(0, 0, 0), RGB(25, 50, 2), RGB(50, 100, 5), RGB(75, 150, 8), RGB(100, 200, 10)};
  for (int y = 0; y <= 4; ++y) {
    EXPECT_EQ(At(2, y), rows[y]) << y;  // 2.5 -> 2 and 7.5 -> 8: ties go to the even neighbour
    EXPECT_EQ(At(9, y), rows[y]) << y;
    EXPECT_EQ(At(10, y), RGB(255, 255, 255)) << y;  // the line's end point is not painted
  }
  EXPECT_EQ(canvas.Pen()->Color(), gui::clRed);
}

TEST_F(GradientTest, ClipBandAndOneRowBands) {
  DrawVerticalGradient(0, 0, 8, 10, gui::clBlack, gui::clBlack, 3, 5, &canvas);
  // Both ends of the clip band are painted: rows 3, 4 and 5 out of 0 to 10.
  for (int y = 0; y <= 10; ++y) EXPECT_EQ(At(0, y), y >= 3 && y <= 5 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << y;
  // Top and bottom are the same row, so there is no distance to divide by; the row gets the top
  // colour.
  DrawVerticalGradient(0, 20, 8, 20, gui::TColor(RGB(10, 20, 30)), gui::clWhite, 0, 40, &canvas);
  EXPECT_EQ(At(4, 20), RGB(10, 20, 30));
  // The band 0 to 0 lies wholly above these rows, so nothing is painted.
  DrawVerticalGradient(0, 30, 8, 35, gui::clBlack, gui::clBlack, 0, 0, &canvas);
  for (int y = 30; y <= 35; ++y) EXPECT_EQ(At(4, y), RGB(255, 255, 255));
  EXPECT_EQ(canvas.PenPos(), (gui::TPoint{8 - 8, 35}));  // the pen still moved to every row
}

// Selects a font into the bitmap's context. Expected sizes are computed from that font's own
// metrics, so the tests do not depend on exact glyph widths.
class TextDrawingTest : public CanvasOnDib {
protected:
  TextDrawingTest() {
    LOGFONTW log{};
    // A negative height asks for the character height rather than the height of the whole cell.
    log.lfHeight = -12;
    std::u16string_view face = u"Arial";
    std::copy(face.begin(), face.end(), log.lfFaceName);
    font = CreateFontIndirectW(&log);
    old = SelectObject(dib.dc, font);
    GetTextMetricsW(dib.dc, &tm);
  }
  // The font is deselected before it is deleted. The base class still holds the context at this
  // point, because its members are destroyed later.
  ~TextDrawingTest() override {
    SelectObject(dib.dc, old);
    DeleteObject(font);
  }
  int Width(std::u16string_view text) { return TextExtentW(dib.dc, text).cx; }

  HFONT font;
  HGDIOBJ old;
  TEXTMETRICW tm{};
};

TEST_F(TextDrawingTest, WrapsAtSpacesAndByCharactersInLongWords) {
  // Just enough for two words, so the third has to move to the next line.
  const int w = Width(u"alpha beta") + 1;
  EXPECT_EQ(WrapTextLines(dib.dc, u"alpha beta gamma", w, -1), (std::vector<std::u16string>{u"alpha beta", u"gamma"}));
  // The empty line between the breaks gives no entry, while the double space within a line is
  // kept.
  EXPECT_EQ(WrapTextLines(dib.dc, u"one\r\n\r\ntwo  three", 1000, -1),
            (std::vector<std::u16string>{u"one", u"two  three"}));
  const std::u16string word = u"abcdefghijklmnopqrstuvwxyz";
  const int narrow = Width(u"abcdefgh");
  const auto lines = WrapTextLines(dib.dc, word, narrow, -1);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"abcdefgh");
  std::u16string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, word);
  // With a limit of two, the last line takes all the remaining text, even though it is wider than
  // the limit.
  const auto two = WrapTextLines(dib.dc, word, narrow, 2);
  EXPECT_EQ(two, (std::vector<std::u16string>{u"abcdefgh", u"ijklmnopqrstuvwxyz"}));  // the rest
  EXPECT_TRUE(WrapTextLines(dib.dc, u"text", 0, -1).empty());
  // Below the width of the font's widest character nothing is wrapped, and the text comes back as
  // one line.
  EXPECT_EQ(WrapTextLines(dib.dc, u"a b c", tm.tmMaxCharWidth - 1, -1), (std::vector<std::u16string>{u"a b c"}));
}

// Tries every width from zero to the full text, so that the cut falls at each possible place,
// including inside the two emoji.
TEST_F(TextDrawingTest, EllipsisNeverSplitsASurrogatePair) {
  const std::u16string text = u"ab\U0001F600\U0001F600cd";
  for (int width = 0; width <= Width(text); ++width) {
    const std::u16string shortened = ShortenWithEllipsis(dib.dc, text, width);
    std::u16string_view kept = shortened;
    if (kept.ends_with(u"...")) kept.remove_suffix(3);
    // A first half, 0xD800 to 0xDBFF, at the end of the kept text would mean that its second half
    // was cut off.
    ASSERT_TRUE(kept.empty() || kept.back() < 0xD800 || kept.back() > 0xDBFF) << "width " << width;
  }
}

TEST_F(TextDrawingTest, EllipsisAndMeasuring) {
  EXPECT_EQ(ShortenWithEllipsis(dib.dc, u"", 1), u"");
  EXPECT_EQ(ShortenWithEllipsis(dib.dc, u"fits", 1000), u"fits");
  // The ellipsis is returned even where it does not fit into the two pixels itself.
  EXPECT_EQ(ShortenWithEllipsis(dib.dc, u"much too long", 2), u"...");
  const std::u16string shortened = ShortenWithEllipsis(dib.dc, u"much too long", Width(u"much...") + 1);
  EXPECT_EQ(shortened, u"much...");

  // Each case gives the rectangle and line count expected back. Centre wins over right when both
  // are set, and full width cancels the clamp. In the case with two lines at most, the second
  // holds "two six" and makes the result wider than the rectangle passed in.
  const struct {
    const char16_t* text;
    RECT rect;
    unsigned flags;
    int maxLines;
    RECT expected;
    int lines;
  } cases[] = {
      {u"", {5, 6, 50, 30}, TextMeasureOnly, -1, {5, 6, 5 + tm.tmAveCharWidth, 6}, 0},
      {u"", {5, 6, 50, 30}, TextMeasureOnly | TextMeasureFullWidth, -1, {5, 6, 5, 6 + tm.tmHeight}, 0},
      {u"abc", {5, 6, 500, 30}, TextMeasureOnly | TextSingleLine, -1, {5, 6, 5 + Width(u"abc"), 6 + tm.tmHeight}, 1},
      {u"abc", {0, 0, 100, 30}, TextMeasureOnly | TextSingleLine | TextAlignRight, -1,
       {100 - Width(u"abc"), 0, 100, tm.tmHeight}, 1},
      {u"abc", {0, 0, 100, 30}, TextMeasureOnly | TextSingleLine | TextAlignCenter | TextAlignRight, -1,
       {(100 - Width(u"abc")) / 2, 0, (100 - Width(u"abc")) / 2 + Width(u"abc"), tm.tmHeight}, 1},
      {u"abc", {0, 0, 100, 30}, TextMeasureOnly | TextSingleLine | TextAlignBottom, -1,
       {0, 30 - tm.tmHeight, Width(u"abc"), 30}, 1},
      {u"abcdef", {0, 0, 4, 30}, TextMeasureOnly | TextSingleLine | TextMeasureClamp, -1, {0, 0, 4, tm.tmHeight}, 1},
      {u"abcdef", {0, 0, 4, 30}, TextMeasureOnly | TextSingleLine | TextMeasureClamp | TextMeasureFullWidth, -1,
       {0, 0, Width(u"abcdef"), tm.tmHeight}, 1},
      {u"one two", {0, 0, Width(u"one") + 2, 100}, TextMeasureOnly, -1,
       {0, 0, Width(u"one"), 2 * tm.tmHeight}, 2},
      {u"one two six", {0, 0, Width(u"one") + 2, 100}, TextMeasureOnly, 2,
       {0, 0, Width(u"two six"), 2 * tm.tmHeight}, 2},
      {u"one two", {0, 0, Width(u"one") + 2, 100}, TextMeasureOnly | TextAlignBottom, -1,
       {0, 100 - 2 * tm.tmHeight, Width(u"one"), 100}, 2},
  };
  for (const auto& c : cases) {
    // A copy, because the call replaces the rectangle with the measured one.
    RECT r = c.rect;
    EXPECT_EQ(DrawTextWide(dib.dc, c.text, r, c.flags, c.maxLines), c.lines) << std::hex << c.flags;
    EXPECT_EQ(r, c.expected) << std::hex << c.flags << " " << r.left << "," << r.top << "," << r.right << ","
                             << r.bottom;
  }
  // Two lines at most, the second shortened to the width with the ellipsis.
  RECT r{0, 0, Width(u"abcdefgh") + 1, 100};
  EXPECT_EQ(DrawTextWide(dib.dc, u"abcdefghijklmnopqrstuvwxyz", r, TextMeasureOnly | TextEndEllipsis, 2), 2);
  EXPECT_LE(r.right, Width(u"abcdefgh") + 1);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
}

TEST_F(TextDrawingTest, DrawsEachLineClippedToItsRectangle) {
  // Without a painted background, any pixel that is not white must come from a letter.
  SetBkMode(dib.dc, TRANSPARENT);
  SetTextColor(dib.dc, RGB(0, 0, 0));
  RECT r{0, 0, 64, 40};
  EXPECT_EQ(DrawTextWide(dib.dc, u"WW WW WW WW", r, TextAlignCenter | TextRTLReading, 1), 1);
  int inked = 0, below = 0;
  // Rows within the first line's height count as inked, all others as below.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) (y < tm.tmHeight ? inked : below) += At(x, y) != RGB(255, 255, 255);
  EXPECT_GT(inked, 0);
  EXPECT_EQ(below, 0);  // one line at most
}

class GlyphTest : public CanvasOnDib {
protected:
  // The library is started once, before the first glyph test.
  static void SetUpTestSuite() { testing::StartShellLibrary(); }
};

// Draws a ticked and an unticked box and two radio buttons, then checks single pixels of each
// part: edges, face, dot and the clear corner.
TEST_F(GlyphTest, CheckBoxAndRadioImagesStackTheirParts) {
  const std::string dir = std::string(::testing::TempDir()) + "shell-glyphs";
  std::filesystem::create_directories(dir);
  // The face and its white alternative differ, so a pixel shows which one was used.
  const gui::TColor face = gui::TColor(RGB(255, 255, 200)), edge = gui::clBlack, light = gui::TColor(RGB(200, 200, 200));
  // The three flags at the end are ticked, enabled and alternative face, as the pixel checks below
  // bear out.
  DrawCheckBoxGlyph(&canvas, POINT{2, 2}, 9, face, gui::clWhite, light, edge, light, edge, true, true, false);
  DrawCheckBoxGlyph(&canvas, POINT{20, 2}, 9, face, gui::clWhite, light, edge, light, edge, false, false, true);
  DrawRadioButtonGlyph(&canvas, POINT{2, 20}, 9, face, gui::clWhite, light, edge, light, edge, true, true, false);
  DrawRadioButtonGlyph(&canvas, POINT{20, 20}, 14, face, gui::clWhite, light, edge, light, edge, true, false, false);
  const RECT bounds = CheckGlyphBounds(9, u'g');
  // A point is 1/72 inch, so 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(bounds, (RECT{0, 0, 12, 12}));  // 9 points at 96 DPI
  const int s = bounds.right;
  EXPECT_EQ(At(2, 2), RGB(200, 200, 200));                 // top-left outer edge
  EXPECT_EQ(At(2 + s - 1, 2 + s - 1), RGB(0, 0, 0));       // bottom-right outer edge
  EXPECT_EQ(At(20 + s / 2, 2 + s / 2 - 3), RGB(255, 255, 255));  // unticked, alternative face
  EXPECT_EQ(At(2 + s / 2, 20 + s / 2), RGB(0, 0, 0));      // the radio's dot, enabled: black
  EXPECT_EQ(At(20 + 9, 20 + 9), gui::ColorToRGB(gui::clBtnShadow));  // disabled dot, 14 points
  EXPECT_EQ(At(20 + 1, 20 + 1), RGB(255, 255, 255));       // outside the disc stays clear
  int ticked = 0;
  // The dark edge along the bottom and right accounts for at most about 2 * 12 = 24 black pixels,
  // so a larger count needs the tick.
  for (int y = 2; y < 2 + s; ++y)
    for (int x = 2; x < 2 + s; ++x) ticked += At(x, y) == RGB(0, 0, 0);
  EXPECT_GT(ticked, 2 * s);  // the tick besides the dark edge
  win::Surface shot;
  shot.Resize(dib.width, dib.height);
  // Copied row by row, 64 * 4 = 256 bytes each, so the two pictures need not store their rows in
  // the same order.
  for (int y = 0; y < dib.height; ++y) std::memcpy(shot.Row(y), dib.Row(y), size_t(dib.width) * 4);
  EXPECT_TRUE(display::SavePng(shot, dir + "/glyphs.png"));
}

}  // namespace
}  // namespace shell
