// Raster operations, stretching, masks, blending, transparency and gradients.
#include <gtest/gtest.h>

#include <random>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

namespace {

// The ternary raster operation from its truth table, bit by bit.
uint32_t Reference(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  // The truth table is the third byte of the code; the low word plays no part in the result.
  const uint32_t code = (rop >> 16) & 0xFF;
  uint32_t out = 0;
  for (int bit = 0; bit < 32; ++bit) {
    // Pattern, source and destination bits form a number from 0 to 7 that picks a bit of the
    // table. SRCCOPY has 0xCC, whose set bits 2, 3, 6 and 7 are exactly the cases where the source
    // bit is 1.
    const int index = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    out |= ((code >> index) & 1) << bit;
  }
  return out;
}

// Writes raw pixels into the top row, bypassing GDI. The Dib must be 32-bit and at least as wide
// as the list, as nothing is checked.
void Row32(const Dib& dib, std::initializer_list<uint32_t> values) {
  std::memcpy(dib.Row(0), values.begin(), values.size() * 4);
}

}  // namespace

TEST(GdiRaster, EveryRasterOperationFollowsItsTruthTable) {
  const DWORD rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                        MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS,
                        0x00AA0029, 0x00B8074A, 0x001D0000, 0x00E20746, 0x00960000};
  // Across their bit positions these three values contain all eight combinations of pattern,
  // source and destination, so one pixel exercises the whole truth table.
  const uint32_t s = 0x00F0CC35, d = 0x00AA5A93, p_rgb = 0x000FA5C3;
  for (DWORD rop : rops) {
    SCOPED_TRACE(::testing::Message() << std::hex << rop);
    Dib src(1, 1, 32), dst(1, 1, 32);
    Row32(src, {s});
    Row32(dst, {d});
    HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xA5, 0xC3));  // BGRA 0x000FA5C3
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_EQ(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rop), TRUE);
    // The unused top byte is compared as well. It is zero in all three inputs, so an operation
    // such as NOTSRCCOPY must turn it into 0xFF.
    EXPECT_EQ(dst.Pixel32(0, 0), Reference(rop, p_rgb, s, d));
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(GdiRaster, PatBltRefusesSourceOperationsAndPaintsWithTheBrush) {
  Dib dst(3, 1, 24);
  // PatBlt has no source DC, so an operation that reads a source cannot be carried out and must
  // fail.
  EXPECT_EQ(PatBlt(dst.dc, 0, 0, 3, 1, SRCCOPY), FALSE);
  EXPECT_EQ(PatBlt(dst.dc, 0, 0, 3, 1, WHITENESS), TRUE);
  EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(255, 255, 255));
  // Starting at 1 with a width of -1 covers column 0 only, so column 1 stays white.
  EXPECT_EQ(PatBlt(dst.dc, 1, 0, -1, 1, BLACKNESS), TRUE);  // negative extents flip the rectangle
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(255, 255, 255));
}

