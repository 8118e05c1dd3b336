/*
 * Checks 32-bit pixel access, filling and blending against hand-worked values and per-pixel
 * reference loops. The bitmap tests mostly build their input from TImage32 arrays, run the routine
 * and read the bitmap back; comparing whole images exposes stray writes as well as wrong colours.
 * Colour values hold red in the lowest byte while pixels hold blue there, so expected values often
 * have those two bytes exchanged.
 */
#include "graphics/Fast32.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/tests/DrawTestSupport.h"

namespace graphics {
namespace {

using namespace graphics::testing;

TEST(ExchangeRedBlue, SwapsTheLowestAndThirdBytes) {
  struct Case {
    uint32_t in, out;
  };
  // In 0x40302010 the bytes 0x10 and 0x30 change places, giving 0x40102030; green and alpha stay.
  // The exchange is its own inverse, which the third check below uses.
  for (const Case& c : {Case{0x000000FF, 0x00FF0000}, Case{0x40302010, 0x40102030}, Case{0xFF00FF00, 0xFF00FF00},
                        Case{0x12345678, 0x12785634}}) {
    EXPECT_EQ(ExchangeRedBlue(c.in), c.out);
    EXPECT_EQ(ExchangeRedBlueFast(c.in), c.out);
    EXPECT_EQ(ExchangeRedBlue(c.out), c.in);
  }
}

TEST(TacFast32, AttachesOnlyTo32BitBitmapsOfAtLeastTwoByTwo) {
  struct Case {
    int width, height;
    gui::TPixelFormat format;
    bool bound;
  };
  // Both sides must reach 2, so 1 x 100 fails despite its area. The pfDevice row shows that this
  // format is accepted like pf32bit.
  for (const Case& c : {Case{1, 100, gui::pf32bit, false}, Case{100, 1, gui::pf32bit, false},
                        Case{2, 2, gui::pf32bit, true}, Case{5, 3, gui::pfDevice, true},
                        Case{5, 3, gui::pf24bit, false}, Case{5, 3, gui::pf8bit, false}}) {
    gui::TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetSize(c.width, c.height);
    TacFast32 fast;
    EXPECT_EQ(fast.Attach(&bitmap), c.bound) << c.width << "x" << c.height << " format " << int(c.format);
    // A refused bitmap leaves the width at 0.
    EXPECT_EQ(fast.Width(), c.bound ? c.width : 0);
  }
  TacFast32 fast;
  EXPECT_FALSE(fast.Attach(nullptr));
}

TEST(TacFast32, ReadsAndWritesColourValuesInPixelOrder) {
  TImage32 image(3, 2, 0);
  image.At(2, 1) = 0x40302010;  // blue 0x10, green 0x20, red 0x30, alpha 0x40
  auto bitmap = MakeBitmap(image);
  TacFast32 fast;
  ASSERT_TRUE(fast.Attach(bitmap.get()));
  EXPECT_EQ(fast.ReadPixel(2, 1), 0x40102030u);
  fast.WritePixel(0, 0, 0x40102030u);
  EXPECT_EQ(ReadImage(*bitmap).At(0, 0), 0x40302010u);

  // Outside the bitmap nothing is read or written.
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
    EXPECT_EQ(fast.ReadPixel(x, y), 0u);
    fast.WritePixel(x, y, 0xFFFFFFFF);
  }
  // Neither the image nor the earlier write contains 0xFFFFFFFF, so a single such pixel would
  // reveal a write that landed inside.
  const TImage32 after = ReadImage(*bitmap);
  EXPECT_EQ(std::count(after.Pixels.begin(), after.Pixels.end(), 0xFFFFFFFFu), 0);
}

// FillBitmapRect32 stays inside the bitmap however the rectangle lies.
TEST(FillBitmapRect32, FillsTheRectangleCutToTheBitmapWithAlpha255) {
  // Besides overlaps, the rows hold an inverted rectangle, one of zero width and one starting
  // right at the edge. The last is 4294967294 wide, more than an int holds, so clipping has to
  // come before any width is computed.
  const gui::TRect cases[] = {{1, 1, 3, 4},  {-5, -5, 2, 2},   {4, 2, 100, 100}, {-10, 1, 100, 2},
                              {3, 3, 1, 1},  {0, 0, 0, 5},     {6, 0, 9, 5},     {-2147483647, -9, 2147483647, 99}};
  for (const gui::TRect& r : cases) {
    const TImage32 before(6, 5, 0x11223344);
    auto bitmap = MakeBitmap(before);
    // The colour 0x000000FF is stored as pixel 0xFFFF0000, and the old alpha 0x11 becomes 0xFF.
    FillBitmapRect32(bitmap.get(), r, 0x000000FF);  // pure red
    TImage32 expected = before;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) expected.At(x, y) = 0xFFFF0000;
    const TImage32 actual = ReadImage(*bitmap);
    EXPECT_EQ(actual, expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom << ": "
                                << FirstDifference(expected, actual);
  }
}

TEST(FillLongs, StoresTheValueCountTimes) {
  uint32_t words[4] = {1, 2, 3, 4};
  FillLongs(words, 2, 9);
  // Negative and zero counts write nothing, so the last word keeps its 4.
  FillLongs(words + 3, -1, 9);
  FillLongs(words + 3, 0, 9);
  EXPECT_EQ(std::vector<uint32_t>(words, words + 4), (std::vector<uint32_t>{9, 9, 3, 4}));
}

// Every byte, alpha included: (d * k + s * (255 - k) + 127) div 256.
uint8_t SumByte(uint32_t d, uint32_t s, int k) { return uint8_t((d * k + s * (255 - k) + 127) / 256); }

TEST(TacFastSum32, BlendsEveryByteWithTheKeepWeight) {
  TImage32 black(2, 2, 0), white(2, 2, 0xFFFFFFFF);
  auto dst = MakeBitmap(black), src = MakeBitmap(white);
  TacFastSum32 sum;
  ASSERT_TRUE(sum.Attach(src.get(), dst.get()));
  // Weight 0 takes the source alone, yet white loses a level: (255 * 255 + 127) / 256 = 254, or
  // 0xFE.
  sum.KeepWeight = 0;
  sum.DstRect = sum.SrcRect = gui::Rect(0, 0, 2, 2);
  sum.BlendRect();
  EXPECT_EQ(ReadImage(*dst).At(1, 1), 0xFEFEFEFEu);

  auto full = MakeBitmap(white), empty = MakeBitmap(black);
  ASSERT_TRUE(sum.Attach(empty.get(), full.get()));
  // The opposite extreme keeps the destination alone and has the same rounding loss. The
  // rectangles set above stay in force after the second Attach.
  sum.KeepWeight = 255;
  sum.BlendRect();
  EXPECT_EQ(ReadImage(*full).At(0, 0), 0xFEFEFEFEu);
}

// Random rectangles, some reaching outside either bitmap, against a reference loop that walks
// the destination rectangle and maps each pixel to the source by the left and bottom edges.
TEST(TacFastSum32, MatchesAReferenceOnRandomRectanglesAndLeavesOutsidePixelsAlone) {
  // The fixed seed makes a failing round repeatable within a build.
  std::mt19937 rng(31);
  // Coordinates run from -6 to 16 around bitmaps of 2 to 12 pixels a side, so rectangles may be
  // inverted, empty or wholly outside.
  std::uniform_int_distribution<int> size(2, 12), coord(-6, 16), weight(0, 255);
  for (int round = 0; round < 300; ++round) {
    const TImage32 d0 = RandomImage(size(rng), size(rng), rng), s0 = RandomImage(size(rng), size(rng), rng);
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0);
    TacFastSum32 sum;
    ASSERT_TRUE(sum.Attach(src.get(), dst.get()));
    EXPECT_EQ(sum.Width(), std::min(d0.Width, s0.Width));
    sum.KeepWeight = uint8_t(weight(rng));
    sum.DstRect = gui::Rect(coord(rng), coord(rng), coord(rng), coord(rng));
    sum.SrcRect = gui::Rect(coord(rng), coord(rng), coord(rng), coord(rng));
    sum.BlendRect();

    TImage32 expected = d0;
    const gui::TRect& r = sum.DstRect;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        // With a destination bottom of 5 and a source bottom of 3, row 4 reads source row 2: last
        // row meets last row. With lefts of 4 and 1, column 4 reads source column 1. The source
        // rectangle's right and top take no part.
        const int sx = x - (r.left - sum.SrcRect.left), sy = y - (r.bottom - sum.SrcRect.bottom);
        // A destination pixel without a source pixel keeps its old value.
        if (!d0.Contains(x, y) || !s0.Contains(sx, sy)) continue;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
          out |= uint32_t(SumByte(Channel(d0.At(x, y), shift), Channel(s0.At(sx, sy), shift), sum.KeepWeight)) << shift;
        expected.At(x, y) = out;
      }
    const TImage32 actual = ReadImage(*dst);
    ASSERT_EQ(actual, expected) << "round " << round << ": " << FirstDifference(expected, actual);
  }
}

}  // namespace
}  // namespace graphics