// The source column is floor((2d + 1) * srcW / (2 * dstW)). Going from 200 to 3 gives 200 / 6 =
// 33, 600 / 6 = 100 and 1000 / 6 = 166.
TEST(GdiRaster, ColorOnColorSamplesThePixelUnderEachDestinationCentre) {
  struct Case {
    int srcW, dstW;
    std::vector<int> picks;
  } cases[] = {
      {5, 2, {1, 3}},                    // ((2d + 1) * 5) div 4
      {3, 7, {0, 0, 1, 1, 1, 2, 2}},     // ((2d + 1) * 3) div 14
      {4, 4, {0, 1, 2, 3}},              // equal sizes copy exactly
      {200, 3, {33, 100, 166}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.srcW);
    Dib src(c.srcW, 1, 32), dst(c.dstW, 1, 32);
    // Each source pixel holds its own column number, so a destination pixel tells which column it
    // was taken from.
    for (int x = 0; x < c.srcW; ++x) std::memcpy(src.Row(0) + 4 * x, &x, 4);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_EQ(StretchBlt(dst.dc, 0, 0, c.dstW, 1, src.dc, 0, 0, c.srcW, 1, SRCCOPY), TRUE);
    for (int x = 0; x < c.dstW; ++x) EXPECT_EQ(dst.Pixel32(x, 0), uint32_t(c.picks[size_t(x)])) << x;
  }
  // Rows follow the same rule, and a negative extent mirrors.
  Dib src(1, 3, 32), tall(1, 7, 32), mirror(3, 1, 32), wide(3, 1, 32);
  for (int y = 0; y < 3; ++y) std::memcpy(src.Row(y), &y, 4);
  SetStretchBltMode(tall.dc, COLORONCOLOR);
  StretchBlt(tall.dc, 0, 0, 1, 7, src.dc, 0, 0, 1, 3, SRCCOPY);
  const uint32_t rows[7] = {0, 0, 1, 1, 1, 2, 2};
  for (int y = 0; y < 7; ++y) EXPECT_EQ(tall.Pixel32(0, y), rows[y]);
  for (int x = 0; x < 3; ++x) std::memcpy(wide.Row(0) + 4 * x, &x, 4);
  // A start of 3 and a width of -3 cover columns 2 down to 0, so source column 0 lands on the
  // right.
  StretchBlt(mirror.dc, 3, 0, -3, 1, wide.dc, 0, 0, 3, 1, SRCCOPY);  // columns 0..2
  EXPECT_EQ(mirror.Pixel32(0, 0), 2u);
  EXPECT_EQ(mirror.Pixel32(2, 0), 0u);
}

TEST(GdiRaster, StretchModesCombineTheSourceBoxWhenShrinking) {
  Dib src(2, 1, 32);
  Row32(src, {0x00FF0000, 0x000000FF});
  struct Case {
    int mode;
    uint32_t want;
  } cases[] = {{HALFTONE, 0x00800080}, {BLACKONWHITE, 0x00000000}, {WHITEONBLACK, 0x00FF00FF}, {COLORONCOLOR, 0x000000FF}};
  for (const Case& c : cases) {
    Dib dst(1, 1, 32);
    SetStretchBltMode(dst.dc, c.mode);
    StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Pixel32(0, 0), c.want) << c.mode;
  }
}

TEST(GdiRaster, BlitsAreClippedToBothBitmaps) {
  Dib src(2, 2, 32), dst(3, 3, 32);
  src.Fill(RGB(10, 10, 10));
  dst.Fill(RGB(0, 0, 0));
  // The request is 5 by 5, but the source has only 2 by 2 pixels and the destination has just that
  // much room after (1, 1).
  EXPECT_EQ(BitBlt(dst.dc, 1, 1, 5, 5, src.dc, 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(10, 10, 10));
  EXPECT_EQ(GetPixel(dst.dc, 2, 2), RGB(10, 10, 10));
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 0));
  // The offsets differ by 40, so the visible destination pixels map to columns -40 to -38, outside
  // the source. Copying nothing still counts as success, as does the empty rectangle below.
  EXPECT_EQ(BitBlt(dst.dc, -10, -10, 100, 100, src.dc, -50, -50, SRCCOPY), TRUE);
  EXPECT_EQ(BitBlt(dst.dc, 0, 0, 0, 0, src.dc, 0, 0, SRCCOPY), TRUE);
}

TEST(GdiRaster, OverlappingCopiesInOneBitmapScrollCorrectly) {
  Dib dib(1, 4, 32);
  // Each row holds its own number, so the result shows where every row came from.
  for (int y = 0; y < 4; ++y) std::memcpy(dib.Row(y), &y, 4);
  // Source and destination share memory. Copying from the top down would overwrite row 1 before it
  // was read and spread row 0 everywhere; the expected 0, 1, 2 needs the original rows.
  BitBlt(dib.dc, 0, 1, 1, 3, dib.dc, 0, 0, SRCCOPY);  // down by one
  EXPECT_EQ(dib.Pixel32(0, 1), 0u);
  EXPECT_EQ(dib.Pixel32(0, 2), 1u);
  EXPECT_EQ(dib.Pixel32(0, 3), 2u);
}

TEST(GdiRaster, MaskBltChoosesForegroundWhereTheMaskIsSet) {
  Dib src(4, 1, 32), dst(4, 1, 32);
  src.Fill(RGB(255, 0, 0));
  dst.Fill(RGB(0, 0, 255));
  // The highest bit is the leftmost pixel, and monochrome rows are padded to 16 bits, hence the
  // second byte.
  const uint8_t bits[2] = {0xA0, 0};  // 1 0 1 0
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
  // The first operation applies where the mask bit is 1, the second where it is 0. The table of
  // 0x00AA0029 is 0xAA, which yields the destination unchanged.
  ASSERT_EQ(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)), TRUE);
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(255, 0, 0));
  EXPECT_EQ(MaskBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, mask, 0, 0, SRCCOPY), FALSE);  // mask too small
  DeleteObject(mask);
}

// dst = src + (1 - srcA) * dst per channel, after scaling src by the constant alpha;
// x * y / 255 rounds to nearest.
TEST(GdiRaster, AlphaBlendFollowsThePremultipliedFormula) {
  // Adding 127 before the division rounds to nearest: 200 * 64 = 12800 gives 50, and 255 * 128
  // gives exactly 128.
  auto mul = [](uint32_t a, uint32_t b) { return (a * b + 127) / 255; };
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int sca : {255, 128, 17}) {
    Dib src(64, 1, 32), dst(64, 1, 32);
    std::vector<uint32_t> s(64), d(64);
    for (int i = 0; i < 64; ++i) {
      const uint32_t a = rng() & 0xFF;
      uint32_t px = a << 24;
      // Scaling by the alpha keeps each colour channel at or below it, which AC_SRC_ALPHA takes
      // for granted.
      for (int c = 0; c < 3; ++c) px |= mul(rng() & 0xFF, a) << (8 * c);  // premultiplied
      s[size_t(i)] = px;
      d[size_t(i)] = rng();
    }
    std::memcpy(src.Row(0), s.data(), 256);
    std::memcpy(dst.Row(0), d.data(), 256);
    ASSERT_EQ(AlphaBlend(dst.dc, 0, 0, 64, 1, src.dc, 0, 0, 64, 1, {AC_SRC_OVER, 0, BYTE(sca), AC_SRC_ALPHA}), TRUE);
    for (int i = 0; i < 64; ++i) {
      uint32_t sp = 0;
      // The constant scales all four channels, alpha included, before the destination's share is
      // worked out. An opaque pixel at constant 128 gets alpha 128, so 127 parts of the
      // destination remain.
      for (int c = 0; c < 4; ++c) sp |= mul((s[size_t(i)] >> (8 * c)) & 0xFF, uint32_t(sca)) << (8 * c);
      uint32_t want = 0;
      for (int c = 0; c < 4; ++c)
        want |= std::min<uint32_t>(255, ((sp >> (8 * c)) & 0xFF) + mul((d[size_t(i)] >> (8 * c)) & 0xFF, 255 - (sp >> 24)))
                << (8 * c);
      EXPECT_EQ(dst.Pixel32(i, 0), want) << "pixel " << i << " alpha " << sca;
    }
  }
  // Without per-pixel alpha: a constant mix of source and destination.
  Dib src(1, 1, 24), dst(1, 1, 32);
  src.Fill(RGB(200, 100, 0));
  Row32(dst, {0x00000064});  // blue 100
  AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, {AC_SRC_OVER, 0, 64, 0});
  // Red is 200 * 64 / 255 = 50, green 100 * 64 / 255 = 25, and blue keeps 100 * 191 / 255 = 75 of
  // the destination.
  EXPECT_EQ(dst.Pixel32(0, 0), (mul(200, 64) + 0u) << 16 | mul(100, 64) << 8 | mul(100, 191));
}

TEST(GdiRaster, AlphaBlendRefusesWhatWindowsRefuses) {
  Dib src(2, 2, 24), dst(2, 2, 32);
  const BLENDFUNCTION per_pixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, per_pixel), FALSE);  // needs 32-bit source
  const BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  // A 2 by 2 block from (1, 1) would reach column 3 of a source two pixels wide. BitBlt clips such
  // a request, but AlphaBlend refuses it.
  EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 1, 1, 2, 2, constant), FALSE);  // outside the source
  // Negative extents are refused here, whereas StretchBlt mirrors the picture.
  EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, -2, 2, src.dc, 0, 0, 2, 2, constant), FALSE);
  EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, 2, 2, constant), FALSE);
}

TEST(GdiRaster, TransparentBltSkipsTheKeyColour) {
  // Palette entries are stored blue first, so these are black, green and blue.
  Dib src(3, 1, 8, {{0, 0, 0, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}});
  SetPixel(src.dc, 0, 0, RGB(0, 255, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
  SetPixel(src.dc, 2, 0, RGB(0, 255, 0));
  Dib dst(6, 1, 24);
  dst.Fill(RGB(9, 9, 9));
  ASSERT_EQ(TransparentBlt(dst.dc, 0, 0, 6, 1, src.dc, 0, 0, 3, 1, RGB(0, 255, 0)), TRUE);
  // Each source pixel doubles in width. The two green ones match the key and leave the old 9, 9, 9
  // in place.
  const COLORREF want[6] = {RGB(9, 9, 9), RGB(9, 9, 9), RGB(0, 0, 255), RGB(0, 0, 255), RGB(9, 9, 9), RGB(9, 9, 9)};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(dst.dc, x, 0), want[x]) << x;
}

TEST(GdiRaster, GradientFillInterpolatesSixteenBitChannels) {
  Dib dst(256, 4, 32);
  // Red fades to blue over 256 columns while alpha falls from 0xFF00 to 0.
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0xFF00}, {256, 4, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  ASSERT_EQ(GradientFill(dst.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H), TRUE);
  EXPECT_EQ(dst.Pixel32(0, 0), 0xFFFF0000u);   // alpha written too
  EXPECT_EQ(dst.Pixel32(128, 2), 0x7F7F007Fu);  // half way: 0x7F80 >> 8 in each channel
  // At column 255 blue is 0xFF00 * 255 / 256 = 0xFE01, whose high byte is 0xFE; the far vertex
  // itself lies one column beyond the bitmap and is not reached.
  EXPECT_EQ(dst.Pixel32(255, 3) & 0xFFFFFF, 0x000000FEu);
  // Index 5 points past the two vertices, so the call must fail instead of reading beyond the
  // array.
  GRADIENT_RECT bad{0, 5};
  EXPECT_EQ(GradientFill(dst.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_V), FALSE);

  Dib tri(20, 20, 32);
  TRIVERTEX t[3] = {{0, 0, 0xFF00, 0, 0, 0xFF00}, {19, 0, 0, 0xFF00, 0, 0xFF00}, {0, 19, 0, 0, 0xFF00, 0xFF00}};
  GRADIENT_TRIANGLE g{0, 1, 2};
  ASSERT_EQ(GradientFill(tri.dc, t, 3, &g, 1, GRADIENT_FILL_TRIANGLE), TRUE);
  EXPECT_EQ(tri.Pixel32(0, 0), 0xFFFF0000u);
  // All three corners have full alpha, so it must stay 0xFF along the edge while the colours
  // change.
  EXPECT_EQ(tri.Pixel32(17, 0) >> 24, 0xFFu);
  EXPECT_EQ(tri.Pixel32(19, 19), 0u);  // outside the triangle
}
